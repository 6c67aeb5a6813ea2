/*
 * Shows the voice library as two lists, the categories on the left and the voices of the current
 * category on the right, and turns button clicks into calls on library_. The lists are only a
 * view: a handler takes the entry id from the current item, changes the library, reports a failure
 * through LibraryStep and reloads the list. Moving to another category reloads the voices. Voices
 * leave the library as wave files written to workFolder_, either for playing or, in pick mode, for
 * the caller to take from PickedFile after OK.
 */
#include "media-messages/WaveBoxForm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "media-messages/RecordForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// List items carry their library id under this role, so handlers never have to find an entry by
// its shown name.
constexpr int EntryIdRole = Qt::UserRole;
const QString NoCategoryYet = QStringLiteral("请先建立语音分类，再进行语音添加");

QPushButton *AddButton(QBoxLayout *layout, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // Push buttons in a QDialog are auto-default; without this, Enter could press whichever button
    // has the focus instead of OkButton.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}
} // namespace

TWaveBoxForm::TWaveBoxForm(QWidget *owner, TCommon &common, const QString &libraryPath, QString workFolder)
    : QDialog(owner), common_(common), library_(libraryPath), workFolder_(std::move(workFolder))
{
    setWindowTitle(QStringLiteral("语音库"));
    resize(600, 420);
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("语音类别"), this));
    Categories = new QListWidget(this);
    Categories->setMaximumWidth(160);
    left->addWidget(Categories, 1);
    connect(AddButton(left, QStringLiteral("增加分类"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::AddCategoryClick);
    connect(AddButton(left, QStringLiteral("删除分类"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::DeleteCategoryClick);
    lists->addLayout(left);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("语音标题"), this));
    Voices = new QListWidget(this);
    right->addWidget(Voices, 1);
    auto *voiceButtons = new QHBoxLayout;
    connect(AddButton(voiceButtons, QStringLiteral("增加自录语音(&R)"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::RecordVoiceClick);
    connect(AddButton(voiceButtons, QStringLiteral("修改标题(&M)"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::RenameVoiceClick);
    connect(AddButton(voiceButtons, QStringLiteral("播放语音(&P)"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::PlayVoiceClick);
    connect(AddButton(voiceButtons, QStringLiteral("删除语音(&D)"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::DeleteVoiceClick);
    right->addLayout(voiceButtons);
    lists->addLayout(right, 1);
    layout->addLayout(lists, 1);
    auto *bottom = new QHBoxLayout;
    connect(AddButton(bottom, QStringLiteral("导入语音文件"), this), &QPushButton::clicked, this,
            &TWaveBoxForm::ImportClick);
    bottom->addStretch();
    OkButton = AddButton(bottom, QStringLiteral("确定(&O)"), this);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TWaveBoxForm::OkClick);
    connect(AddButton(bottom, QStringLiteral("取消(&C)"), this), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(bottom);

    connect(Categories, &QListWidget::currentRowChanged, this, &TWaveBoxForm::LoadVoices);
    // A double click on a voice equals OK in pick mode and does nothing in manage mode.
    connect(Voices, &QListWidget::itemDoubleClicked, this, [this] {
        if (PickMode)
            OkClick();
    });
    // Comes last because it fills both lists, which must exist by then.
    LoadCategories();
}

void TWaveBoxForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TWaveBoxForm::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

QString TWaveBoxForm::AskText(const QString &prompt, const QString &initial)
{
    return TCommon::InputText(QStringLiteral("输入框"), prompt, initial);
}

QStringList TWaveBoxForm::ChooseWaveFiles()
{
    return QFileDialog::getOpenFileNames(this, QStringLiteral("请选择要导入的WAV文件"), QString(),
                                         QStringLiteral("Wav Files(*.wav)"));
}

QString TWaveBoxForm::RunRecorder(const QString &path)
{
    TRecordForm recorder(this, path);
    // An accepted recording with an empty title looks the same to the caller as a cancelled one,
    // and nothing is added.
    return recorder.exec() == QDialog::Accepted ? recorder.Edit1->text() : QString();
}

void TWaveBoxForm::RecordVoiceClick()
{
    if (!EnsureCategory())
        return;
    const QString path = QDir(workFolder_).filePath(QStringLiteral("tmp000.wav"));
    const QString title = RunRecorder(path);
    if (title.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Inform(QStringLiteral("找不到录制的语音文件"));
        return;
    }
    if (LibraryStep(library_.AddVoice(CurrentId(Categories), title, file.readAll()) > 0))
        LoadVoices();
}

bool TWaveBoxForm::AskToImport()
{
    return TCommon::AskWithButtons(QStringLiteral("提示"), QStringLiteral("导入的语音文件格式必须是.WAV文件，而且文件不能大于500K。"),
                                   QStringLiteral("选择文件开始导入|取消"))
           == 101;
}

// Passes its argument through, so a caller can report a failure and branch on it in one
// expression. The reason shown is the library's last error text, so call it right after the
// library step.
bool TWaveBoxForm::LibraryStep(bool done)
{
    if (!done)
        Inform(QStringLiteral("语音库操作失败，原因：") + library_.Error());
    return done;
}

// 0 stands for no current item, which is why the handlers for existing entries stop on it before
// they call the library.
qint64 TWaveBoxForm::CurrentId(const QListWidget *list) const
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(EntryIdRole).toLongLong() : 0;
}

void TWaveBoxForm::LoadCategories()
{
    if (!library_.IsOpen()) {
        Inform(QStringLiteral("语音库打开失败，原因：") + library_.Error());
        return;
    }
    // Read before clear(), which drops the selection, so that the user's category can be selected
    // again.
    const qint64 current = CurrentId(Categories);
    // Without the blocker, clearing and selecting would fire currentRowChanged and reload the
    // voices repeatedly; the one LoadVoices call at the end stands in for that.
    const QSignalBlocker blocker(Categories);
    Categories->clear();
    for (const VoiceLibraryEntry &entry : library_.Categories()) {
        auto *item = new QListWidgetItem(entry.name, Categories);
        item->setData(EntryIdRole, entry.id);
        // The first row is selected as a fallback and gives way to the remembered one: with ids 3,
        // 5 and 7 and 5 remembered, 3 is current until 5 is added. If 5 has been deleted, 3 stays
        // current.
        if (entry.id == current || Categories->count() == 1)
            Categories->setCurrentItem(item);
    }
    LoadVoices();
}

void TWaveBoxForm::LoadVoices()
{
    Voices->clear();
    const qint64 category = CurrentId(Categories);
    if (category == 0)
        return;
    for (const VoiceLibraryEntry &entry : library_.Voices(category)) {
        auto *item = new QListWidgetItem(entry.name, Voices);
        item->setData(EntryIdRole, entry.id);
    }
    if (Voices->count() > 0)
        Voices->setCurrentRow(0);
}

void TWaveBoxForm::AddCategoryClick()
{
    const QString name = AskText(QStringLiteral("请输入新语音分类的名称"), QString());
    if (name.isEmpty() || !LibraryStep(library_.AddCategory(name) > 0))
        return;
    LoadCategories();
    // The signal blocker of LoadCategories is gone by now, so a change of row here loads the
    // voices of the last category.
    Categories->setCurrentRow(Categories->count() - 1);
}

void TWaveBoxForm::DeleteCategoryClick()
{
    const qint64 category = CurrentId(Categories);
    if (category == 0
        || !Confirm(QStringLiteral("是否确定要删除选择的语音分类？\r\n分类删除后该类里的所有包含的语音也将一并删除")))
        return;
    // The lists are reloaded after a failure too, so they show what the library really holds.
    LibraryStep(library_.DeleteCategory(category));
    LoadCategories();
}

void TWaveBoxForm::RenameVoiceClick()
{
    const qint64 voice = CurrentId(Voices);
    if (voice == 0)
        return;
    const QString title = AskText(QStringLiteral("请输入新语音标题"), Voices->currentItem()->text());
    // An empty title counts as a cancel. The reload moves the selection back to the first voice.
    if (!title.isEmpty() && LibraryStep(library_.RenameVoice(voice, title)))
        LoadVoices();
}

void TWaveBoxForm::PlayVoiceClick()
{
    const qint64 voice = CurrentId(Voices);
    if (voice == 0)
        return;
    const QString path = library_.ExtractWave(voice, QDir(workFolder_).filePath(QStringLiteral("tmp001.wav")));
    // An empty path has two meanings: with an error text set it is reported, without one nothing
    // is played and nothing is said.
    if (LibraryStep(!path.isEmpty() || library_.Error().isEmpty()) && !path.isEmpty())
        common_.PlayVoiceFile(path, Voices->currentItem()->text());
}

void TWaveBoxForm::DeleteVoiceClick()
{
    const qint64 voice = CurrentId(Voices);
    if (voice == 0 || !Confirm(QStringLiteral("是否确定要删除选中的语音？")))
        return;
    LibraryStep(library_.DeleteVoice(voice));
    LoadVoices();
}

bool TWaveBoxForm::EnsureCategory()
{
    if (Categories->count() > 0)
        return true;
    Inform(NoCategoryYet);
    AddCategoryClick();
    return false;
}

void TWaveBoxForm::ImportClick()
{
    if (!AskToImport())
        return;
    if (!EnsureCategory())
        return;
    const QStringList paths = ChooseWaveFiles();
    if (paths.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const VoiceImportResult result = library_.Import(CurrentId(Categories), paths);
    // Restored before the report opens, so the user does not meet a message box under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    LoadVoices();
    Inform(VoiceLibrary::ImportReport(result));
}

// In manage mode OK just closes the dialog. In pick mode with no voice selected it still accepts,
// with both results empty; an extraction that leaves an error text keeps the dialog open, so
// another voice can be chosen.
void TWaveBoxForm::OkClick()
{
    if (PickMode) {
        const qint64 voice = CurrentId(Voices);
        PickedTitle = voice == 0 ? QString() : Voices->currentItem()->text();
        // The name differs from the tmp000.wav of recording and the tmp001.wav of playing, so
        // neither of those overwrites the picked file.
        PickedFile = voice == 0 ? QString()
                                : library_.ExtractWave(voice, QDir(workFolder_).filePath(QStringLiteral("tmp101.wav")));
        if (voice != 0 && !LibraryStep(!PickedFile.isEmpty() || library_.Error().isEmpty()))
            return;
    }
    accept();
}
