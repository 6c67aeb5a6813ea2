#pragma once
// TKlEditFrm "工作内容编辑": one work record (title, keywords, the description as formatted
// HTML or as code, date, link) with its attached files. 确定 stores the record and its file
// changes in one transaction; 取消 drops both (a new record is then not stored at all).

#include <QDialog>
#include <QVariantMap>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TAttachedFilesView;
class TCommon;
class TKSEditX;

class TKlEditFrm : public QDialog
{
    Q_OBJECT
public:
    // record: the KnowLedge row (a new one carries its ID, GroupId, CreateTime and UserId).
    TKlEditFrm(TCommon &common, QVariantMap record, bool isNew, QWidget *parent = nullptr);

    const QVariantMap &Record() const { return record_; }

    void Button1Click(); // 确定
    // 取消 and every other close but 确定: the file changes are dropped.
    void reject() override;
    void LinkDblClick(); // 双击打开网址: a web address or a stored document
    // The lower pages: "描述内容" (0) and "查看代码" (1).
    void DescriptionPageChanged(int page);

    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // 题目
    QLineEdit *KeywordEdit = nullptr;
    QTabWidget *PageControl2 = nullptr;
    TKSEditX *KSEditX1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr; // the description's code
    QLineEdit *CreateTimeEdit = nullptr;
    QLineEdit *UpdateTimeEdit = nullptr;
    QLineEdit *UpdateUserEdit = nullptr;
    QDateEdit *WorkDateEdit = nullptr;
    QLineEdit *LinkEdit = nullptr;
    TAttachedFilesView *FilesView = nullptr;

protected:
    virtual void Inform(const QString &text);
    // Hands an http(s) address or a document to the desktop's safe open.
    virtual void OpenAddress(const QString &address);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildBasicPage();
    QWidget *BuildDescriptionPage();
    QWidget *BuildExtendedPage();
    QWidget *BuildFilesPage();
    void ShowRecord();

    TCommon &common_;
    QVariantMap record_;
    // Question, Keyword, workDate, link and the description as the boxes showed them.
    QStringList shownTexts_;
    bool isNew_;
};
