// The contact list's "转移/复制到分组" button: its text stays clear of the menu's arrow that the
// style draws inside the button.

#include "ContactListFixture.h"

#include "contacts/AddrBookForm.h"

#include <QImage>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

class TestGroupMenuButton : public QObject
{
    Q_OBJECT

private slots:
    void textClearOfTheArrow()
    {
        ContactListFixture fixture;
        TAddrBookForm form(nullptr);
        form.resize(1366, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *button = qobject_cast<QToolButton *>(form.ToolBar->widgetForAction(form.dxBarSubItem1));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("转移/复制到分组"));
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        // From the right: the arrow's ink, then blank columns, then the text's ink.
        const QImage image = button->grab().toImage();
        const auto inked = [&image](int x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
            }
            return false;
        };
        int x = image.width() - 1;
        while (x >= 0 && !inked(x))
            --x;
        while (x >= 0 && inked(x))
            --x;
        int gap = 0;
        for (; x >= 0 && !inked(x); --x)
            ++gap;
        QVERIFY2(x >= 0, "the text is drawn");
        QVERIFY2(gap >= 6, qPrintable(QStringLiteral("%1 blank columns between the text and the arrow").arg(gap)));
    }
};

QTEST_MAIN(TestGroupMenuButton)
#include "tst_groupmenubutton.moc"
