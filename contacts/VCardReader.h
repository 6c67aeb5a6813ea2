#pragma once
// Contacts of a vCard file (2.1, 3.0 or 4.0: what Outlook, phones and address books export) as
// rows of the contact table, mapped as the Outlook import mapped its contacts: the name is the
// family name followed by the given name, the first mobile number goes to 移动电话1 (a second one
// to 移动电话2) checked and in the form the CSV import takes them (ImportedMobileNumber), the work
// number, fax, organisation and department, title, e-mail, work address and postcode, web page,
// birthday, note and gender. Contacts with neither name nor mobile number are left out. A value
// that cannot be read (an unknown charset or encoding, bytes that are not what its line says) is
// left out and named, never kept as the text it would give; so is a card that the end of the file
// cuts short, and a mobile number the check refuses or that finds no column. A byte-order mark
// before the first card is no part of it.

#include "contacts/ContactImport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

struct VCardReading
{
    QList<ContactRow> rows;
    // One line per value or card left out: the contact, the field and why.
    QStringList unreadable;
    // One line per mobile number left out: the contact, the number as written and why.
    QStringList refusedNumbers;
};

// Reads the bytes of a .vcf file.
VCardReading ReadVCards(const QByteArray &bytes);
