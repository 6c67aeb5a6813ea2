#include "media-messages/VoiceWindows.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/MainWindowRef.h"
#include "core/WindowOpeners.h"
#include "media-messages/RecordForm.h"
#include "media-messages/WaveBoxForm.h"

#include <QApplication>
#include <QDir>

void RegisterVoiceWindows()
{
    WindowOpeners::Factories().PickVoice = [](int mode) {
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainWindowRef::Get();
        TWaveBoxForm form(owner, *Common, DataFolder::FilePath(QStringLiteral("WavPackage.db")), Common->TempFolder);
        form.PickMode = mode != 0;
        return form.exec() == QDialog::Accepted ? form.PickedFile : QString();
    };
    WindowOpeners::Factories().PlayVoiceFile = [](const QString &path, const QString &title) {
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainWindowRef::Get();
        TRecordForm form(owner, QDir(Common->TempFolder).filePath(QStringLiteral("tmp000.wav")));
        form.SetPlayer(path, title);
        form.exec();
    };
}
