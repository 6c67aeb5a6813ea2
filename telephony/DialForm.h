#pragma once
// TDialFrm, "拨号": the single dial window. A number with a keypad, the contact card of the
// number, the note of the call it follows, and on demand the contact's history. It dials through
// the CTI client and follows the call the server reports; the note goes into the call's row on
// hang-up and close. Held in DialFrm while it exists.

#include "telephony/CallerLookup.h"
#include "telephony/DialState.h"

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

class TDialFrm : public QWidget
{
    Q_OBJECT
public:
    TDialFrm(TCommon &common, CtiClient &client, QWidget *owner = nullptr);
    ~TDialFrm() override;

    void LookupNumber(const QString &number);
    void DialOutBtnClick();
    // Dial replies (code, empty id) and outgoing-call reports (1, call-log id).
    void DialResult(int result, const QString &callLogId);
    // Opened for a call the server reports on the user's line.
    void FollowCall(const QString &callLogId);
    void NewSpeedButton19Click(); // hang up
    // Throws SqlError.
    void SaveCallNote();
    void NewSpeedButton14Click(); // close
    void NewSpeedButton15Click(); // 增加联系人
    void NewSpeedButton16Click(); // 详细资料
    void NewSpeedButton17Click(); // 相关记录
    void NewSpeedButton18Click(); // 加入备忘
    void NewSpeedButton20Click(); // 增加工单
    void NewSpeedButton23Click(); // 增加订单

    const DialState &State() const { return state_; }
    QLineEdit *Edit1() const { return edit1_; }
    QLabel *Label1() const { return label1_; }
    QPlainTextEdit *Memo1() const { return memo1_; }
    QLineEdit *DBEdit1() const { return dbEdit1_; }
    QLineEdit *DBEdit3() const { return dbEdit3_; }
    TNewSpeedButton *DialOutBtn() const { return dialOutBtn_; }
    TNewSpeedButton *NewSpeedButton13() const { return recordingButton_; }
    TNewSpeedButton *NewSpeedButton17() const { return recordPagesButton_; }
    TNewSpeedButton *KeypadButton(QChar key) const;
    TContactDetailPanel *Page1() const { return page1_; }
    const std::optional<CallerContact> &Contact() const { return contact_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void Inform(const QString &text);

private:
    void FormCreate();
    void FormClose(QCloseEvent *event);
    void Edit1Change(const QString &text);
    void Memo1Enter();
    void ShowState();
    void ShowRecordPages(bool shown);
    QWidget *BuildKeypad(QWidget *parent);
    int ContactId() const { return contact_ ? contact_->id : 0; }
    // A handler's database work; a failure is shown after the prefix (false then).
    bool Attempt(const QString &failurePrefix, const std::function<void()> &work);

    TCommon &common_;
    CtiClient &client_;
    DialState state_;
    CallerLookup lookup_;
    std::optional<CallerContact> contact_;
    bool noteEntered_ = false;
    QLineEdit *edit1_ = nullptr;
    QLabel *label1_ = nullptr;
    QPlainTextEdit *memo1_ = nullptr;
    QLineEdit *dbEdit1_ = nullptr;
    QLineEdit *dbEdit3_ = nullptr;
    TNewSpeedButton *dialOutBtn_ = nullptr;
    TNewSpeedButton *recordingButton_ = nullptr;
    TNewSpeedButton *detailsButton_ = nullptr;
    TNewSpeedButton *recordPagesButton_ = nullptr;
    QList<TNewSpeedButton *> keypad_;
    TContactDetailPanel *page1_ = nullptr;
};

// The dial window while it exists; it clears itself when it goes.
extern TDialFrm *DialFrm;
