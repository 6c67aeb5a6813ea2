#pragma once
// A main window over the data modules of a logged-in user on a data folder of the test's own,
// whose save.dat names a service server so the window does not stop to ask for one.

#include "RunModules.h"
#include "ShellTestSupport.h"

#include "core/FeatureWindows.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"
#include "shell/TelephonyWindows.h"
#include "telephony/CallWindows.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QtTest>

#include <memory>

// The widget and its parents up to its window, to say where the keyboard is.
inline QString DescribeFocus(const QWidget *widget)
{
    QString text;
    for (const QObject *object = widget; object; object = object->parent())
        text += QString::fromLatin1(object->metaObject()->className()) + u'(' + object->objectName() + QStringLiteral(") < ");
    return text.isEmpty() ? QStringLiteral("nothing") : text;
}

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

    // The administrator on the installed windows without the telephone link, the main window
    // 1366 wide with the contact list as its first window, asked to be active.
    void StartWithContactList(const QStringList &statements)
    {
        CreateData(statements);
        FeatureWindows::Clear();
        RegisterInstalledWindows();
        LogIn(QStringLiteral("admin"), false);
        form->resize(1366, 738);
        form->CreateFirstWindow(FeatureWindow::ContactList);
        form->activateWindow();
    }

    // As the start-up does: the telephone windows come with the link to the telephone server.
    void LogInWithTelephony(const QString &user)
    {
        modules.Create(user);
        RegisterCallWindows(*modules.common, modules.link->Client(), modules.link->Handler());
        RegisterTelephonyWindows(*modules.common, modules.link->Client());
        form = std::make_unique<TMainForm>();
        form->show();
    }

    // A command of the main window by its name.
    QAction *Command(const char *name) const { return form->findChild<QAction *>(QString::fromLatin1(name)); }

    // The inner window in front.
    QWidget *Front() const
    {
        const QMdiSubWindow *window = form->MdiArea->activeSubWindow();
        return window ? window->widget() : nullptr;
    }

    // Clicks the navigation entry as a user does: the entry list takes the keyboard first.
    // False when the entry is not there.
    [[nodiscard]] bool ClickNavigationEntry(const QString &group, const QString &entry)
    {
        form->dxNavBar1->SetActiveGroup(group);
        auto *entries = form->dxNavBar1->findChild<QListWidget *>(group);
        if (!entries)
            return false;
        const QList<QListWidgetItem *> items = entries->findItems(entry, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        entries->setFocus();
        if (!QTest::qWaitFor([entries] { return QApplication::focusWidget() == entries; }))
            return false;
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualItemRect(items.first()).center());
        return true;
    }

    // What the test left open (an incoming call, the dial window) closes before the rest goes.
    void CloseAllAndReset()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Reset();
        FeatureWindows::Clear();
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
