#include "core/BestEffortSettings.h"

#include "core/CloseReport.h"
#include "core/IniFile.h"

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
    if (!std::exchange(Told(), true))
        CloseReport::Tell(FailureText(failure));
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
