/*
 * Escapes text only when Qt's own test would call it rich.
 */
#include "core/PlainToolTip.h"

#include <QTextDocument>

QString PlainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}
