#pragma once
// "短语库": ready-made SMS texts in categories. Managed here, and picked from the SMS windows
// (picker mode: a double-click or OK takes the current phrase).

#include "core/CommonDataSet.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class TCommon;

// "短语编辑": the text of one phrase.
class TSMSLibEditForm : public QDialog
{
    Q_OBJECT
public:
    TSMSLibEditForm(QWidget *owner, const QString &text);
    QPlainTextEdit *DBMemo1;
    QPushButton *Button1;
    QPushButton *Button2;
    void Button1Click();

protected:
    virtual void Inform(const QString &text);
};

class TSMSLibForm : public QDialog
{
    Q_OBJECT
public:
    TSMSLibForm(QWidget *owner, TCommon &common);
    ~TSMSLibForm() override;

    bool PickerMode = false;
    QString PickedPhrase;

    SqlDataSet ADOQuery1; // phrases of the current category
    SqlDataSet ADOQuery2; // categories
    QTableView *DBGridEh1;
    QTableView *DBGridEh2;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button7, *OkButton, *CancelButton;

    void FormCreate();
    void ADOQuery2AfterScroll();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button7Click();
    void Button4Click();
    void FormClose();

protected:
    void done(int result) override;
    // Dialogs; tests answer them.
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    virtual QString AskCategoryName();
    // The edited phrase, or nothing when the edit was cancelled.
    virtual std::optional<QString> EditPhrase(const QString &text);

private:
    QSqlRecord CurrentCategory() const;
    QSqlRecord CurrentPhrase() const;
    void ReloadCategories(int row);
    bool DatabaseStep(const QString &prefix, const std::function<void()> &work);
    TCommon &common_;
};

// Opens the library; in picker mode the chosen phrase, else (and after Cancel) the empty text.
QString PickPhrase(TCommon &common, QWidget *owner, bool picker);
