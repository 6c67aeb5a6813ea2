/*
 * Tests the button row arithmetic, the message box, the input box and the progress window. The
 * layout functions are called directly and compared with worked numbers. A modal call returns only
 * once its box is answered, so those tests arrange the answer first, through OnModal or a timer,
 * then make the call and compare what it returns. The progress tests follow two things through
 * showing, cancelling, closing and deleting: whether the owner is enabled, and whether the cancel
 * reached the flag and the callback.
 */
#include "ModalTestHelper.h"
#include "core/ButtonRowLayout.h"
#include "core/InputBoxForm.h"
#include "core/MainWindowRef.h"
#include "core/MyMessageForm.h"
#include "core/NewSpeedButton.h"
#include "core/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QScrollBar>
#include <QtTest>

#include <functional>

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void buttonLabels_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one") << "确定(&O)" << QStringList{"确定(&O)"};
        QTest::newRow("two") << "选择文件开始导入|取消" << QStringList{"选择文件开始导入", "取消"};
        // Empty pieces, also one after a trailing bar, still count as buttons. Dropping them would
        // shift the index, and with it the result, of the buttons that follow.
        QTest::newRow("empty piece") << "是||否" << QStringList{"是", "", "否"};
        QTest::newRow("trailing bar") << "是|" << QStringList{"是", ""};
    }
    void buttonLabels()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, labels);
        QCOMPARE(ButtonLabels(list), labels);
    }

    // A button is 75 wide up to 10 bytes of label and 7 wider for each byte more, so 11 bytes give
    // 82.
    void buttonWidth_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::newRow("short") << "取消" << 75;
        QTest::newRow("10 bytes") << "0123456789" << 75;
        QTest::newRow("11 bytes") << "01234567890" << 82;
        QTest::newRow("14 bytes, chinese") << "选择文件开始导入" << 75 + 42;
        // Five Chinese characters at two bytes each and four ASCII characters make 14 bytes, 4
        // over the limit: 4 * 7 = 28.
        QTest::newRow("14 bytes, mixed") << "选择文件开(&S)" << 75 + 28;
    }
    void buttonWidth()
    {
        QFETCH(QString, label);
        QFETCH(int, width);
        QCOMPARE(ButtonWidthFor(label), width);
    }

    void buttonRow_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expectedWindowWidth");
        QTest::addColumn<QList<int>>("lefts");
        // One button: row 85, window stays 189, left (189-85)/2 = 52.
        QTest::newRow("one") << QStringList{"确定(&O)"} << 189 << 189 << QList<int>{52};
        // Two buttons: row 75+75+40-10 = 180, window widened to 220, left 20, next 20+75+20.
        QTest::newRow("two") << QStringList{"是", "否"} << 189 << 220 << QList<int>{20, 115};
        // Three: row 75*3+60-10 = 275, window 315, lefts 20, 115, 210.
        QTest::newRow("three") << QStringList{"a", "b", "c"} << 189 << 315 << QList<int>{20, 115, 210};
        // The row of 180 plus 20 on each side needs 220, so a window of 301 keeps its width and
        // the row is centred: (301-180)/2 = 60 in whole numbers, then 60+75+20 = 155.
        QTest::newRow("wide window") << QStringList{"a", "b"} << 301 << 301 << QList<int>{60, 155};
    }
    void buttonRow()
    {
        QFETCH(QStringList, labels);
        QFETCH(int, windowWidth);
        QFETCH(int, expectedWindowWidth);
        QFETCH(QList<int>, lefts);
        const ButtonRow row = LayOutButtonRow(labels, windowWidth);
        QCOMPARE(row.windowWidth, expectedWindowWidth);
        QCOMPARE(row.lefts, lefts);
    }

    void wrappedLineCount()
    {
        const QFont font;
        QCOMPARE(WrappedLineCount(QStringLiteral("a"), font, 200), 1);
        // CR LF counts as one break, and the empty line between the two line feeds counts as a
        // line: a, b, nothing, c.
        QCOMPARE(WrappedLineCount(QStringLiteral("a\r\nb\n\nc"), font, 200), 4);
        const QString longText(200, QLatin1Char('x'));
        // The exact count depends on the font of the machine, so only the order is checked: a
        // narrower width must give more lines.
        QVERIFY(WrappedLineCount(longText, font, 50) > WrappedLineCount(longText, font, 500));
    }

    void askWithButtonsReturns101PlusIndex_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("result");
        QTest::newRow("single") << "确定(&O)" << 0 << 101;
        QTest::newRow("third of three") << "导入|跳过|取消" << 2 << 103;
    }
    void askWithButtonsReturns101PlusIndex()
    {
        QFETCH(QString, list);
        QFETCH(int, pressed);
        QFETCH(int, result);
        // Starts at a value that no list of labels can have as its size, so the comparison at the
        // end proves the box was really inspected.
        int buttonCount = -1;
        OnModal([&](QWidget *modal) {
            auto *form = qobject_cast<TMyMessageForm *>(modal);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("导入"));
            QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("是否导入?"));
            buttonCount = form->Buttons().size();
            // The position in the list decides the result: the third button, index 2, gives 103.
            form->Buttons().at(pressed)->click();
        });
        QCOMPARE(AskWithButtons(QStringLiteral("导入"), QStringLiteral("是否导入?"), list), result);
        QCOMPARE(buttonCount, ButtonLabels(list).size());
    }

    // The box has a title bar with its caption, and Enter presses the button with the focus: the
    // first one when it opens.
    void askWithButtonsTakesEnter_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("result");
        QTest::newRow("single") << "确定(&O)" << 0 << 101;
        QTest::newRow("first of two") << "确定|取消" << 0 << 101;
        QTest::newRow("second of two, tabbed to") << "确定|取消" << 1 << 102;
    }
    void askWithButtonsTakesEnter()
    {
        QFETCH(QString, list);
        QFETCH(int, tabs);
        bool titled = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *form = qobject_cast<TMyMessageForm *>(QApplication::activeModalWidget());
            QWidget *focus = QApplication::focusWidget();
            // Tried again every 10 ms until the box is visible and one of its widgets has the
            // focus; a key sent earlier would have no button to go to.
            if (!form || !form->isVisible() || !focus || !form->isAncestorOf(focus))
                return;
            // The answer must be given once only, so the timer ends before the first key is sent.
            answer.stop();
            titled = !form->windowFlags().testFlag(Qt::FramelessWindowHint);
            // The focus widget is looked up again for each key, because Tab moves the focus. One
            // Tab takes it from the first button to the second, so Return then gives 102.
            for (int tab = 0; tab < tabs; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        answer.start(10);
        // QTEST compares with the "result" column of the current row, which is why that column is
        // not fetched above.
        QTEST(AskWithButtons(QStringLiteral("提示"), QStringLiteral("请先设置服务器地址"), list), "result");
        QVERIFY(titled);
    }

    // A long message grows the window in steps of 13 until every line shows at the font's own line
    // height (no scroll bar); the buttons stay 35 from the bottom.
    void longMessageGrowsWindow()
    {
        TMyMessageForm form;
        // Five written lines, the first of 40 wide characters so that it can wrap as well.
        form.Memo1->setPlainText(QString(40, QChar(0x6587)) + QStringLiteral("\n第二行\n第三行\n第四行\n第五行"));
        form.SetButtons(QStringLiteral("确定"));
        // 189 by 115 is the size before any growth. The checks below measure from it: the extra
        // height is a whole number of steps, and the width grows by the same amount.
        QVERIFY(form.height() > 115);
        QCOMPARE((form.height() - 115) % 13, 0);
        QCOMPARE(form.width() - 189, form.height() - 115);
        form.show();
        // The scroll bar check means something only once the window is shown, since a child of a
        // hidden window is never visible.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.Memo1->verticalScrollBar()->isVisible());
        QCOMPARE(form.Buttons().first()->y(), form.height() - 35);
    }

    void inputText_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        QTest::newRow("ok") << true << "方案二";
        // Cancel gives an empty text, neither the preset one nor what was typed.
        QTest::newRow("cancel with text") << false << "";
    }
    void inputText()
    {
        QFETCH(bool, ok);
        QFETCH(QString, result);
        OnModal([ok](QWidget *modal) {
            auto *form = qobject_cast<TInputBoxForm *>(modal);
            QVERIFY(form);
            QCOMPARE(form->Label1->text(), QStringLiteral("请输入查询方案名称"));
            QCOMPARE(form->Edit1->text(), QStringLiteral("方案"));
            // The text is changed before either button is pressed, so the OK row shows that the
            // edited text is returned and the cancel row that it is dropped.
            form->Edit1->setText(QStringLiteral("方案二"));
            (ok ? form->Button1 : form->Button2)->click();
        });
        QCOMPARE(InputText(QStringLiteral("查询方案"), QStringLiteral("请输入查询方案名称"), QStringLiteral("方案")),
                 result);
    }

    void inputTextEnterIsOk()
    {
        OnModal([](QWidget *modal) {
            auto *form = qobject_cast<TInputBoxForm *>(modal);
            // Return in the edit field must accept the box by itself; the preset text comes back
            // unchanged.
            QTest::keyClick(form->Edit1, Qt::Key_Return);
        });
        QCOMPARE(InputText(QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("x")), QStringLiteral("x"));
    }

    void progressBlocksOwnerUntilHiddenOrClosed()
    {
        QWidget owner;
        owner.show();
        // The second argument asks for a window of its own, the third for the owner to be disabled
        // while the progress window shows.
        QPointer<TProgressForm> progress = new TProgressForm(&owner, true, true);
        progress->show();
        QVERIFY(!owner.isEnabled());
        // Closing from code hides the window and gives the owner back, but does not free the
        // object: it is still used below and deleted by hand.
        progress->close();
        QVERIFY(!progress->isVisible());
        QVERIFY(owner.isEnabled());
        delete progress;
    }

    // A loop keeps its window on the stack and lets events through after closing it.
    void progressOnTheStackSurvivesItsClose()
    {
        QWidget owner;
        owner.show();
        {
            TProgressForm progress(&owner, true, true);
            progress.show();
            progress.close();
            // A window that deleted itself on close would do so through a deferred delete, which
            // would free an object on the stack. processEvents alone may leave such events
            // waiting, so they are delivered here explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            QVERIFY(!progress.isVisible());
        }
        QVERIFY(owner.isEnabled());
    }

    void progressCancelSetsFlagAndCallsAbort()
    {
        QWidget owner;
        owner.show();
        QPointer<TProgressForm> progress = new TProgressForm(&owner, true, true);
        int aborts = 0;
        progress->OnCancel = [&aborts] {
            ++aborts;
            // An exception from the callback must not leave the click handler. The checks below
            // show that the flag, the label and the hiding are all in place in spite of it.
            throw std::runtime_error("swallowed");
        };
        progress->show();
        QVERIFY(!progress->Cancelled);
        QTest::mouseClick(progress->SpeedButton1, Qt::LeftButton);
        QVERIFY(progress->Cancelled);
        QCOMPARE(aborts, 1);
        QCOMPARE(progress->Label1->text(), QStringLiteral("正在取消"));
        QVERIFY(!progress->isVisible());
        // Only hidden, yet the owner is enabled again; the loop frees the window.
        QVERIFY(owner.isEnabled());
        delete progress;
    }

    // The window system's close (Alt+F4) does not close: it cancels and hides.
    void progressAltF4Cancels()
    {
        QWidget owner;
        owner.show();
        QPointer<TProgressForm> progress = new TProgressForm(&owner, true, true);
        progress->show();
        // The window must be on screen first, because the event below goes to its native window
        // handle.
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        // What the window system delivers for Alt+F4: a close event to the window.
        QCloseEvent altF4;
        // Sent to the QWindow under the widget instead of calling close(), so it takes the path of
        // a close that comes from outside the program.
        QCoreApplication::sendEvent(progress->windowHandle(), &altF4);
        // The QPointer turns null if the window is destroyed, so this proves the object outlived
        // the event before the next lines use it.
        QVERIFY(progress);
        QVERIFY(progress->Cancelled);
        QVERIFY(!progress->isVisible());
        QVERIFY(owner.isEnabled());
        // The loop sees the flag and ends, freeing the window.
        delete progress;
    }

    void progressFreedWhileShownReleasesOwner()
    {
        QWidget owner;
        owner.show();
        auto *progress = new TProgressForm(&owner, true, true);
        progress->show();
        QVERIFY(!owner.isEnabled());
        // Deleting without hiding or closing first must still enable the owner, as nothing else
        // would do it afterwards.
        delete progress;
        QVERIFY(owner.isEnabled());
    }

    void progressWithoutOwnWindowSitsInMainWindow()
    {
        QWidget mainWindow;
        mainWindow.resize(600, 400);
        MainWindowRef::Set(&mainWindow);
        QWidget owner;
        // Without a window of its own it becomes a child of the registered main window, not of the
        // owner passed in.
        auto *embedded = new TProgressForm(&owner, false, true);
        QCOMPARE(embedded->parentWidget(), &mainWindow);
        QVERIFY(!embedded->isWindow());
        delete embedded;
        // Owned by the main window it sits in: the cancel button stays usable.
        mainWindow.show();
        // Blocking is asked for, but the owner is also the parent here. Disabling a widget
        // disables its children, so the cancel button would go dead with it; the owner therefore
        // stays enabled.
        auto *inOwner = new TProgressForm(&mainWindow, false, true);
        inOwner->show();
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(inOwner->SpeedButton1->isEnabled());
        delete inOwner;
        // With no main window registered there is nothing to sit in, and the same arguments now
        // give a separate window. It also drops the pointer to a local widget before that widget
        // goes away.
        MainWindowRef::Set(nullptr);
        auto *alone = new TProgressForm(&owner, false, true);
        QVERIFY(alone->isWindow());
        delete alone;
    }

    // A loop run from a window shown modally (the composers run so): the progress window's
    // cancel takes a click that comes through the window system, and the loop stops at the
    // next batch. Embedded in a main window that the modal window blocks, it becomes a window
    // of its own.
    void progressTakesClicksUnderModalOwner_data()
    {
        QTest::addColumn<bool>("ownWindow");
        QTest::addColumn<bool>("blockOwner");
        QTest::newRow("own window, blocking") << true << true;
        QTest::newRow("own window, not blocking") << true << false;
        QTest::newRow("in the main window") << false << true;
    }

    void progressTakesClicksUnderModalOwner()
    {
        QFETCH(bool, ownWindow);
        QFETCH(bool, blockOwner);
        QWidget mainWindow;
        mainWindow.resize(600, 400);
        mainWindow.show();
        MainWindowRef::Set(&mainWindow);
        QDialog composer(&mainWindow);
        bool stop = false;
        int batches = 0;
        // Runs once exec() below has started its event loop, so the composer is already modal and
        // blocks the main window when the progress window is made.
        QTimer::singleShot(0, &composer, [&] {
            TProgressForm progress(&composer, ownWindow, blockOwner);
            progress.OnCancel = [&stop] { stop = true; };
            progress.show();
            QVERIFY(QTest::qWaitForWindowExposed(progress.window()));
            // Batch 0 only handles events. Batch 1 clicks, the callback sets stop, and the count
            // rises to 2 before the condition ends the loop. If the click were lost, the loop
            // would run to 5 with stop still false.
            for (batches = 0; batches < 5 && !stop; ++batches) {
                if (batches == 1) {
                    QWidget *top = progress.window();
                    // Clicking on the window handle sends the click through window-level delivery,
                    // where a modal window blocks others; a click sent straight to the button
                    // would skip that. The button's centre is therefore mapped to the top window's
                    // coordinates.
                    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                                      progress.SpeedButton1->mapTo(top, progress.SpeedButton1->rect().center()));
                }
                QCoreApplication::processEvents();
            }
            // Ends exec(); without it the test would never get to its checks.
            composer.accept();
        });
        composer.exec();
        // Cleared before the checks, since a failed one returns at once and would leave the
        // reference pointing at a destroyed local window.
        MainWindowRef::Set(nullptr);
        QVERIFY(stop);
        QCOMPARE(batches, 2);
    }

    void progressWithoutBlockingLeavesOwnerEnabled()
    {
        QWidget owner;
        owner.show();
        // With the third argument false, showing the window must leave the owner usable.
        QPointer<TProgressForm> progress = new TProgressForm(&owner, true, false);
        progress->show();
        QVERIFY(owner.isEnabled());
        delete progress;
    }
};

// Widgets need a QApplication, which this macro creates before running the slots.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
