/*
 * Runs the modal user-choice dialog through SelectUser and checks the code it returns, then checks
 * a title frame by itself. SelectUser does not return while its dialog is open, so a test first
 * hands OnModal a callback that works the dialog from inside. Values captured by reference carry
 * what the callback saw back to the test, where they are compared after the dialog has closed.
 */
#include "ModalTestHelper.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "core/UserSelectForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestUserSelect : public QObject
{
    Q_OBJECT

    static QList<UserEntry> Users()
    {
        return {{QStringLiteral("admin"), QStringLiteral("管理员")}, {QStringLiteral("li"), QStringLiteral("李伟")}};
    }

private slots:
    void okWithoutChoiceIsRefused()
    {
        QString message;
        QString caption;
        bool stillOpen = false;
        OnModal([&](QWidget *modal) {
            auto *form = qobject_cast<TUserSelectFrm *>(modal);
            QVERIFY(form);
            QCOMPARE(form->Panel1->text(), QStringLiteral("请选择要流转到哪个用户"));
            QCOMPARE(form->DBLookupComboboxEh1->count(), 2);
            // Registered before the click, because the click does not return until the message box
            // it opens has been closed.
            OnModal([&](QWidget *box) {
                auto *messageBox = qobject_cast<QMessageBox *>(box);
                QVERIFY(messageBox);
                message = messageBox->text();
                caption = messageBox->windowTitle();
                messageBox->accept();
            });
            form->Button1->click();
            // Read between the two clicks: the refused one must leave the form open, and the
            // second one ends it.
            stillOpen = form->isVisible();
            // Index 1 is the second entry of Users(), so SelectUser must return its code "li", not
            // the name shown.
            form->DBLookupComboboxEh1->setCurrentIndex(1);
            form->Button1->click();
        });
        QCOMPARE(SelectUser(QStringLiteral("请选择要流转到哪个用户"), QString(), Users()), QStringLiteral("li"));
        QCOMPARE(message, QStringLiteral("请选择一个用户"));
        QCOMPARE(caption, ApplicationTitle());
        QVERIFY(stillOpen);
    }

    void preselectedUserAndEnter()
    {
        OnModal([](QWidget *modal) {
            auto *form = qobject_cast<TUserSelectFrm *>(modal);
            QCOMPARE(form->DBLookupComboboxEh1->currentText(), QStringLiteral("管理员"));
            QTest::keyClick(form, Qt::Key_Return);
        });
        QCOMPARE(SelectUser(QStringLiteral("p"), QStringLiteral("admin"), Users()), QStringLiteral("admin"));
    }

    void unknownUserLeavesChoiceEmptyAndCancelGivesNothing()
    {
        OnModal([](QWidget *modal) {
            auto *form = qobject_cast<TUserSelectFrm *>(modal);
            QVERIFY(form->DBLookupComboboxEh1->currentText().isEmpty());
            // A real choice is made before Escape, so the empty result shows that cancelling drops
            // it instead of returning "admin".
            form->DBLookupComboboxEh1->setCurrentIndex(0);
            QTest::keyClick(form, Qt::Key_Escape);
        });
        QCOMPARE(SelectUser(QStringLiteral("p"), QStringLiteral("wang"), Users()), QString());
    }

    void topFrameTitleOnBothLabels()
    {
        TTopFrame frame;
        frame.resize(500, 41);
        frame.SetTitle(QStringLiteral("传真发送"));
        QCOMPARE(frame.Label1->text(), QStringLiteral("传真发送"));
        QCOMPARE(frame.Label61->text(), QStringLiteral("传真发送"));
        QCOMPARE(frame.Label61->pos() + QPoint(1, 1), frame.Label1->pos());
        QPixmap picture(33, 33);
        picture.fill(Qt::red);
        frame.SetPicture(picture);
        // The picture keeps its size and ends 7 pixels before the right edge, 500 - 7 - 33 = 460;
        // of the height 41 - 33 = 8 pixels remain, 4 of them above it.
        QCOMPARE(frame.Image1->geometry(), QRect(460, 4, 33, 33));
    }
};

QTEST_MAIN(TestUserSelect)
#include "tst_userselect.moc"
