#pragma once
// Closes a shown dialog as a user does: "escape" (the Escape key), "close box" (the title bar's
// close box) or "取消" (its cancel button).

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QtTest>

inline void CloseAsAUser(QDialog &dialog, QAbstractButton &cancel, const QString &how)
{
    if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close box"))
        dialog.close();
    else
        cancel.click();
}

// Closes a window whose closing asks a question (a composer still listing numbers), answering
// it 是 as soon as it shows.
inline void CloseAnsweringYes(QWidget &window)
{
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
    });
    answer.start(10);
    window.close();
}
