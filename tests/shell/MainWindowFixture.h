#pragma once
// A main window over the data modules of a logged-in user on a data folder of the test's own,
// whose save.dat names a service server so the window does not stop to ask for one.

#include "RunModules.h"
#include "ShellTestSupport.h"

#include "shell/MainForm.h"

#include <memory>

struct MainWindowFixture
{
    // A fresh data folder with Sandrel registered and the database made of the statements.
    void CreateData(const QStringList &statements)
    {
        data = std::make_unique<TestDataFolder>();
        data->RegisterSandrel();
        data->CreateDatabase(statements);
        TIniFileRM saveDat(data->Path(QStringLiteral("save.dat")));
        saveDat.WriteInteger("Server", "ServerDefault", 0);
        saveDat.WriteString("Server", "ServerIp0", "127.0.0.1");
        saveDat.WriteInteger("Server", "ServerPort0", 9);
    }

    void LogIn(const QString &user, bool linked = true)
    {
        modules.Create(user, linked);
        form = std::make_unique<TMainForm>();
        form->show();
    }

    // In the reverse order of the creation.
    void Reset()
    {
        form.reset();
        modules.Reset();
        data.reset();
    }

    std::unique_ptr<TestDataFolder> data;
    RunModules modules;
    std::unique_ptr<TMainForm> form;
};
