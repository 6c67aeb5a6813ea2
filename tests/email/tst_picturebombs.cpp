// Pictures too large to show sensibly (a mail or an imported record with 5500×5500 inline
// pictures) show as marks at once in the received-mail viewer and in the HTML editor, with the
// memory flat; their addresses stay as written.

#include "email/EmailRecForm.h"
#include "email/HtmlDocument.h"
#include "email/KSEditX.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/HostilePictures.h"
#include "tests/core/PictureBombs.h"

#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

// Both tests put the HTML of BombsHtml into a viewer inside MeasureStep, grab what is drawn, and
// judge it by the growth of peak memory and by the first picture's colour being absent. The editor
// gets the HTML through its document, the inbox from a row of EmailReceive. Each widget is shown
// before the step, which therefore covers loading and painting the pictures.
class TestPictureBombs : public QObject
{
    Q_OBJECT

    static constexpr int Bombs = 3;

    // Paragraphs between pictures too large to show, each of its own colour.
    static QString BombsHtml(QStringList *addresses)
    {
        QString html = QStringLiteral("<p>看图</p>");
        // The green part is i, giving (255, 0, 0), (255, 1, 0) and (255, 2, 0), so no two pictures
        // are the same.
        for (int i = 0; i < Bombs; ++i) {
            *addresses << DataAddress(LargePictureBytes(QSize(5500, 5500), QColor(255, i, 0)));
            html += QStringLiteral("<img src=\"%1\"><p>第%2张</p>").arg(addresses->last()).arg(i + 1);
        }
        return html;
    }

    static void VerifyFlat(const MeasuredStep &step)
    {
        // Decoded at 4 bytes a pixel, one picture alone would take 5500 × 5500 × 4 = 121,000,000
        // bytes, about 118,000 KiB.
        QVERIFY2(step.peakGrowthKiB < FlatPeakGrowthKiB, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(step.peakGrowthKiB)));
    }

private slots:
    void editorShowsMarks()
    {
        QStringList addresses;
        const QString html = BombsHtml(&addresses);
        TKSEditX editor;
        editor.resize(600, 400);
        editor.show();
        const MeasuredStep shown = MeasureStep([&] {
            HtmlDocument::SetBodyInnerHtml(*editor.DOM(), html);
            return editor.grab().toImage();
        });
        VerifyFlat(shown);
        QVERIFY(!ShowsColour(shown.image, QColor(255, 0, 0)));
        QStringList kept;
        for (const HtmlDocument::Picture &picture : HtmlDocument::Pictures(*editor.DOM()))
            kept << picture.Source();
        // Comparing whole lists also catches a lost, doubled or reordered picture.
        QCOMPARE(kept, addresses);
    }

    void receivedMailShowsMarks()
    {
        EmbeddedCommon db;
        QStringList addresses;
        db.Run(QStringLiteral("insert into EmailReceive (标题, 邮件内容, 状态, UserId) values (?, ?, 1, 'bob')"),
               {QStringLiteral("图片"), QStringLiteral("<html><body>") + BombsHtml(&addresses) + QStringLiteral("</body></html>")});
        TEmailRecForm inbox(nullptr, *db.common);
        inbox.LoadRecords();
        inbox.resize(800, 600);
        inbox.show();
        // With no current row, choosing row 0 inside the step is a real change, even if loading
        // had already chosen it.
        inbox.Grid->setCurrentIndex(QModelIndex());
        const MeasuredStep shown = MeasureStep([&inbox] {
            inbox.Grid->setCurrentIndex(inbox.Grid->model()->index(0, 2));
            return inbox.Browser->grab().toImage();
        });
        VerifyFlat(shown);
        // The paragraph 第3张 follows the last picture, so finding it shows that the text was loaded
        // to its end and the step did not measure an empty viewer.
        QVERIFY(inbox.Browser->toPlainText().contains(QStringLiteral("第%1张").arg(Bombs)));
        QVERIFY(!ShowsColour(shown.image, QColor(255, 0, 0)));
    }
};

QTEST_MAIN(TestPictureBombs)
#include "tst_picturebombs.moc"
