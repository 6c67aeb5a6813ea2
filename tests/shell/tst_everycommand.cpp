// Every command the administrator sees in the menus and the tool bar runs on a real embedded
// database with the installed windows, and so does every entry of the navigation bar: whatever it
// opens or says, the program carries on, and none says its window is missing.

#include "MainWindowFixture.h"

#include "contacts/AddrBookForm.h"
#include "core/WindowOpeners.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolBox>

namespace {

// Leaving the program, starting the updater or a browser are not for a test run.
const QStringList LeavesTheProgram = {"N10", "N53", "N17", "N62"};

void CollectCommands(const QList<QAction *> &actions, QList<QAction *> &commands)
{
    for (QAction *action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (QMenu *menu = action->menu())
            CollectCommands(menu->actions(), commands);
        else if (!LeavesTheProgram.contains(action->objectName()))
            commands << action;
    }
}

} // namespace

class TestEveryCommand : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        CreateData({"insert into addrbook (姓名, 移动电话1, userid) values ('甲', '13911112222', 'admin')"});
        FeatureWindows::Clear();
        RegisterInstalledWindows();
    }
    void cleanup() { CloseAllAndReset(); }

    void everyCommandRunsAndTheProgramCarriesOn()
    {
        LogInWithTelephony(QStringLiteral("admin"));
        form->CreateFirstWindow(FeatureWindow::ContactList);
        HostContactGroupTree(*form, *AddrBookForm);
        HostMemoGroupTree(*form);
        HostProductGroupTree(*form);
        HostWorkRecordGroupTree(*form);
        HostChannelTree(*form);
        QList<QAction *> commands;
        CollectCommands(form->menuBar()->actions(), commands);
        CollectCommands(form->ToolBar1->actions(), commands);
        QVERIFY(commands.size() > 40);
        QStringList notInstalled;
        for (QAction *command : std::as_const(commands)) {
            const QString name = command->objectName() + QLatin1Char(' ') + command->text();
            const QStringList said = ModalsDuring([command] {
                command->trigger();
                QTest::qWait(50);
            });
            QVERIFY2(form && form->isVisible(), qPrintable(name));
            if (said.contains(WindowOpeners::NotInstalledText()))
                notInstalled << name;
        }
        // The navigation bar: every group's header, then every entry of the group.
        auto *groups = form->dxNavBar1->findChild<QToolBox *>();
        QVERIFY(groups);
        int entriesClicked = 0;
        for (int index = 0; index < groups->count(); ++index) {
            const QString group = groups->itemText(index);
            const QStringList said = ModalsDuring([groups, index] {
                groups->setCurrentIndex(index);
                QTest::qWait(50);
            });
            QVERIFY2(form && form->isVisible(), qPrintable(group));
            if (said.contains(WindowOpeners::NotInstalledText()))
                notInstalled << group;
            auto *entries = qobject_cast<QListWidget *>(groups->widget(index));
            for (int row = 0; entries && row < entries->count(); ++row) {
                QListWidgetItem *item = entries->item(row);
                const QStringList saidByEntry = ModalsDuring([entries, item] {
                    emit entries->itemClicked(item);
                    QTest::qWait(50);
                });
                ++entriesClicked;
                const QString name = group + QLatin1Char('/') + item->text();
                QVERIFY2(form && form->isVisible(), qPrintable(name));
                if (saidByEntry.contains(WindowOpeners::NotInstalledText()))
                    notInstalled << name;
            }
        }
        QVERIFY(entriesClicked > 20);
        QVERIFY(!form->MdiArea->subWindowList().isEmpty());
        // Every entry opens its window.
        QVERIFY2(notInstalled.isEmpty(), qPrintable(notInstalled.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestEveryCommand)
#include "tst_everycommand.moc"
