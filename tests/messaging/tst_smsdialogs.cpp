// The schedule, signature and number-field dialogs as windows.
#include "../core/ModalTestHelper.h"

#include "messaging/SchTimeSelectForm.h"
#include "messaging/SelectPhoneTypeForm.h"
#include "messaging/SignForm.h"
#include "messaging/SmsWindowSettings.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

class TestSmsDialogs : public QObject
{
    Q_OBJECT
private slots:
    void scheduleDefaultsAndRange();
    void scheduleRefusesThePast();
    void signatureDialogDropsEmptyLines();
    void phoneFieldFromCloseBox();
};

void TestSmsDialogs::scheduleDefaultsAndRange()
{
    // The dialog takes its clock as a function, so this fixed time keeps the calendar range and
    // the accepted time independent of the day the test runs.
    const QDateTime now(QDate(2026, 5, 20), QTime(7, 15));
    TSchTimeSelectForm form(nullptr, [now] { return now; });
    QCOMPARE(form.MonthCalendar1->minimumDate(), now.date());
    QCOMPARE(form.MonthCalendar1->maximumDate(), now.date().addDays(365));
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("08"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("00"));
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The chosen day and the preset 08:00 are written as yyyyMMddHHmmss, with the seconds filled
    // in as 00.
    QCOMPARE(form.SchTime(), QStringLiteral("20260520080000"));
}

void TestSmsDialogs::scheduleRefusesThePast()
{
    // At one second past eight, a preset of 08:00:00 on the same day is already behind the clock,
    // so the first click must be refused.
    const QDateTime now(QDate(2026, 5, 20), QTime(8, 0, 1));
    TSchTimeSelectForm form(nullptr, [now] { return now; });
    QString shown;
    // Registered before the click, because the modal box would otherwise hold up Button1Click with
    // nobody to close it.
    OnModal([&shown](QWidget *box) {
        shown = static_cast<QMessageBox *>(box)->text();
        box->close();
    });
    form.Button1Click();
    QCOMPARE(shown, QStringLiteral("预定的发送时间要大于当前的时间，请重新选择时间"));
    QCOMPARE(form.result(), 0);
    // The dialog stays usable after a refusal: 08:00 on the next day is later than the clock, so
    // the second click is accepted.
    form.MonthCalendar1->setSelectedDate(now.date().addDays(1));
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestSmsDialogs::signatureDialogDropsEmptyLines()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("save.dat"));
    SmsSignatures::Write(file, {QStringLiteral("甲,乙")});
    TSignForm form(nullptr, file);
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("甲,乙"));
    // The two empty lines go, the line of two blanks stays, and the comma and the quotes must come
    // back from the file unchanged.
    form.Memo1->setPlainText(QStringLiteral("甲,乙\n\n\n  \n\"丙\""));
    form.Button1Click();
    const QStringList expected{QStringLiteral("甲,乙"), QStringLiteral("  "), QStringLiteral("\"丙\"")};
    QCOMPARE(form.Lines(), expected);
    QCOMPARE(SmsSignatures::Read(file), expected);
}

void TestSmsDialogs::phoneFieldFromCloseBox()
{
    OnModal([](QWidget *dialog) {
        // Index 2 comes back as 3, since the returned field number counts from one, and the close
        // box keeps the choice instead of cancelling it.
        static_cast<TSelectPhoneTypeForm *>(dialog)->SetItemIndex(2);
        dialog->close();
    });
    QCOMPARE(ChoosePhoneField(nullptr), 3);
}

QTEST_MAIN(TestSmsDialogs)
#include "tst_smsdialogs.moc"
