/*
 * Drives the list of files attached to a record, both through its tab and through the storage
 * class, against an embedded database. The tab is subclassed so that messages and opened paths
 * land in string lists, which lets the tests run unattended and compare them. The long test walks
 * one tab through its life: no owner, an owner, adding, opening, changing owner, deleting. After
 * the steps it compares the list widget or the table with what is expected. Those steps build on
 * the rows left by the ones before, so their order matters.
 */
#include "EmbeddedCommon.h"

#include "core/AttachedFilesView.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// The files tab with its boxes recorded and the desktop left alone.
class RecordingFilesView : public TAttachedFilesView
{
public:
    using TAttachedFilesView::TAttachedFilesView;
    // The texts of the messages in the order they came; the comparison below is with the whole
    // list, so an extra message fails it.
    QStringList informed;
    QStringList opened;

protected:
    // The base is not called, so no box waits for a user who is not there.
    void Inform(const QString &text) override { informed << text; }
    void OpenFile(const QString &path) override { opened << path; }
};

// Returns the path even when the file could not be opened; the caller then meets it as a missing
// file. An existing file of that name is overwritten, and the file is closed when the function
// returns.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Takes the captions by row, so comparing them checks the order as well as the names.
QStringList Captions(const QListWidget &list)
{
    QStringList captions;
    for (int i = 0; i < list.count(); ++i)
        captions << list.item(i)->text();
    return captions;
}

} // namespace

class TestAttachedFiles : public QObject
{
    Q_OBJECT

private slots:
    void addOpenDelete()
    {
        // Declared before the view, which is built on db.common, so that it is destroyed after the
        // view.
        EmbeddedCommon db;
        QTemporaryDir source;
        RecordingFilesView view(*db.common, {QStringLiteral("ProduceFile"), QStringLiteral("ProduceId")});
        QVERIFY(!view.AddAction->isEnabled());
        // Calls the method directly, past the disabled action: without an owner it must store
        // nothing either.
        view.AddFiles({WriteFile(source, QStringLiteral("说明.txt"), "abc")});
        QCOMPARE(db.Column(QStringLiteral("select count(*) from ProduceFile")), QStringList{QStringLiteral("0")});

        view.SetOwner(QStringLiteral("7"));
        QVERIFY(view.AddAction->isEnabled());
        const QString missing = source.filePath(QStringLiteral("none.doc"));
        // The missing file stands between two good ones, so the test shows that it is reported and
        // the one after it is still added. The explicit length 2 keeps the zero byte in the second
        // file's content.
        view.AddFiles({WriteFile(source, QStringLiteral("说明.txt"), "abc"), missing,
                       WriteFile(source, QStringLiteral("b.bin"), QByteArray("\x00\x01", 2))});
        QCOMPARE(view.informed, QStringList{missing + QStringLiteral(" 文件不存在")});
        QCOMPARE(Captions(*view.ListView1), (QStringList{QStringLiteral("说明.txt"), QStringLiteral("b.bin")}));
        QCOMPARE(db.Column(QStringLiteral("select FileName from ProduceFile where ProduceId=7 order by ID")),
                 (QStringList{QStringLiteral("说明.txt"), QStringLiteral("b.bin")}));

        // Opening twice writes two temporary files; the second gets a "(1)" name.
        view.ListView1->setCurrentRow(0);
        // OpenCurrent returns the path of the temporary copy, and the recorded paths must be these
        // same two.
        const QString first = view.OpenCurrent();
        const QString second = view.OpenCurrent();
        QCOMPARE(view.opened, (QStringList{first, second}));
        // The copy has to lie under the program's temporary folder, not beside the source file.
        QVERIFY(first.startsWith(db.common->TempFolder));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("(1)说明.txt"));
        QFile written(first);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("abc"));

        // Another owner's list does not show them.
        view.SetOwner(QStringLiteral("8"));
        QCOMPARE(view.ListView1->count(), 0);
        // Going back to owner 7 fills the list again from the table; the item(1) used next needs
        // those two rows.
        view.SetOwner(QStringLiteral("7"));
        // Row 1 is b.bin, so the text file in row 0 must outlive the deletion.
        view.ListView1->item(1)->setSelected(true);
        view.DeleteSelected();
        QCOMPARE(Captions(*view.ListView1), QStringList{QStringLiteral("说明.txt")});
        view.DeleteAll();
        QCOMPARE(view.ListView1->count(), 0);
        // The count has no owner condition, so it shows that the rows left the table and not just
        // the list.
        QCOMPARE(db.Column(QStringLiteral("select count(*) from ProduceFile")), QStringList{QStringLiteral("0")});
    }

    void storedNameHasNoFolder()
    {
        EmbeddedCommon db;
        AttachedFiles files(*db.common, {QStringLiteral("ProduceFile"), QStringLiteral("ProduceId")});
        // The folders in the name must be dropped before it is stored: "../../etc/passwd" becomes
        // "passwd".
        const qint64 id = files.Add(QStringLiteral("1"), QStringLiteral("../../etc/passwd"), "x");
        QCOMPARE(files.List(QStringLiteral("1")).value(0).fileName, QStringLiteral("passwd"));
        QCOMPARE(files.Data(id), QByteArray("x"));
        // Compares the text alone and runs nothing: the subquery goes unchanged into the
        // parentheses, and the owner column comes from the table description.
        QCOMPARE(AttachedFiles::DeleteOfOwnersSql(files.Table(), QStringLiteral("select ID from Produce where GroupId in(3)")),
                 QStringLiteral("delete from ProduceFile where ProduceId in (select ID from Produce where GroupId in(3))"));
    }
};

// The tests create widgets, so they need the main function that makes a QApplication.
QTEST_MAIN(TestAttachedFiles)
#include "tst_attachedfiles.moc"
