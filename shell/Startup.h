#pragma once
// The program's start: one copy per data folder, the splash, the modal login, then the data
// modules, the main window and the first windows in their order, and the message loop. At the
// end the objects go in the reverse order of their creation, TCommon last.

#include <QString>

struct StartupOptions
{
    // Logs this user in without waiting for a click (the password comes from the environment
    // setting PasswordVariable); for tests and demonstrations.
    QString loginUser;
    // Unattended runs: every so many milliseconds the message box on screen is closed, and the
    // main window once it is shown, each noted on the error output; 0 leaves them to the user.
    int closeAfterMilliseconds = 0;

    static const char *const PasswordVariable;

    // --login <user>, --close-after <milliseconds>
    static StartupOptions FromArguments(const QStringList &arguments);
};

// Runs the program in a PelmarkApplication; returns the process's exit code.
int RunPelmark(const StartupOptions &options);

// Qt's own texts (the buttons of message boxes, the context menus of edit boxes) in Chinese,
// like the rest of the program; nothing when the translation is not installed.
void LoadQtChineseTexts();

// "Corvane软件已经运行"
QString AlreadyRunningText();
// Why the program ends when it cannot mark itself as running in the data folder.
QString CannotMarkRunningText();
