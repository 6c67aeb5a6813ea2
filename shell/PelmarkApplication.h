#pragma once
// The program's application object. Dates, calendars and Qt's own texts are Chinese whatever
// the machine's locale; the run ends only through the main window's close (a call window
// closed while the main window waits in the tray must not end it); and an error that no
// handler caught is shown at its window instead of ending the event loop.

#include <QApplication>

class PelmarkApplication : public QApplication
{
public:
    PelmarkApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void ShowUnexpectedError(QObject *receiver, const QString &text);

    bool showingError_ = false;
};

// The locale of the program: Chinese (China), numbers without group separators (keys, counts
// and numbers in grids read as stored).
QLocale ProgramLocale();

// "数据库操作失败\r\n原因：" + reason
QString UnexpectedDatabaseErrorText(const QString &reason);
// "操作失败\r\n原因：" + reason
QString UnexpectedErrorText(const QString &reason);
