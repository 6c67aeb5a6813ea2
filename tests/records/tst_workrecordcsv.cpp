/*
 * Checks how a work record goes out to CSV and comes back, and how it becomes an HTML page. The
 * CSV tests call WorkRecordCsv, which maps the Chinese column titles to record field names, with
 * Gbk and CsvCells handling the bytes and cells in between. The markup tests call SafeMarkup
 * directly and also see its effect through the import and the page. Where a slot has a _data twin,
 * Qt Test runs the twin first and then the slot once per row. The tests share no state, and their
 * pictures live in temporary directories.
 */
#include "EditorMarkup.h"

#include "core/CsvCells.h"
#include "core/Gbk.h"
#include "records/WorkRecordCsv.h"
#include "records/SafeMarkup.h"
#include "records/WorkRecordHtml.h"

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkRecordCsv : public QObject
{
    Q_OBJECT

private slots:
    void templateIsTheHeaderAlone()
    {
        // The comparison is between bytes, so another encoding, or a line end after the header,
        // would fail as well as a wrong title.
        QCOMPARE(WorkRecordCsv::TemplateBytes(), Gbk::Encode(QStringLiteral("题目,关键字,描述,日期,链接")));
    }

    void importDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant marks the rows in which the import must leave the field out, as
        // opposed to storing a fallback date.
        const QVariant absent;
        QTest::newRow("date") << "2010-05-03" << QVariant(QDateTime(QDate(2010, 5, 3), QTime(0, 0)));
        // The time is dropped, so 12:30:00 becomes midnight, and month and day may be written with
        // one digit.
        QTest::newRow("time after a blank") << "2010-5-3 12:30:00"
                                            << QVariant(QDateTime(QDate(2010, 5, 3), QTime(0, 0)));
        // Text that gives no date is not dropped: it yields the fixed date 1899-12-30. The same
        // goes for a well-formed date that the calendar lacks, such as 30 February; empty text
        // alone leaves the field out.
        QTest::newRow("no date") << "soon" << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QTest::newRow("impossible date") << "2010-02-30" << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QTest::newRow("empty") << "" << absent;
    }

    void importDate()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        const QVariantMap values = WorkRecordCsv::RecordValues({QStringLiteral("日期")}, {text});
        QCOMPARE(values.value(QStringLiteral("workDate")), expected);
        // value() returns an invalid QVariant for a missing key too, so this check is what tells
        // an absent field from one stored without a value.
        QCOMPARE(values.contains(QStringLiteral("workDate")), expected.isValid());
    }

    void importTakesColumnsByHeaderName()
    {
        // The columns are out of order, and [-1-] and 备注 are titles the import does not know.
        // Their cells must neither shift the others nor turn up in the map. There is no date
        // column, so workDate must be missing as well; comparing whole maps catches any surplus
        // key.
        const QStringList header{QStringLiteral("链接"), QStringLiteral("[-1-]"), QStringLiteral("题目"),
                                 QStringLiteral("备注"), QStringLiteral("关键字"), QStringLiteral("描述")};
        const QVariantMap values = WorkRecordCsv::RecordValues(
            header, {"http://a.example/", "skip", "Title", "extra", "k1 k2", "1 < 2\r\n&b"});
        // A plain description is text: escaped, its line ends shown as line breaks.
        const QVariantMap expected{{"link", "http://a.example/"},
                                   {"Question", "Title"},
                                   {"Keyword", "k1 k2"},
                                   {"Answer", "1 &lt; 2<br>&amp;b"}};
        QCOMPARE(values, expected);
    }

    // An imported description: what the export wrote comes back as it was stored, less what
    // could run; plain text stays text.
    void importedDescription_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("markup") << "<p align=\"center\">说明, <b>一</b></p>" << "<p align=\"center\">说明, <b>一</b></p>";
        // There is no tag here, only character references, yet the text must not be escaped a
        // second time into &amp;amp;.
        QTest::newRow("escaped text") << "a &amp; b &lt;c&gt;" << "a &amp; b &lt;c&gt;";
        QTest::newRow("markup with a script") << "<p>x<script>alert(1)</script></p><img src=x onerror=alert(2)>"
                                              << "<p>x</p><img src=\"x\">";
        QTest::newRow("plain text") << "第一行\r\nA & B" << "第一行<br>A &amp; B";
        // Both brackets are there and in order, but they must be escaped as text; taking them for
        // an unknown tag would lose what lies between them.
        QTest::newRow("plain text with brackets") << "x<y and z>w" << "x&lt;y and z&gt;w";
    }
    void importedDescription()
    {
        QFETCH(QString, text);
        // QTEST compares with the column named stored of the current row, which is why that column
        // is not fetched above.
        QTEST(WorkRecordCsv::RecordValues({QStringLiteral("描述")}, {text}).value(QStringLiteral("Answer")).toString(),
              "stored");
    }

    void exportLine()
    {
        // Each cell shows one rule. Quotes are doubled and their cell quoted; a null string and an
        // invalid variant both give an empty cell; =1+1 gets a leading apostrophe, so a
        // spreadsheet takes it for text and not for a formula; a date loses its time; true becomes
        // 1. The empty last value still counts, so eight values give seven commas.
        const QVariantList row{QStringLiteral("say \"hi\""), QString(), QStringLiteral("=1+1"),
                               QVariant(),   QDateTime(QDate(2010, 5, 3), QTime(12, 30)), 7, true, QString()};
        QCOMPARE(WorkRecordCsv::ExportLine(row),
                 QStringLiteral("\"say \"\"hi\"\"\",,\"'=1+1\",,2010-05-03,7,1,"));
    }

    // What the export writes, the import reads back as it was.
    void roundTrip()
    {
        // The link stands before the date here, the other way round from the template header. That
        // works because the title line goes along and the import finds columns by name. The title
        // tests the quoting of commas and quotes, and -x starts like a formula, so any guard the
        // export adds must be gone after the import.
        const QVariantList row{QStringLiteral("标题, \"引号\""), QStringLiteral("关键"), QStringLiteral("-x"),
                               QStringLiteral("http://h/"),     QDateTime(QDate(2011, 1, 2), QTime(9, 0))};
        const QString text = WorkRecordCsv::ExportTitleLine() + QStringLiteral("\r\n") + WorkRecordCsv::ExportLine(row);
        // Going through the bytes shows that the Chinese text survives GBK. Record 0 is then the
        // title line and record 1 the data.
        const QList<QStringList> records = CsvCells::ReadRecords(Gbk::Decode(Gbk::Encode(text)));
        QCOMPARE(records.size(), 2);
        const QVariantMap values = WorkRecordCsv::RecordValues(records.at(0), records.at(1));
        // The time of day is the one thing lost: 9:00 comes back as midnight, because the export
        // writes the date alone.
        const QVariantMap expected{{"Question", row.at(0)},
                                   {"Keyword", row.at(1)},
                                   {"Answer", row.at(2)},
                                   {"link", row.at(3)},
                                   {"workDate", QDateTime(QDate(2011, 1, 2), QTime(0, 0))}};
        QCOMPARE(values, expected);
    }

    void htmlPageEscapesAllButTheAnswer()
    {
        // updateTime and updateUser differ in case from the record's UpdateTime and UpdateUser, so
        // the lookup has to bridge that. Question appears twice to show that a repeated
        // placeholder is filled in each time.
        const QString templateText = QStringLiteral(
            "<h1><%Question%></h1><%Keyword%>|<%workDate%>|<%link%>|<%CreateTime%>|<%updateTime%>|<%updateUser%>"
            "<div><%Answer%></div><%Question%>");
        const QVariantMap record{{"Question", "<script>alert(1)</script>"},
                                 {"Keyword", "a&b"},
                                 {"workDate", QDateTime(QDate(2010, 5, 3), QTime(0, 0))},
                                 {"link", "http://h/?a=1&b=\"2\""},
                                 {"CreateTime", QDateTime(QDate(2010, 5, 4), QTime(8, 9, 10))},
                                 {"UpdateTime", QVariant()},
                                 {"UpdateUser", "bob"},
                                 {"Answer", "<b onclick=\"x()\">bold</b><script>alert(2)</script> <%Question%>"}};
        // The answer goes in as markup, less its event attribute and script, while the other
        // values are escaped. The placeholder inside the answer comes out as text, so what a value
        // brings in is not filled in again. The null UpdateTime leaves nothing between its bars.
        QCOMPARE(WorkRecordHtmlPage(templateText, record),
                 QStringLiteral("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>a&amp;b|2010-05-03 00:00:00|"
                                "http://h/?a=1&amp;b=&quot;2&quot;|2010-05-04 08:09:10||bob"
                                "<div><b>bold</b> &lt;%Question%></div>&lt;script&gt;alert(1)&lt;/script&gt;"));
    }

    // What the editor stores passes the sanitiser unchanged, so an exported record comes back
    // from the import exactly as it was.
    void editorMarkupStaysAsWritten()
    {
        QTemporaryDir dir;
        // The blank and the Chinese character would come out differently if the address were
        // rewritten or encoded again, so the comparisons below would notice.
        const QString picture = dir.filePath(QStringLiteral("图 1.png"));
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        const QString html = EditorMadeDescription(picture);
        // These three checks make sure that the sample really holds a picture, a table and a link
        // with an escaped ampersand. Without them the equality below could pass on markup that has
        // nothing to alter.
        QVERIFY(html.contains(QUrl::fromLocalFile(picture).toString()));
        QVERIFY(html.contains(QStringLiteral("<table")));
        QVERIFY(html.contains(QStringLiteral("https://h.example/?a=1&amp;b=2")));
        QCOMPARE(SafeMarkup(html), html);
        QCOMPARE(WorkRecordCsv::RecordValues({QStringLiteral("描述")}, {html}).value(QStringLiteral("Answer")).toString(),
                 html);
    }

    // The page shows the user's local pictures wherever it is opened: they are read into it.
    // Other local files, missing ones and script addresses stay out.
    void htmlPageCarriesTheLocalPictures()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("照片.png"));
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        // This file has a picture's extension but plain text inside, so the page must judge by the
        // content and not by the name.
        QFile text(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        const auto img = [](const QString &address) { return QStringLiteral("<img src=\"%1\">").arg(address); };
        const QVariantMap record{{"Answer", img(QUrl::fromLocalFile(picture).toString()) + img(QUrl::fromLocalFile(text.fileName()).toString())
                                                + img(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))).toString())
                                                + img(QStringLiteral("javascript:alert(1)"))}};
        const QString page = WorkRecordHtmlPage(QStringLiteral("<%Answer%>"), record);
        QFile written(picture);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Built from the bytes on disk, so the picture has to be embedded unchanged and not
        // encoded anew.
        const QString embedded = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(written.readAll().toBase64());
        // The three refused pictures keep their tag and lose the address, which leaves a bare
        // <img> for each.
        QCOMPARE(page, img(embedded) + QStringLiteral("<img><img><img>"));
        QImage shown;
        // section() takes everything after the first comma, which is the Base64 part; loading it
        // shows that the embedded picture is complete.
        QVERIFY(shown.loadFromData(QByteArray::fromBase64(embedded.section(u',', 1).toLatin1())));
        QCOMPARE(shown.size(), QSize(3, 2));
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    }

    // The description keeps the markup that formats and loses what could run.
    void safeMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("kept");
        // What is safe stays as written.
        QTest::newRow("formatting") << "<p align=center><b>粗</b><font color='red' size=3>红</font><br/></p>"
                                    << "<p align=center><b>粗</b><font color='red' size=3>红</font><br/></p>";
        // The unquoted values, the mixed case of cellPadding and the blank in the closing tag all
        // survive, since nothing in these tags has to go.
        QTest::newRow("table") << "<table border=1 cellPadding=1><tr><td colspan=2>x</td></tr></table >"
                               << "<table border=1 cellPadding=1><tr><td colspan=2>x</td></tr></table >";
        // A tag that loses something is written anew from what it keeps.
        QTest::newRow("formatting beside an event") << "<p align=center onclick=x()><font color='red' size=3>红</font>"
                                                    << "<p align=\"center\"><font color='red' size=3>红</font>";
        // HTML reads &bsol; as a backslash, while here it is kept as plain characters. Writing its
        // ampersand as &amp; makes a browser see the same text that was checked.
        QTest::newRow("reference read otherwise") << "<span title=\"a&bsol;b\" style=\"color:red\">s</span>"
                                                  << "<span title=\"a&amp;bsol;b\" style=\"color:red\">s</span>";
        // Each copy of an attribute is judged by itself. Both styles of the first item may stay,
        // so its tag remains as written; in the second item just the copy with the expression
        // goes.
        QTest::newRow("repeated attributes") << "<li style=\"color:red\" style=\"margin:0\">a</li><li style=\"color:red\" style=\"x:expression(1)\">b</li>"
                                             << "<li style=\"color:red\" style=\"margin:0\">a</li><li style=\"color:red\">b</li>";
        QTest::newRow("local picture") << "<img src=\"file:///home/u/图 1.png\" width=\"20\" />"
                                       << "<img src=\"file:///home/u/图 1.png\" width=\"20\" />";
        // The row above keeps a local address on a picture. Here a link to a local file loses its
        // address, and so does a picture whose file address names a host, h.
        QTest::newRow("local link, remote share") << "<a href=\"file:///etc/passwd\">x</a><img src=\"file://h/s/p.png\">"
                                                  << "<a>x</a><img>";
        // A script goes with everything up to its closing tag, in either letter case, so the
        // quoted <b> inside must not be kept as a tag.
        QTest::newRow("script with its content") << "a<script type=\"x\">alert('<b>')</script>b<SCRIPT>y</SCRIPT>c"
                                                 << "abc";
        QTest::newRow("event attribute") << "<img src=\"http://h/p.png\" onerror=\"alert(1)\">"
                                         << "<img src=\"http://h/p.png\">";
        // The second address hides its scheme behind a leading blank, mixed case and a reference,
        // &#115; being the letter s. The value therefore has to be decoded and normalised before
        // its scheme is judged.
        QTest::newRow("script address") << "<a href=\"javascript:alert(1)\">x</a><a href=\" JaVa&#115;cript:y\">z</a>"
                                        << "<a>x</a><a>z</a>";
        QTest::newRow("web and relative addresses") << "<a href='https://h/?a=1&amp;b=2'>w</a><img src=\"pic.jpg\">"
                                                    << "<a href='https://h/?a=1&amp;b=2'>w</a><img src=\"pic.jpg\">";
        QTest::newRow("frames and forms") << "<iframe src=\"http://h/\">in</iframe><form><input value=1></form>t"
                                          << "t";
        QTest::newRow("style that runs") << "<span style=\"width:expression(alert(1))\">s</span><span style=\"color:red\">r</span>"
                                         << "<span>s</span><span style=\"color:red\">r</span>";
        // The comment goes whole, which leaves two blanks after the 1. The < before the 2 opens no
        // tag and is escaped, while the > may stay as it is.
        QTest::newRow("comments and a lone bracket") << "1 <!-- <script>x</script> --> < 2 > 0"
                                                     << "1  &lt; 2 > 0";
        QTest::newRow("unclosed script drops the rest") << "ok<script>alert(1)" << "ok";
        // The ampersand stays bare here, so the escaping of plain text seen in the import tests is
        // done by the import and not by SafeMarkup.
        QTest::newRow("plain text") << "纯文本 & more" << "纯文本 & more";
    }
    void safeMarkup()
    {
        QFETCH(QString, html);
        QTEST(SafeMarkup(html), "kept");
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its generated moc code included after
// it, as done below.
QTEST_MAIN(TestWorkRecordCsv)
#include "tst_workrecordcsv.moc"
