/*
 * Turns stored settings into the launch of a separate updater. UpdateRequest::Read collects the
 * address and proxy data, Arguments and StandardInput split them between the command line and a
 * pipe, and StartDetached spawns the program and feeds it. The proxy switch governs both halves,
 * so they must keep agreeing on what the updater receives.
 */
#include "shell/OnlineUpdate.h"

#include "core/DataFolder.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QSettings>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <vector>

extern char **environ;

// With the proxy off the proxy fields stay empty, whatever the file still holds.
UpdateRequest UpdateRequest::Read(const TIniFile &saveDat, const QString &version)
{
    UpdateRequest request;
    request.version = version;
    request.updateUrl = saveDat.ReadString(QStringLiteral("Server"), QStringLiteral("OnlineUpURL"), QString());
    const QString http = QStringLiteral("HTTP");
    request.useProxy = saveDat.ReadBool(http, QStringLiteral("UseProxy"), false);
    if (request.useProxy) {
        request.proxyHost = saveDat.ReadString(http, QStringLiteral("ProxyHost"), QString());
        request.proxyPort = saveDat.ReadString(http, QStringLiteral("ProxyPort"), QString());
        request.proxyUser = saveDat.ReadString(http, QStringLiteral("ProxyUser"), QString());
        request.proxyPassword = saveDat.ReadString(http, QStringLiteral("ProxyPassWord"), QString());
    }
    return request;
}

namespace OnlineUpdate {

// The value is returned untrimmed: a version of two blanks gives the default with
// blankMeansDefault and the two blanks without it.
QString InstalledVersion(const QString &defaultVersion, bool blankMeansDefault)
{
    const QString path = DataFolder::ResourcePath(QStringLiteral("updateversion.ini"));
    if (path.isEmpty())
        return defaultVersion;
    const QSettings ini(path, QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("version/ver"));
    if (!value.isValid())
        return defaultVersion;
    const QString version = value.toString();
    return blankMeansDefault && version.trimmed().isEmpty() ? defaultVersion : version;
}

// The places count: an empty proxy host is still passed, so that port and user do not move up.
QStringList Arguments(const UpdateRequest &request)
{
    QStringList arguments{QStringLiteral("Pelmark"), QStringLiteral("KWELP"), request.version, request.updateUrl};
    if (request.useProxy)
        arguments << request.proxyHost << request.proxyPort << request.proxyUser;
    return arguments;
}

// An empty password still gives the line end, so with the proxy on there is a line to read.
QByteArray StandardInput(const UpdateRequest &request)
{
    if (!request.useProxy)
        return {};
    return request.proxyPassword.toUtf8() + '\n';
}

QString UpdaterPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Brindlecup");
}

QString StartDetached(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    // These point into texts, which must be complete by now and stay unchanged until the spawn.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // Close-on-exec keeps the write end out of the child, which would otherwise never see its
    // input end; the copy made on standard input lacks the flag and survives.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    pid_t pid = 0;
    // The error number is the return value, not errno. The program is taken as a path and not
    // searched for in PATH.
    const int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    if (failure == 0 && !input.isEmpty()) {
        // Far below the pipe's buffer: the write never waits for the reader. An updater that
        // has already gone must not take this program with it.
        const auto previous = std::signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], input.constData(), size_t(input.size()));
        std::signal(SIGPIPE, previous);
    }
    // Ends the updater's input, also when nothing was written.
    close(pipeEnds[1]);
    return failure == 0 ? QString() : QString::fromLocal8Bit(std::strerror(failure));
}

} // namespace OnlineUpdate
