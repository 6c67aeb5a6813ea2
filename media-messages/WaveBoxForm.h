#pragma once
// "语音库": the categories of the voice library and their voices. Manage mode keeps them; pick
// mode hands the chosen voice to the voice composer as a working file. The store is
// VoiceLibrary; this class holds the widgets and their handlers.

#include "media-messages/VoiceLibrary.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TCommon;

class TWaveBoxForm : public QDialog
{
    Q_OBJECT
public:
    // libraryPath: WavPackage.db; workFolder: where played and picked voices are written.
    TWaveBoxForm(QWidget *owner, TCommon &common, const QString &libraryPath, QString workFolder);

    bool PickMode = false;
    QString PickedTitle;
    QString PickedFile;

    QListWidget *Categories = nullptr;
    QListWidget *Voices = nullptr;
    QPushButton *OkButton = nullptr;

    void LoadCategories();
    void LoadVoices();
    void AddCategoryClick();
    void RecordVoiceClick();
    void DeleteCategoryClick();
    void RenameVoiceClick();
    void PlayVoiceClick();
    void DeleteVoiceClick();
    void ImportClick();
    void OkClick();

protected:
    // Dialogs; tests answer them.
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    virtual QString AskText(const QString &prompt, const QString &initial);
    virtual QStringList ChooseWaveFiles();
    // The import's notice with its two buttons; true for "选择文件开始导入".
    virtual bool AskToImport();
    // The recorder into path; the title after OK, empty when cancelled.
    virtual QString RunRecorder(const QString &path);

private:
    qint64 CurrentId(const QListWidget *list) const;
    bool LibraryStep(bool done);
    // No category yet: the user is told and asked for one; false when there still is none.
    bool EnsureCategory();

    TCommon &common_;
    VoiceLibrary library_;
    QString workFolder_;
};
