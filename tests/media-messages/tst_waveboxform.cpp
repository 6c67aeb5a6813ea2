// The voice library window on a library file of its own: categories, the import with its
// report, picking a voice into the working folder, and picking with nothing chosen.
#include "MediaTestSupport.h"

#include "media-messages/WaveBoxForm.h"
#include "media-messages/WavFile.h"

#include <QListWidget>
#include <QTemporaryDir>

namespace {
// Runs the voice library window on a new library file in a temporary folder, which also serves as
// the working folder for picked voices. The helper here writes small WAV files of 44 header bytes
// and 100 bytes of silence to import. ScriptedWaveBox answers the window's questions from values
// set beforehand, so a test fills those in, clicks, and then reads the lists, the messages and the
// picked title and file. A category has to exist before a voice can be imported or recorded into
// it.
QString MakeWaveFile(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(WavHeaderBytes({}, 100) + QByteArray(100, char(0x80)));
    return path;
}
class ScriptedWaveBox : public TWaveBoxForm
{
public:
    using TWaveBoxForm::TWaveBoxForm;
    QStringList informed;
    QStringList answers;
    QStringList files;
    bool confirm = true;
    QString recordedTitle;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return confirm; }
    // Answers are used up in order, one per question. With none left the reply is empty, so a test
    // must queue a name for each category it adds.
    QString AskText(const QString &, const QString &) override { return answers.isEmpty() ? QString() : answers.takeFirst(); }
    QStringList ChooseWaveFiles() override { return files; }
    bool AskToImport() override { return true; }
    // Plays the recorder: with a title set it leaves a voice at the given path and returns the
    // title. With none it writes nothing, like a recording that was given up.
    QString RunRecorder(const QString &path) override
    {
        if (!recordedTitle.isEmpty())
            MakeWaveFile(QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
        return recordedTitle;
    }
};

} // namespace

class TestWaveBoxForm : public QObject
{
    Q_OBJECT
private slots:
    void importNeedsACategory();
    void importAndPick();
    void pickWithNothingChosen();
    void recordedVoiceJoinsTheCategory();
};

void TestWaveBoxForm::importNeedsACategory()
{
    SmsTestDatabase db;
    QTemporaryDir folder;
    ScriptedWaveBox form(nullptr, db.Common(), folder.filePath(QStringLiteral("WavPackage.db")), folder.path());
    form.answers = {QStringLiteral("问候")};
    form.files = {MakeWaveFile(folder.path(), QStringLiteral("a.wav"))};
    form.ImportClick();
    QCOMPARE(form.informed, QStringList{QStringLiteral("请先建立语音分类，再进行语音添加")});
    // The first import only creates the category, named by the queued answer. The chosen file is
    // not imported, so the list of voices stays empty.
    QCOMPARE(form.Categories->count(), 1);
    QCOMPARE(form.Voices->count(), 0);
}

void TestWaveBoxForm::importAndPick()
{
    SmsTestDatabase db;
    QTemporaryDir folder;
    ScriptedWaveBox form(nullptr, db.Common(), folder.filePath(QStringLiteral("WavPackage.db")), folder.path());
    form.answers = {QStringLiteral("问候"), QStringLiteral("通知")};
    form.AddCategoryClick();
    form.AddCategoryClick();
    // A category just added becomes the current one, so the import below goes into 通知 and not 问候.
    QCOMPARE(form.Categories->currentItem()->text(), QStringLiteral("通知"));
    // The names test how a title is made: the ending is dropped in capitals too, giving ab, and
    // only the last one goes, giving x.mp3.
    form.files = {MakeWaveFile(folder.path(), QStringLiteral("ab.WAV")), MakeWaveFile(folder.path(), QStringLiteral("x.mp3.wav"))};
    form.ImportClick();
    QCOMPARE(form.informed.last(), QStringLiteral("导入完成"));
    QCOMPARE(form.Voices->count(), 2);
    QCOMPARE(form.Voices->item(1)->text(), QStringLiteral("x.mp3"));
    form.PickMode = true;
    form.Voices->setCurrentRow(0);
    form.OkClick();
    QCOMPARE(form.PickedTitle, QStringLiteral("ab"));
    QCOMPARE(form.PickedFile, folder.filePath(QStringLiteral("tmp101.wav")));
    // 44 header bytes and 100 of sound: the voice comes back out of the library whole.
    QCOMPARE(QFileInfo(form.PickedFile).size(), qint64(144));
    form.DeleteCategoryClick();
    // Two categories were added and the current one is deleted, although it still holds two
    // voices, which leaves one.
    QCOMPARE(form.Categories->count(), 1);
}

void TestWaveBoxForm::pickWithNothingChosen()
{
    SmsTestDatabase db;
    QTemporaryDir folder;
    ScriptedWaveBox form(nullptr, db.Common(), folder.filePath(QStringLiteral("WavPackage.db")), folder.path());
    form.PickMode = true;
    form.OkClick();
    // OK without a choice still accepts the dialog, so a caller has to look at PickedFile and
    // can't rely on the result alone.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(form.PickedTitle.isEmpty());
    QVERIFY(form.PickedFile.isEmpty());
}

void TestWaveBoxForm::recordedVoiceJoinsTheCategory()
{
    SmsTestDatabase db;
    QTemporaryDir folder;
    ScriptedWaveBox form(nullptr, db.Common(), folder.filePath(QStringLiteral("WavPackage.db")), folder.path());
    form.answers = {QStringLiteral("问候")};
    form.AddCategoryClick();
    form.RecordVoiceClick();
    // No title came back from the recorder, so nothing was added.
    QCOMPARE(form.Voices->count(), 0);
    form.recordedTitle = QStringLiteral("早上好");
    form.RecordVoiceClick();
    QCOMPARE(form.Voices->count(), 1);
    // The title is what the recorder returned, not the name of the file it wrote.
    QCOMPARE(form.Voices->item(0)->text(), QStringLiteral("早上好"));
}

QTEST_MAIN(TestWaveBoxForm)
#include "tst_waveboxform.moc"
