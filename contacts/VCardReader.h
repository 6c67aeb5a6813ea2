#pragma once
// Contacts of a vCard file (3.0 or 4.0, what address books export) as rows of the contact table,
// mapped as the Outlook import mapped its contacts: the name is the family name followed by the
// given name, the first mobile number goes to 移动电话1 (a second one to 移动电话2), the work
// number, fax, organisation and department, title, e-mail, work address and postcode, web page,
// birthday, note and gender. Contacts with neither name nor mobile number are left out.

#include "contacts/ContactImport.h"

#include <QList>
#include <QString>

// Reads the text of a .vcf file.
QList<ContactRow> ReadVCards(const QString &text);
