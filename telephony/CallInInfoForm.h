#pragma once
// TCallInInfoFrm, "来电": the window of one call. It shows the caller's number, the contact that
// has it, a note, a toggle that releases the recording, and the contact's history; closing it
// writes what the user changed into the call's CallLog row. Every call gets its own window.

#include "telephony/CallerLookup.h"

#include <QWidget>

#include <functional>
#include <optional>

class CtiClient;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCommon;
class TContactDetailPanel;
class TNewSpeedButton;

class TCallInInfoFrm : public QWidget
{
    Q_OBJECT
public:
    // client: where a reject goes; none for a call that has no line behind it.
    TCallInInfoFrm(TCommon &common, CtiClient *client, QWidget *owner = nullptr);

    void ShowCaller(const QString &number, const QString &callLogId);
    // The note the call row holds, shown as the window's starting note.
    void SetNote(const QString &note);

    QString CallerNumber;
    QString CallLogId;

    void NewSpeedButton1Click() {} // the recording toggle has no action of its own
    void NewSpeedButton2Click();   // memo
    void NewSpeedButton3Click();   // new contact
    void NewSpeedButton4Click();   // details
    void NewSpeedButton14Click();  // close
    void NewSpeedButton19Click();  // reject

    QLineEdit *Edit1() const { return edit1_; }
    QPlainTextEdit *Memo1() const { return memo1_; }
    QLineEdit *DBEdit1() const { return dbEdit1_; }
    QLineEdit *DBEdit2() const { return dbEdit2_; }
    QLineEdit *DBEdit3() const { return dbEdit3_; }
    TNewSpeedButton *NewSpeedButton1() const { return recordingButton_; }
    TNewSpeedButton *NewSpeedButton4() const { return detailsButton_; }
    TContactDetailPanel *Page1() const { return page1_; }
    const std::optional<CallerContact> &Contact() const { return contact_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    virtual void Inform(const QString &text);

private:
    void FormClose(QCloseEvent *event);
    void LookUp();
    // A handler's database work; a failure is shown after the prefix (false then).
    bool Attempt(const QString &failurePrefix, const std::function<void()> &work);
    void ShowContactCard();

    TCommon &common_;
    CtiClient *client_;
    std::optional<CallerContact> contact_;
    // The main window's "模拟来电" names no call: closing it writes nothing.
    bool simulated_ = false;
    QLineEdit *edit1_ = nullptr;
    QLineEdit *dbEdit1_ = nullptr;
    QLineEdit *dbEdit2_ = nullptr;
    QLineEdit *dbEdit3_ = nullptr;
    QPlainTextEdit *memo1_ = nullptr;
    TNewSpeedButton *recordingButton_ = nullptr;
    TNewSpeedButton *detailsButton_ = nullptr;
    TContactDetailPanel *page1_ = nullptr;
};
