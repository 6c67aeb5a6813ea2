// The line table editor and the numbers not to record on the embedded database: an emptied
// telephone number stops the confirmation before anything is stored or sent, a good table is
// stored and reloaded by the CTI server, and the numbers are added, deleted and stored.

#include "LineTableFixture.h"

#include "telephony/LinesMgrForm.h"
#include "telephony/LinesTable.h"
#include "telephony/RecNumSetForm.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {

// QVERIFY returns only from the function it stands in, so a refused edit is recorded as a failure
// here while the calling test goes on. The field is looked up by name, which keeps the tests
// independent of the column order.
void SetLineCell(LinesTableModel &lines, int row, const QString &field, const QVariant &value)
{
    QVERIFY(lines.setData(lines.index(row, lines.fieldIndex(field)), value));
}

} // namespace

// Every slot builds its own database and dialog, so the tests share no state and can run alone or
// in any order.
class tst_linetables : public QObject
{
    Q_OBJECT

private slots:
    void lineTableShowsTheFormats()
    {
        LineTableFixture f;
        f.db.Run("update Lines set CallIdType=1 where iLineNo=2");
        InformCollector<TLinesMgrFrm> dialog(f.db.Common(), f.client);
        LinesTableModel &lines = dialog.Lines();
        QCOMPARE(lines.rowCount(), 3);
        QCOMPARE(lines.index(0, lines.CallIdTypeColumn()).data().toString(), QStringLiteral("FSK"));
        QCOMPARE(lines.index(1, lines.CallIdTypeColumn()).data().toString(), QStringLiteral("DTMF"));
        QCOMPARE(lines.headerData(lines.PhoneNumsColumn(), Qt::Horizontal).toString(), QStringLiteral("电话号码"));
        QVERIFY(!(lines.flags(lines.index(0, lines.fieldIndex(QStringLiteral("cardId")))) & Qt::ItemIsEditable));
        QVERIFY(!(lines.flags(lines.index(0, lines.fieldIndex(QStringLiteral("iLineNo")))) & Qt::ItemIsEditable));
        // The editable number column is the counter-check: without it, a model that refused every
        // edit would also satisfy the two checks above.
        QVERIFY(lines.flags(lines.index(0, lines.PhoneNumsColumn())) & Qt::ItemIsEditable);
        // The ID column stays in the model, where fieldIndex finds it, and is hidden only in the
        // view.
        QVERIFY(dialog.DBGridEh1->isColumnHidden(lines.fieldIndex(QStringLiteral("ID"))));
    }

    // A number of 13 characters shows whole, and the columns fill the grid's width.
    void lineTableShowsWholeNumbersAcrossTheGrid()
    {
        LineTableFixture f;
        f.db.Run("update Lines set PhoneNums='0755-12345678' where iLineNo=1");
        InformCollector<TLinesMgrFrm> dialog(f.db.Common(), f.client);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QTableView &grid = *dialog.DBGridEh1;
        const int number = dialog.Lines().PhoneNumsColumn();
        // The text is measured in the grid's own font, and the column must be strictly wider
        // because a cell also needs room around its text.
        QVERIFY(grid.columnWidth(number) > grid.fontMetrics().horizontalAdvance(QStringLiteral("0755-12345678")));
        const QHeaderView &header = *grid.horizontalHeader();
        // The header's length is the sum of its visible columns. Equal to the viewport width, it
        // leaves neither a gap nor anything to scroll to; the check is retried because the layout
        // may settle after the window is exposed.
        QTRY_COMPARE(header.length(), grid.viewport()->width());
    }

    void emptiedNumberStopsAtItsRow()
    {
        LineTableFixture f;
        InformCollector<TLinesMgrFrm> dialog(f.db.Common(), f.client);
        SetLineCell(dialog.Lines(), 0, QStringLiteral("PhoneNums"), QStringLiteral("66660001"));
        // Two spaces, not an empty string: a number made only of blanks has to count as empty too.
        SetLineCell(dialog.Lines(), 2, QStringLiteral("PhoneNums"), QStringLiteral("  "));
        dialog.Button2Click();
        QCOMPARE(dialog.messages, QStringList{"电话号码不能为空，请输入电话号码。"});
        QCOMPARE(dialog.DBGridEh1->currentIndex().row(), 2);
        QVERIFY(dialog.result() != QDialog::Accepted);
        // Requests to the server arrive asynchronously, so a stray one gets 200 ms to show up;
        // checking at once could pass too early.
        QTest::qWait(200);
        QCOMPARE(f.ReceivedTypes(), QList<qint8>());
        // Nothing was stored, not even the good row.
        QCOMPARE(f.db.Scalar(QStringLiteral("select PhoneNums from Lines where iLineNo=1")).toString(),
                 QStringLiteral("88880001"));
    }

    void confirmedTableIsStoredAndReloaded()
    {
        LineTableFixture f;
        InformCollector<TLinesMgrFrm> dialog(f.db.Common(), f.client);
        SetLineCell(dialog.Lines(), 1, QStringLiteral("PhoneNums"), QStringLiteral("66660002"));
        // The cell takes the stored code 1, not the word DTMF that the grid displays for it.
        SetLineCell(dialog.Lines(), 1, QStringLiteral("CallIdType"), 1);
        dialog.Button2Click();
        QCOMPARE(dialog.messages, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Joining both fields lets one query prove that the two edits reached the same row:
        // 66660002 and 1 give 66660002/1.
        QCOMPARE(f.db.Scalar(QStringLiteral("select PhoneNums || '/' || CallIdType from Lines where iLineNo=2")).toString(),
                 QStringLiteral("66660002/1"));
        // Button2Click returns before the requests have arrived, so the count is retried until
        // logout, reload and login are all in.
        QTRY_COMPARE(f.ReceivedTypes().size(), 3);
        // Each request has a thread of its own; only the logout is out before the next one starts.
        const QList<qint8> types = f.ReceivedTypes();
        QCOMPARE(types.count(ctiReloadLines), 1);
        // indexOf gives -1 for a missing entry, which would pass as smaller than the login's
        // position below. The logout's presence has to be checked first.
        QVERIFY(types.indexOf(ctiLogout) >= 0);
        QVERIFY(types.indexOf(ctiLogout) < types.indexOf(ctiLogin));
    }

    void numbersNotToRecord()
    {
        ContactTestDatabase db(false);
        // The login comes before the dialog is built, as in the other tests of this form.
        db.LogIn(QStringLiteral("admin"));
        {
            // The inner scope destroys the first dialog, so the second one further down can get
            // its two rows only from the database.
            InformCollector<TRecNumSetFrm> dialog(db.Common());
            // Nothing to delete in an empty table.
            dialog.Button2Click();
            QCOMPARE(dialog.Numbers()->rowCount(), 0);
            // Two rows are added before either has a number, so a row still empty must not block
            // the next one.
            dialog.Button1Click();
            dialog.Button1Click();
            QCOMPARE(dialog.Numbers()->rowCount(), 2);
            QSqlTableModel *numbers = dialog.Numbers();
            const int column = numbers->fieldIndex(QStringLiteral("CallId"));
            numbers->setData(numbers->index(0, column), QStringLiteral("13900000000"));
            numbers->setData(numbers->index(1, column), QStringLiteral("057100000000"));
            QCOMPARE(numbers->headerData(column, Qt::Horizontal).toString(), QStringLiteral("不录音号码"));
            dialog.accept();
            QCOMPARE(dialog.messages, QStringList());
        }
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from CallNoRec")).toInt(), 2);
        InformCollector<TRecNumSetFrm> dialog(db.Common());
        QCOMPARE(dialog.Numbers()->rowCount(), 2);
        // Button2Click deletes the grid's current row, so the row has to be selected first. Row 0
        // holds 13900000000, which leaves 057100000000.
        dialog.DBGridEh1->setCurrentIndex(dialog.Numbers()->index(0, dialog.Numbers()->fieldIndex(QStringLiteral("CallId"))));
        dialog.Button2Click();
        // Deleted at once, before the dialog closes.
        QCOMPARE(db.Scalar(QStringLiteral("select CallId from CallNoRec")).toString(), QStringLiteral("057100000000"));
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from CallNoRec")).toInt(), 1);
    }

    // More numbers than one read of the grid: another program's write to the database file leaves
    // the dialog's own deletes, and the program's other saves, free.
    void manyNumbersLeaveOtherUsersWritesFree()
    {
        ContactTestDatabase db(false);
        db.LogIn(QStringLiteral("admin"));
        // Qt's model reads an SQLite result in batches of about 255 rows, so 300 rows need more
        // than one. A select left unfinished would keep a read transaction open on the file. The
        // padding to four digits makes each number distinct: 7 gives 13900000007.
        for (int i = 0; i < 300; ++i)
            db.Common().ExecSql(QStringLiteral("insert into CallNoRec (CallId) values (?)"),
                                {QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'))});
        InformCollector<TRecNumSetFrm> dialog(db.Common());
        const QString otherUser = QStringLiteral("another program");
        {
            // A second named connection has its own locks and so acts like another program on the
            // same file. The scope ends the query and the handle before removeDatabase, which
            // needs both gone.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherUser);
            other.setDatabaseName(db.Home() + QStringLiteral("/PELMARK.db"));
            QVERIFY(other.open());
            QSqlQuery write(other);
            QVERIFY2(write.exec(QStringLiteral("insert into CallNoRec (CallId) values ('057100000000')")),
                     qPrintable(write.lastError().text()));
            other.close();
        }
        QSqlDatabase::removeDatabase(otherUser);
        dialog.DBGridEh1->setCurrentIndex(dialog.Numbers()->index(0, dialog.Numbers()->fieldIndex(QStringLiteral("CallId"))));
        dialog.Button2Click();
        QCOMPARE(dialog.messages, QStringList());
        // 300 rows, one inserted by the other connection and one deleted here, make 300 again.
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from CallNoRec")).toInt(), 300);
        // The rows read again after the delete hold the other program's number.
        QCOMPARE(dialog.Numbers()->rowCount(), 300);
    }

    void numbersThatCannotBeStored()
    {
        ContactTestDatabase db(false);
        db.LogIn(QStringLiteral("admin"));
        InformCollector<TRecNumSetFrm> dialog(db.Common());
        dialog.show();
        dialog.Button1Click();
        dialog.Numbers()->setData(dialog.Numbers()->index(0, dialog.Numbers()->fieldIndex(QStringLiteral("CallId"))),
                                  QStringLiteral("13900000000"));
        // Dropping the table while the new row is still unsaved makes the save in accept fail.
        db.Run("drop table CallNoRec");
        dialog.accept();
        QCOMPARE(dialog.messages.size(), 1);
        QVERIFY(dialog.messages.first().startsWith(QStringLiteral("保存失败，原因：")));
        // A failed save must not close the dialog, or the typed numbers would be lost without a
        // chance to try again.
        QVERIFY(dialog.isVisible());
        // Rejecting brings a second message but still closes, so a table that cannot be stored
        // does not trap the user in the dialog.
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.messages.size(), 2);
    }
};

// QTEST_MAIN supplies the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_linetables)
#include "tst_linetables.moc"
