#pragma once
// The description of a work record is HTML that anyone could have written (an imported file, a
// shared record). Before it goes into a page or a mail it keeps only markup that formats: no
// scripts, event attributes, frames, forms or script addresses. No widgets.

#include <QString>

QString SafeMarkup(const QString &html);
