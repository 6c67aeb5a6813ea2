// The HTML editor's document members and the insert-table dialog.

#include "email/HtmlDocument.h"
#include "email/InsTabSetFrm.h"
#include "email/KSEditX.h"
#include "tests/core/ModalTestHelper.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// Checks the document functions behind the HTML editor and the dialog that inserts a table into
// it. Most tests load or build a document in a TKSEditX and pass its DOM() to the HtmlDocument
// functions, then read the result back as text, HTML or table format. FirstTable serves the table
// tests by returning the first table directly under the root frame, or null when there is none.
// The dialog tests set or type values in its edit boxes and press its button, with a handler armed
// first for any modal window that follows.
QTextTable *FirstTable(QTextDocument &document)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

} // namespace

class TestHtmlEditor : public QObject
{
    Q_OBJECT

private slots:
    void bodyRoundTrips()
    {
        TKSEditX editor;
        editor.SetDocumentHTML(QStringLiteral("<html><body><p>第一行 <b>粗体</b></p><p>second</p></body></html>"));
        // Inner text drops the markup and separates paragraphs with a newline, so two paragraphs
        // give two lines.
        QCOMPARE(HtmlDocument::BodyInnerText(*editor.DOM()), QStringLiteral("第一行 粗体\nsecond"));
        const QString inner = HtmlDocument::BodyInnerHtml(*editor.DOM());
        QVERIFY(!inner.contains(QLatin1String("<body")));
        TKSEditX copy;
        // The background is set before the body is replaced, so the last check shows that
        // SetBodyInnerHtml keeps it. The colour is passed without #, and the HTML carries it with
        // one.
        HtmlDocument::SetBackgroundColor(*copy.DOM(), QStringLiteral("FFEEDD"));
        HtmlDocument::SetBodyInnerHtml(*copy.DOM(), inner);
        QCOMPARE(HtmlDocument::BodyInnerText(*copy.DOM()), HtmlDocument::BodyInnerText(*editor.DOM()));
        QCOMPARE(HtmlDocument::BodyInnerHtml(*copy.DOM()), inner);
        QVERIFY(copy.DocumentHTML().contains(QLatin1String("#ffeedd"), Qt::CaseInsensitive));
    }

    void pictureSourcesAreRewritten()
    {
        TKSEditX editor;
        editor.SetDocumentHTML(QStringLiteral("<p>a<img src=\"http://example.cn/1.png\" />b<img src=\"file:///tmp/2.png\" /></p>"));
        QList<HtmlDocument::Picture> pictures = HtmlDocument::Pictures(*editor.DOM());
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures[1].Source(), QStringLiteral("file:///tmp/2.png"));
        // pictures was read before the change and is in document order, so index 1 is the local
        // file. The list is then read again to show that the first picture kept its source.
        HtmlDocument::SetPictureSource(*editor.DOM(), pictures[1], QStringLiteral("cid:1image@pelmark"));
        QVERIFY(editor.DocumentHTML().contains(QStringLiteral("src=\"cid:1image@pelmark\"")));
        QCOMPARE(HtmlDocument::Pictures(*editor.DOM())[0].Source(), QStringLiteral("http://example.cn/1.png"));
    }

    // A picture inserted from a file is a local file reference of the document.
    void insertedPictureIsAFileReference()
    {
        TKSEditX editor;
        editor.InsertPictureFile(QStringLiteral("/tmp/产品 图.png"));
        // The path has a space and Chinese characters, so the expected text is built by QUrl as
        // well instead of being spelled out by hand.
        QCOMPARE(HtmlDocument::Pictures(*editor.DOM()).first().Source(),
                 QUrl::fromLocalFile(QStringLiteral("/tmp/产品 图.png")).toString());
    }

    void tableCommand_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("lengthType");
        QTest::addColumn<double>("lengthValue");
        // A width with a percent sign becomes a percentage length (75% gives 75.0), and a bare
        // number a fixed one (400 gives 400.0).
        QTest::newRow("defaults") << QStringLiteral("75%") << QString() << int(QTextLength::PercentageLength) << 75.0;
        QTest::newRow("pixels") << QStringLiteral("400") << QStringLiteral("价目表") << int(QTextLength::FixedLength)
                                << 400.0;
    }
    void tableCommand()
    {
        QFETCH(QString, width);
        QFETCH(QString, caption);
        QFETCH(int, lengthType);
        QFETCH(double, lengthValue);
        TKSEditX editor;
        OnModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TInsTabSetFrm *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("插入表格"));
            dialog->Edit1->setText(caption);
            dialog->Edit4->setText(width);
            dialog->Button1->click();
        });
        // Runs the dialog modally and inserts the table once it is accepted, so the handler above
        // has to be armed already.
        TInsTabSetFrm::InsertInto(editor);
        QTextTable *table = FirstTable(*editor.DOM());
        QVERIFY(table);
        // The test leaves the row and column boxes alone, so 3 by 3 comes from the dialog's own
        // defaults.
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 3);
        const QTextTableFormat format = table->format();
        QCOMPARE(format.border(), 1.0);
        QCOMPARE(format.cellPadding(), 1.0);
        QCOMPARE(format.cellSpacing(), 1.0);
        QCOMPARE(int(format.width().type()), lengthType);
        QCOMPARE(format.width().rawValue(), lengthValue);
        // Both sides must agree: the caption text is in the body when one was given and absent
        // when the box was left empty.
        QCOMPARE(HtmlDocument::BodyInnerText(*editor.DOM()).contains(QStringLiteral("价目表")), !caption.isEmpty());
    }

    void tableValuesFollowTheCommand()
    {
        HtmlDocument::TableRequest request;
        request.rows = 2;
        request.columns = 4;
        request.width = QStringLiteral("75%");
        request.border = 2;
        request.caption = QStringLiteral("标题");
        const QVariantList values = HtmlDocument::TableCommandValues(request);
        // Border, padding and spacing travel together in one attribute string. Only the border was
        // set, so the two values of 1 are the request's defaults. TableRequestFrom must parse the
        // 2 back out of that string.
        QCOMPARE(values, QVariantList({2, 4, QStringLiteral("75%"), QStringLiteral("border=2 cellPadding=1 cellSpacing=1 "),
                                       QString(), QStringLiteral("标题"), true}));
        QCOMPARE(HtmlDocument::TableRequestFrom(values)->border, 2);
    }

    // Empty, 0 and counts past what the editor inserts at once (3000 by 3000 froze the program).
    void countsOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("message");
        QTest::newRow("no rows") << QString() << QStringLiteral("3") << TInsTabSetFrm::CountRequiredText;
        QTest::newRow("0 columns") << QStringLiteral("3") << QStringLiteral("0") << TInsTabSetFrm::CountRequiredText;
        QTest::newRow("3000 by 3000") << QStringLiteral("3000") << QStringLiteral("3000") << TInsTabSetFrm::TooLargeText;
        QTest::newRow("too many rows") << QStringLiteral("1001") << QStringLiteral("1") << TInsTabSetFrm::TooLargeText;
        QTest::newRow("too many columns") << QStringLiteral("1") << QStringLiteral("101") << TInsTabSetFrm::TooLargeText;
        // Neither count reaches the ones refused above (101 rows against 1001, 100 columns against
        // 101); it is the product, 101 x 100 = 10100 cells, that is too large.
        QTest::newRow("too many cells") << QStringLiteral("101") << QStringLiteral("100") << TInsTabSetFrm::TooLargeText;
        // These digits don't fit an int, and toInt() returns 0 for them. The dialog must still
        // answer that the table is too large, not that a count is required.
        QTest::newRow("beyond an int") << QStringLiteral("99999999999") << QStringLiteral("99999999999")
                                       << TInsTabSetFrm::TooLargeText;
    }
    void countsOutOfRangeAreRefused()
    {
        QFETCH(QString, rows);
        QFETCH(QString, columns);
        QFETCH(QString, message);
        TInsTabSetFrm dialog(nullptr);
        dialog.Edit2->setText(rows);
        dialog.Edit3->setText(columns);
        QString shown;
        OnModal([&shown](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            shown = box->text();
            box->accept();
        });
        // click() returns only after the message box has been closed by the handler, so shown is
        // filled by the time it is compared.
        dialog.Button1->click();
        QCOMPARE(shown, message);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The same counts are refused when they arrive as command values without the dialog. Empty
        // and overflowing texts both become 0 here.
        QVERIFY(!HtmlDocument::TableRequestFrom({rows.toInt(), columns.toInt(), QString(), QString(), QString(), QString(), true}));
    }

    void widthBoxTakesPercent()
    {
        TInsTabSetFrm dialog(nullptr);
        dialog.Edit4->clear();
        // Sent as key presses because QLineEdit applies a validator to typing but not to setText.
        // The letter is dropped, so 5a0% ends as 50%; the row box drops the percent sign too, so
        // 1%2 ends as 12.
        QTest::keyClicks(dialog.Edit4, QStringLiteral("5a0%"));
        QCOMPARE(dialog.Edit4->text(), QStringLiteral("50%"));
        dialog.Edit2->clear();
        QTest::keyClicks(dialog.Edit2, QStringLiteral("1%2"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("12"));
    }
};

QTEST_MAIN(TestHtmlEditor)
#include "tst_htmleditor.moc"
