#include "shell/PelmarkApplication.h"

#include "core/CommonSqlError.h"
#include "core/MessageBoxes.h"
#include "core/WindowRules.h"
#include "shell/Startup.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <exception>

PelmarkApplication::PelmarkApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Pelmark"));
    // Before any window exists: widgets take the default locale when they are made.
    QLocale::setDefault(ProgramLocale());
    LoadQtChineseTexts();
    setQuitOnLastWindowClosed(false);
    // No window opens partly off its screen, Ctrl+W closes, the keyboard starts in a window's
    // first input box and goes back to the box left.
    WindowRules::Installed();
}

bool PelmarkApplication::notify(QObject *receiver, QEvent *event)
{
    // The guard of last resort: the windows handle the errors they expect themselves.
    QPointer<QObject> target(receiver);
    try {
        return QApplication::notify(receiver, event);
    } catch (const SqlError &error) {
        ShowUnexpectedError(target, UnexpectedDatabaseErrorText(error.Text()));
    } catch (const std::exception &error) {
        ShowUnexpectedError(target, UnexpectedErrorText(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        ShowUnexpectedError(target, UnexpectedErrorText(QStringLiteral("未知错误")));
    }
    return false;
}

void PelmarkApplication::ShowUnexpectedError(QObject *receiver, const QString &text)
{
    qWarning("Pelmark: unhandled error: %s", qUtf8Printable(text));
    // An error of a handler that runs while the box is open is only logged: boxes must not pile up.
    if (showingError_)
        return;
    showingError_ = true;
    auto *widget = qobject_cast<QWidget *>(receiver);
    QWidget *parent = widget ? widget->window() : activeWindow();
    ShowError(parent && parent->isVisible() ? parent : activeWindow(), text);
    showingError_ = false;
}

QLocale ProgramLocale()
{
    QLocale locale(QLocale::Chinese, QLocale::China);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString UnexpectedDatabaseErrorText(const QString &reason)
{
    return QStringLiteral("数据库操作失败\r\n原因：") + reason;
}

QString UnexpectedErrorText(const QString &reason)
{
    return QStringLiteral("操作失败\r\n原因：") + reason;
}
