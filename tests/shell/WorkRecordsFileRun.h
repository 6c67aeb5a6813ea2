#pragma once
// 导出记录 and 导入记录 of 工作管理 as a user runs them over 客户资料: 工作管理 opened from its
// group's header, a record clicked, the command run, its file dialog answered with Enter on a typed
// name or with Escape once it has the keyboard, and the boxes after the run closed as they come.

#include "contacts/AddrBookForm.h"
#include "records/KnowLedgeFrm.h"
#include "shell/InstalledWindows.h"
#include "shell/MainForm.h"
#include "shell/NavigationBar.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBox>
#include <QtTest>

// The rows: the command, 客户资料 maximised or not, the file chosen or the dialog cancelled.
inline void AddWorkRecordsFileRows()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("chosen");
    for (bool chosen : {false, true}) {
        const char *how = chosen ? ", file chosen" : ", cancelled";
        QTest::addRow("导出记录%s", how) << false << false << chosen;
        QTest::addRow("导入记录%s", how) << true << false << chosen;
        QTest::addRow("导出记录, maximized%s", how) << false << true << chosen;
        QTest::addRow("导入记录, maximized%s", how) << true << true << chosen;
    }
}

// Opens 工作管理 over 客户资料 (maximised or not) and clicks its first record; the grid clicked.
inline QTableView *ClickAWorkRecord(TMainForm &form, bool maximized)
{
    if (maximized)
        AddrBookForm->parentWidget()->showMaximized();
    AddrBookForm->DBGridEh1->setFocus();
    HostWorkRecordGroupTree(form);
    auto *box = form.dxNavBar1->findChild<QToolBox *>();
    if (!box)
        return nullptr;
    for (int index = 0; index < box->count(); ++index) {
        if (box->itemText(index) == QStringLiteral("工作管理"))
            box->setCurrentIndex(index);
    }
    if (!QTest::qWaitFor([] { return !KnowLedgeFrm.isNull(); }))
        return nullptr;
    QWidget *records = KnowLedgeFrm.data();
    if (!QTest::qWaitFor([&form, records] {
            const QMdiSubWindow *window = form.MdiArea->activeSubWindow();
            return window && window->widget() == records;
        }))
        return nullptr;
    auto *grid = records->findChild<QTableView *>();
    if (!grid || !QTest::qWaitFor([grid] { return grid->model()->rowCount() > 0; }))
        return nullptr;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    return grid;
}

// Runs the command to its end; false when no file dialog showed.
inline bool RunWorkRecordsFileCommand(bool import, bool chosen)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("records.csv"));
    if (import) {
        QFile csv(file);
        if (!csv.open(QIODevice::WriteOnly))
            return false;
        csv.write("ID,Question\r\n");
    }
    bool dialogShown = false;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, qApp, [&dialogShown, &file, chosen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        if (!dialog->isActiveWindow())
            return;
        dialogShown = true;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (chosen && name)
            name->setText(file);
        QTest::keyClick(name ? static_cast<QWidget *>(name) : dialog, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    boxes.start(20);
    if (import)
        KnowLedgeFrm->ImportClick();
    else
        KnowLedgeFrm->ExportClick();
    return dialogShown;
}
