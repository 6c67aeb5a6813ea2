#pragma once
// One work record as an HTML page made from the template "kl-template.html".

#include "records/OutgoingPictures.h"

#include <QString>
#include <QVariantMap>

// Replaces the template's placeholders by the record's fields (KnowLedge column names): every
// value HTML-escaped except Answer, which is HTML already (its safe markup, with its local
// pictures read into the page as data addresses, those the user did not insert only with Carry),
// and Answer last so a placeholder written inside it stays as written.
QString WorkRecordHtmlPage(const QString &templateText, const QVariantMap &record,
                           OutgoingPictures::Others others = OutgoingPictures::Others::Carry);
