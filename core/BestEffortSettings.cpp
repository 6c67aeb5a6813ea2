#include "core/BestEffortSettings.h"

#include "core/IniFile.h"
#include "core/MessageBoxes.h"

#include <QApplication>
#include <utility>

namespace BestEffortSettings {

namespace {

// Set by the failure that was told; cleared by the next write that went through.
bool &Told()
{
    static bool told = false;
    return told;
}

void TellOnce(const QString &failure)
{
    qWarning("Pelmark: window settings not kept: %s", qUtf8Printable(failure));
    if (std::exchange(Told(), true) || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // After the close that wrote: the window goes first, a destructor never waits on a box.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text = FailureText(failure)] { ShowMessage(QApplication::activeWindow(), text); }, Qt::QueuedConnection);
}

} // namespace

QString FailureText(const QString &failure)
{
    return QStringLiteral("窗口设置保存失败，原因：") + failure;
}

void Write(const std::function<void()> &write) noexcept
{
    try {
        write();
        Told() = false;
    } catch (const TIniWriteError &error) {
        TellOnce(error.text);
    } catch (const std::exception &error) {
        TellOnce(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        TellOnce(QStringLiteral("未知错误"));
    }
}

} // namespace BestEffortSettings
