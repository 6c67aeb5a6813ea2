#include "core/MenuToolButton.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace MenuToolButton {

namespace {

// The width the button needs: the text stays centred, with room for the arrow on both sides.
int WidthFor(const QToolButton &button)
{
    const int arrow = button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
    const int text = button.fontMetrics().horizontalAdvance(button.text());
    return qMax(button.sizeHint().width(), text + 2 * arrow + 4);
}

} // namespace

void OpenAtClick(QToolBar &bar, QAction *menuAction)
{
    auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(menuAction));
    if (!button)
        return;
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMinimumWidth(WidthFor(*button));
}

} // namespace MenuToolButton
