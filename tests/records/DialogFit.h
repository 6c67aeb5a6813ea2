#pragma once
// A record editor on a 1366×768 screen: sized as it sizes itself there, every control of every
// page lies inside the window (scrolled into view where its page scrolls) and is what a click at
// its centre reaches.

#include "core/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

inline const QRect SmallScreen(0, 0, 1366, 768);

inline QString ControlName(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return QString::fromLatin1(control->metaObject()->className()) + u'#' + control->objectName();
}

// The controls that cannot be reached, each with why; empty when all can.
inline QStringList UnreachableControls(QDialog &dialog, QTabWidget &pages)
{
    QStringList problems;
    const QSize wanted = dialog.property(WantedSizeProperty).toSize();
    const QSize fitted = FittedDialogSize(wanted.isValid() ? wanted : dialog.sizeHint(), SmallScreen);
    if (dialog.minimumSizeHint().height() > fitted.height() || dialog.minimumSizeHint().width() > fitted.width())
        problems << QStringLiteral("needs at least %1x%2").arg(dialog.minimumSizeHint().width()).arg(dialog.minimumSizeHint().height());
    dialog.resize(fitted);
    dialog.show();
    const auto check = [&](QWidget *control) {
        if (!(qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
              || qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSpinBox *>(control)
              || qobject_cast<QPlainTextEdit *>(control))
            || !control->isVisibleTo(&dialog))
            return;
        for (QWidget *up = control->parentWidget(); up && up != &dialog; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                // The whole box in view (ensureWidgetVisible would show only a memo's cursor line).
                QScrollBar *bar = scroll->verticalScrollBar();
                const int top = control->mapTo(scroll->widget(), QPoint(0, 0)).y();
                const int bottom = top + control->height();
                if (bottom > bar->value() + scroll->viewport()->height())
                    bar->setValue(bottom - scroll->viewport()->height());
                if (top < bar->value())
                    bar->setValue(top);
                QCoreApplication::processEvents();
                break;
            }
        }
        const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        if (!dialog.rect().contains(place)) {
            problems << ControlName(control) + QStringLiteral(" outside");
            return;
        }
        const QWidget *hit = dialog.childAt(place.center());
        if (hit != control && !control->isAncestorOf(hit))
            problems << ControlName(control) + QStringLiteral(" covered");
    };
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QWidget *control : pages.widget(page)->findChildren<QWidget *>())
            check(control);
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        check(button);
    pages.setCurrentIndex(0);
    return problems;
}
