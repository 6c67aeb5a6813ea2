// Where the keyboard starts in a window that opens or comes to the front: its first box to type
// in, before any grid or list, never a tool-bar button, a tab bar or a read-only box; a box the
// window chose itself keeps it; a window coming back returns it to the box the user left.
#include "core/WindowRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A dialog laid out as the program's windows are: a tool bar, then a tab widget whose first
// page holds what the row asks for, in this order.
class StartWindow : public QDialog
{
public:
    explicit StartWindow(const QStringList &kinds)
    {
        auto *layout = new QVBoxLayout(this);
        auto *bar = new QToolBar(this);
        auto *button = new QToolButton(bar);
        button->setText(QStringLiteral("发送记录"));
        button->setFocusPolicy(Qt::StrongFocus);
        bar->addWidget(button);
        layout->addWidget(bar);
        auto *tabs = new QTabWidget(this);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        for (const QString &kind : kinds) {
            QWidget *widget = Make(kind, page);
            widget->setObjectName(kind);
            pageLayout->addWidget(widget);
        }
        tabs->addTab(page, QStringLiteral("基本信息"));
        auto *other = new QWidget;
        (new QVBoxLayout(other))->addWidget(new QLineEdit(other));
        tabs->addTab(other, QStringLiteral("其它"));
        layout->addWidget(tabs);
    }

private:
    static QWidget *Make(const QString &kind, QWidget *parent)
    {
        if (kind == QLatin1String("button"))
            return new QPushButton(QStringLiteral("增加"), parent);
        if (kind == QLatin1String("list"))
            return new QListWidget(parent);
        if (kind == QLatin1String("readOnlyEdit")) {
            auto *edit = new QLineEdit(parent);
            edit->setReadOnly(true);
            return edit;
        }
        if (kind == QLatin1String("disabledEdit")) {
            auto *edit = new QLineEdit(parent);
            edit->setEnabled(false);
            return edit;
        }
        if (kind == QLatin1String("choice"))
            return new QComboBox(parent);
        if (kind == QLatin1String("memo"))
            return new QPlainTextEdit(parent);
        return new QLineEdit(parent);
    }
};

QString StartedFocusName()
{
    const QWidget *widget = QApplication::focusWidget();
    return widget ? widget->objectName() + QLatin1Char(' ') + QString::fromLatin1(widget->metaObject()->className())
                  : QStringLiteral("nothing");
}

} // namespace

class TestKeyboardStart : public QObject
{
    Q_OBJECT

    // Installed on the application while the test runs.
    WindowRules rules;

private slots:

    void opensInTheFirstInputBox_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a box after buttons") << QStringList{"button", "edit"} << "edit";
        QTest::newRow("a box after a list") << QStringList{"list", "edit"} << "edit";
        QTest::newRow("read-only and disabled boxes passed") << QStringList{"readOnlyEdit", "disabledEdit", "memo"}
                                                             << "memo";
        QTest::newRow("a plain choice is no box to type in") << QStringList{"choice", "memo"} << "memo";
        QTest::newRow("a list when there is no box") << QStringList{"button", "list"} << "list";
    }
    void opensInTheFirstInputBox()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, expected);
        StartWindow window(kinds);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == expected,
                     qPrintable(StartedFocusName()));
    }

    // With no input box the window keeps Qt's choice.
    void aWindowWithoutInputBoxKeepsItsButton()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *ok = new QPushButton(QStringLiteral("确定"), &window);
        layout->addWidget(ok);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::focusWidget(), ok);
    }

    // A box the window gave the keyboard to itself keeps it.
    void theWindowsOwnChoiceStands()
    {
        StartWindow window({"edit", "memo"});
        window.findChild<QWidget *>("memo")->setFocus();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::qWait(0);
        QTRY_COMPARE(QApplication::focusWidget(), window.findChild<QWidget *>("memo"));
    }

    // A window coming back returns the keyboard to the list the user left, else its first box.
    void comingBackReturnsToTheBoxLeft()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *outside = new QListWidget(&host);
        auto *part = new QWidget(&host);
        auto *partLayout = new QVBoxLayout(part);
        auto *button = new QPushButton(QStringLiteral("刷新"), part);
        auto *list = new QListWidget(part);
        auto *edit = new QLineEdit(part);
        for (QWidget *widget : {static_cast<QWidget *>(button), static_cast<QWidget *>(list), static_cast<QWidget *>(edit)})
            partLayout->addWidget(widget);
        layout->addWidget(outside);
        layout->addWidget(part);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));

        outside->setFocus();
        WindowRules::ReturnKeyboardTo(*part);
        QCOMPARE(QApplication::focusWidget(), edit);

        list->setFocus();
        outside->setFocus();
        WindowRules::ReturnKeyboardTo(*part);
        QCOMPARE(QApplication::focusWidget(), list);

        button->setFocus();
        outside->setFocus();
        WindowRules::ReturnKeyboardTo(*part);
        QCOMPARE(QApplication::focusWidget(), edit);
    }
};

QTEST_MAIN(TestKeyboardStart)
#include "tst_keyboardstart.moc"
