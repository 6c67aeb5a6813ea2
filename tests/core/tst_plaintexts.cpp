// Message boxes and tooltips show stored data as plain text: a text whose first line holds a
// picture tag shows as written, and the picture it names is never read (a FIFO is never opened, a
// huge file never read into memory).

#include "core/MessageBoxes.h"
#include "core/PlainToolTip.h"
#include "tests/core/HostilePictures.h"
#include "tests/core/PolledMessageBox.h"

#include <QLabel>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

// The checks work from outside: they open real boxes and labels on hostile texts, then ask whether
// the FIFO was opened or the peak memory rose.
class TestPlainTexts : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() for each data row, so that what one row opened cannot count against the
    // next.
    std::unique_ptr<HostilePictures> files;

    // A stored value that names a picture, as a link or a group's name might.
    QString Hostile(const QString &kind) const
    {
        // The tag comes first and unescaped, because Qt judges whether a text is rich by what
        // stands before its first line break.
        return QStringLiteral("<img src=\"") + files->Address(kind) + QStringLiteral("\">链接");
    }

    // What was opened or read: empty when the FIFO stayed shut and the memory stayed flat.
    QString WhatWasRead(qint64 peakGrowthKiB) const
    {
        QStringList read;
        if (files->FifoOpened())
            read << QStringLiteral("the FIFO was opened");
        if (peakGrowthKiB >= FlatPeakGrowthKiB)
            read << QStringLiteral("peak memory grew by %1 KiB").arg(peakGrowthKiB);
        return read.join(QStringLiteral("; "));
    }

private slots:
    void init()
    {
        files = std::make_unique<HostilePictures>();
        // A failure here makes Qt Test skip the test function, so no test runs with half-made
        // files.
        QVERIFY(files->Ready());
    }
    void cleanup() { files.reset(); }

    void messageBoxesShowDataAsWritten_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("kind");
        // Five helpers with three kinds of picture give 15 rows.
        for (const char *helper : {"ShowMessage", "ShowError", "ShowFileError", "AskToConfirm", "AskYesNo"}) {
            for (const char *kind : {"fifo", "fifo path", "huge"})
                QTest::newRow(QByteArray(helper).append(": ").append(kind).constData()) << helper << kind;
        }
    }
    void messageBoxesShowDataAsWritten()
    {
        QFETCH(QString, helper);
        QFETCH(QString, kind);
        const QString text = Hostile(kind) + QStringLiteral("\n既不是网址也不是存在的文件");
        // Set up before the helper is called, since a modal box holds up the code below until it
        // is answered.
        PolledMessageBox answer(QMessageBox::No);
        // The peak never falls by itself, so it is reset and noted right before the box opens;
        // only growth from there on counts.
        ResetPeakMemory();
        const qint64 peak = PeakMemoryKiB();
        // The two asking helpers must also return false, as the box is answered with No.
        if (helper == QLatin1String("ShowMessage"))
            ShowMessage(nullptr, text);
        else if (helper == QLatin1String("ShowError"))
            ShowError(nullptr, text);
        else if (helper == QLatin1String("ShowFileError"))
            ShowFileError(nullptr, text);
        else if (helper == QLatin1String("AskToConfirm"))
            QVERIFY(!AskToConfirm(nullptr, text));
        else
            QVERIFY(!AskYesNo(nullptr, QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::No));
        const QString read = WhatWasRead(PeakMemoryKiB() - peak);
        QVERIFY2(read.isEmpty(), qPrintable(read));
        QVERIFY(answer.Seen().shown);
        // Format and text are both compared: an escaped text shown as rich would read nothing
        // either, but would no longer equal what was given.
        QCOMPARE(answer.Seen().format, Qt::PlainText);
        QCOMPARE(answer.Seen().text, text);
    }

    // Qt's own choice of a default button is kept: the first that accepts, or the one given.
    void messageBoxDefaultButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("expected");
        QTest::newRow("ok") << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
        QTest::newRow("ok cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::NoButton)
                                   << int(QMessageBox::Ok);
        // Yes would be the first accepting button, so the expected No shows that a given button
        // wins.
        QTest::newRow("yes no, no given") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                          << int(QMessageBox::No);
    }
    void messageBoxDefaultButton()
    {
        QFETCH(int, buttons);
        QFETCH(int, given);
        QFETCH(int, expected);
        QMessageBox::StandardButton pressed = QMessageBox::NoButton;
        QTimer poll;
        poll.setInterval(5);
        // The timer fires inside the box's own event loop, so it has to be started before the call
        // that blocks.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&pressed] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Ticks before the box is up are passed over. A box that never gets a default button
            // would stay open and hold up the test.
            if (!box || !box->isVisible() || !box->defaultButton())
                return;
            // Noted before the click, which closes the box.
            pressed = box->standardButton(box->defaultButton());
            box->defaultButton()->click();
        });
        poll.start();
        const QMessageBox::StandardButton result =
            ShowMessageBox(nullptr, QMessageBox::Question, ApplicationTitle(), QStringLiteral("问题"),
                           QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(given));
        QCOMPARE(int(pressed), expected);
        QCOMPARE(int(result), expected);
    }

    void toolTipsShowDataAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("a group's name") << QStringLiteral("客户分组") << true;
        // No HTML element is called 2, so Qt takes this path as plain despite its angle brackets,
        // and it needs no change.
        QTest::newRow("a path") << QStringLiteral("/home/u/合同 <2>.doc") << true;
        QTest::newRow("lines") << QStringLiteral("第一行\n第二行") << true;
        QTest::newRow("a picture tag") << QStringLiteral("{fifo}") << false;
        QTest::newRow("a picture tag on a later line") << QStringLiteral("分组\n{fifo}") << true;
        // Once the tag forces an escape, the ampersand has to come through it intact as well.
        QTest::newRow("a bold tag") << QStringLiteral("<b>分组</b> & 1") << false;
    }
    void toolTipsShowDataAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(bool, unchanged);
        // The data function runs before init(), while files is still null, so the rows carry a
        // placeholder that is filled in here.
        text.replace(QLatin1String("{fifo}"), Hostile(QStringLiteral("fifo")));
        const QString tip = PlainToolTip(text);
        QCOMPARE(tip == text, unchanged);
        // What the tooltip shows is the text as written, and reading it loads nothing.
        QTextDocument shown;
        // The same choice a label or tooltip makes by itself for a text of unstated format.
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        QCOMPARE(shown.toPlainText(), text);
        // Shown for real, so that a picture in the text would be loaded for layout or painting;
        // the FIFO check below covers this label and the document above.
        QLabel tipLabel(tip);
        tipLabel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tipLabel));
        QVERIFY2(!files->FifoOpened(), "the FIFO was opened");
    }
};

QTEST_MAIN(TestPlainTexts)
#include "tst_plaintexts.moc"
