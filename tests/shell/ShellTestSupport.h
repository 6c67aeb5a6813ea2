#pragma once
// A data folder of the test's own with an embedded database whose administrator password is
// known, and Sandrel registered in a class registry inside it.

#include "core/Connection.h"
#include "core/ConnectionSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <functional>
#include <QTemporaryDir>
#include <QtTest>

inline const QString AdminPassword = QStringLiteral("Xq7-secret");

// What every modal window shown while the action runs says (a box's text, else the window's
// title); each is closed as it comes.
inline QStringList ModalsDuring(const std::function<void()> &action)
{
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen << box->text();
        else if (modal->inherits("TMyMessageForm"))
            seen << modal->findChild<QPlainTextEdit *>()->toPlainText();
        else
            seen << modal->windowTitle();
        modal->close();
    });
    watch.start(20);
    action();
    return seen;
}

class TestDataFolder
{
public:
    TestDataFolder()
    {
        qputenv("PELMARK_HOME", dir.path().toUtf8());
        qputenv(DatabaseConnection::AdminPasswordVariable, AdminPassword.toUtf8());
        qputenv("PELMARK_COM_REGISTRY", (dir.path() + QStringLiteral("/com-classes")).toUtf8());
    }
    ~TestDataFolder() { qunsetenv("PELMARK_HOME"); }

    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // Creates the embedded database of the default host and runs the statements on it.
    void CreateDatabase(const QStringList &statements = {}) const
    {
        ConnectionSettings settings;
        settings.host = ConnectionSettings::DefaultEmbeddedHost;
        QString error;
        auto connection = DatabaseConnection::Open(settings, {}, &error);
        QVERIFY2(connection, qPrintable(error));
        QSqlQuery query(connection->Database());
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }

    // A value of the first row the select returns; invalid when there is none.
    QVariant Value(const QString &select) const
    {
        ConnectionSettings settings;
        settings.host = ConnectionSettings::DefaultEmbeddedHost;
        QString error;
        auto connection = DatabaseConnection::Open(settings, {}, &error);
        if (!connection)
            return {};
        QSqlQuery query(connection->Database());
        if (!query.exec(select) || !query.next())
            return {};
        return query.value(0);
    }

#ifdef SANDREL_REGISTER
    void RegisterSandrel() const
    {
        QProcess tool;
        tool.start(QStringLiteral(SANDREL_REGISTER), {QStringLiteral(SANDREL_LIBRARY)});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
    }
#endif

    QTemporaryDir dir;
};
