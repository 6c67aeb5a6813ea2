#include "core/MenuToolButton.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace MenuToolButton {

int WidthFor(const QToolButton &button)
{
    const int arrow = button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
    const int text = button.fontMetrics().horizontalAdvance(button.text());
    // The text stays centred: room for the arrow on both sides.
    return qMax(button.sizeHint().width(), text + 2 * arrow + 4);
}

void OpenAtClick(QToolBar &bar, QAction *menuAction)
{
    auto *button = qobject_cast<QToolButton *>(bar.widgetForAction(menuAction));
    if (!button)
        return;
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMinimumWidth(WidthFor(*button));
}

} // namespace MenuToolButton
