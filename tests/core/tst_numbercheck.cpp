/*
 * Checks the rules for phone, fax and mobile numbers and e-mail addresses, and the steps that
 * bring a typed or received number into a form those rules take. A typed text goes through
 * TypedNumberForm, which keeps it if its check holds and otherwise falls back on the form
 * MobileNumberForm gives. A received number is instead spread into a fixed count of spellings, to
 * be matched against stored text in SQL. The digit filter is tested as a plain function and on an
 * edit box, and the number class both in C++ and as an SQL statement on an in-memory SQLite
 * database.
 */
#include "core/DigitKeyEventFilter.h"
#include "core/NumberCheck.h"

#include <QDialog>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

class TestNumberCheck : public QObject
{
    Q_OBJECT

    static void AddCheckColumns()
    {
        // Shared by the data slots of the four yes/no checks. QFETCH finds columns by name and
        // type, so a change here must be made in those test slots too.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
    }

private slots:
    void isMobileNumber_data()
    {
        AddCheckColumns();
        // An empty text passes here, while the phone, fax and e-mail checks refuse it. A caller
        // that needs a number must test for empty itself.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("five-digit service number") << "10086" << true;
        QTest::newRow("six digits starting with 2") << "200000" << true;
        // One digit more than the row above: the free choice of first digit ends after six digits.
        // From seven on, the number must start with 1 and have 11 digits, or start with 0 and have
        // 7 to 12.
        QTest::newRow("seven digits starting with 2") << "2000000" << false;
        QTest::newRow("11 digits starting with 1") << "13912345678" << true;
        QTest::newRow("12 digits starting with 1") << "139123456789" << false;
        QTest::newRow("10 digits starting with 1") << "1391234567" << false;
        QTest::newRow("7 digits starting with 0") << "0101234" << true;
        QTest::newRow("12 digits starting with 0") << "010123456789" << true;
        QTest::newRow("13 digits starting with 0") << "0101234567890" << false;
        // The length and the first digit are right here, so the blank alone causes the refusal.
        QTest::newRow("11 characters with a blank") << "1391234 678" << false;
        QTest::newRow("11 characters with a dash") << "1391234-678" << false;
        QTest::newRow("short with a letter") << "12a" << false;
        // Each Chinese character counts two bytes, none of them digits.
        QTest::newRow("chinese") << "中文" << false;
    }
    void isMobileNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsMobileNumber(text), valid);
    }

    // Every digit kept, and the result one the mobile check takes (or refuses, for numbers of
    // other countries and texts that are no number).
    void mobileNumberForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as the checks take it") << "13912345678" << "13912345678" << true;
        QTest::newRow("blanks of a phone") << "+86 139 1234 5678" << "13912345678" << true;
        QTest::newRow("dashes of a tel: URI") << "+86-139-0000-0002" << "13900000002" << true;
        QTest::newRow("plus without blanks") << "+8613912340000" << "13912340000" << true;
        QTest::newRow("0086 with blanks") << "0086 139 1234 0000" << "13912340000" << true;
        QTest::newRow("national, grouped") << "139-1234-5678" << "13912345678" << true;
        // Behind the country prefix the area code stands without its 0, so the 0 is put back: 10
        // 8888 7777 becomes 01088887777. The next row already has it and must not get a second
        // one.
        QTest::newRow("a fixed line gets its 0 back") << "+86 10 8888 7777" << "01088887777" << true;
        QTest::newRow("a fixed line written with its 0") << "+86 010 8888 7777" << "01088887777" << true;
        QTest::newRow("Shanghai's fixed line") << "+86 21 6888 7777" << "02168887777" << true;
        // Nine digits are left after the prefix. Treated as a fixed line they would become
        // 0139123456, ten digits starting with 0, a length the check takes. Keeping the prefix
        // makes the check refuse the number.
        QTest::newRow("a mobile cut short") << "+86 139 1234 56" << "+86139123456" << false;
        QTest::newRow("a TAB and a no-break space") << "139\t1234\u00A05678" << "13912345678" << true;
        QTest::newRow("another country keeps its prefix") << "+1 415 555 0100" << "+14155550100" << false;
        // Blanks go even when no valid form comes out, but the letters stay, so the check can
        // refuse the text instead of a shortened number being dialled.
        QTest::newRow("an extension is no number") << "+86 139 1234 5678 ext 12" << "+8613912345678ext12" << false;
        QTest::newRow("the prefix alone") << "+86" << "+86" << false;
        QTest::newRow("empty") << "" << "" << true;
        QTest::newRow("brackets round the prefix") << "(+86) 139 1234 5678" << "13912345678" << true;
        QTest::newRow("brackets round the network") << "+86 (139) 1234 5678" << "13912345678" << true;
        QTest::newRow("brackets round an area code") << "(010) 8888-7777" << "01088887777" << true;
        QTest::newRow("full-width brackets") << "+86（139）1234 5678" << "13912345678" << true;
        // Removing the brackets together with their content would lose the 0; just the bracket
        // characters go.
        QTest::newRow("a trunk 0 in brackets keeps its digit") << "+86 (0)10 8888 7777" << "01088887777" << true;
        // A bare 86 is dropped when an 11-digit mobile number follows: 13 digits in all, the third
        // of them a 1. The rows below each miss one of these conditions and keep their 86.
        QTest::newRow("86 before a mobile, as exchanges pass it") << "8613800138002" << "13800138002" << true;
        QTest::newRow("86 before a mobile, with blanks") << "86 138 0013 8002" << "13800138002" << true;
        QTest::newRow("86 before a short number stays") << "8695555" << "8695555" << false;
        // The ten digits after the 86 are no mobile number, so the text stays as it is, 12 digits
        // starting with 8, and is refused.
        QTest::newRow("86 before a fixed line stays") << "861088887777" << "861088887777" << false;
        QTest::newRow("86 leading a 13-digit number that is no mobile") << "8623800138002" << "8623800138002" << false;
    }
    void mobileNumberForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, form);
        QFETCH(bool, valid);
        QCOMPARE(MobileNumberForm(text), form);
        // The form is checked again because it is not valid by itself: an unknown shape comes back
        // with its blanks removed, for the check to refuse.
        QCOMPARE(IsMobileNumber(MobileNumberForm(text)), valid);
    }

    // What a composer takes from what was typed: the typed text when its check holds, else the
    // mobile form, which the same check then judges.
    void typedNumberForm_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("valid");
        // These values index the array of checks in typedNumberForm(), so both must keep the same
        // order.
        enum { Mobile, Phone, Fax };
        QTest::newRow("SMS, as the check takes it") << int(Mobile) << "13912345678" << "13912345678" << true;
        QTest::newRow("SMS, +86 and brackets") << int(Mobile) << "+86 (139) 1234 5678" << "13912345678" << true;
        QTest::newRow("SMS, 0086 and dashes") << int(Mobile) << "0086-139-1234-5678" << "13912345678" << true;
        QTest::newRow("SMS, a service number") << int(Mobile) << "10086" << "10086" << true;
        QTest::newRow("SMS, another country") << int(Mobile) << "+852 9123 4567" << "+85291234567" << false;
        QTest::newRow("voice, +86 mobile") << int(Phone) << "+86 139 1234 5678" << "13912345678" << true;
        // The text passes IsPhoneNumber as typed and is therefore left alone. Taking the mobile
        // form first would strip the dash and run number and extension together into 16 digits.
        QTest::newRow("voice, an extension's dash stays") << int(Phone) << "010123456789-1234" << "010123456789-1234"
                                                          << true;
        QTest::newRow("voice, area code in brackets") << int(Phone) << "(010) 8888 7777" << "01088887777" << true;
        QTest::newRow("fax, +86 fixed line") << int(Fax) << "+86 10 8888 7777" << "01088887777" << true;
        // Here the dash is the fourth character, where the check does not allow one, so the text
        // falls back on the form without dashes.
        QTest::newRow("fax, area code and dash") << int(Fax) << "010-88887777" << "01088887777" << true;
        // The form comes out as a proper mobile number, but the fax check refuses 11 digits
        // starting with 1. Changing the form does not get round the check.
        QTest::newRow("fax, a mobile stays refused") << int(Fax) << "+86 139 1234 5678" << "13912345678" << false;
    }
    void typedNumberForm()
    {
        QFETCH(int, check);
        QFETCH(QString, text);
        QFETCH(QString, form);
        QFETCH(bool, valid);
        bool (*const checks[])(const QString &) = {IsMobileNumber, IsPhoneNumber, IsFaxNumber};
        QCOMPARE(TypedNumberForm(text, checks[check]), form);
        QCOMPARE(checks[check](TypedNumberForm(text, checks[check])), valid);
    }
    void typedNumberListForm()
    {
        // The list is split at commas and each entry is formed on its own. The short 12 stays in
        // the list, just without its blank.
        QCOMPARE(TypedNumberListForm(QStringLiteral("+86 10 8888 7777,010-88886666, 12"), IsFaxNumber),
                 QStringLiteral("01088887777,01088886666,12"));
        QCOMPARE(TypedNumberListForm(QString(), IsFaxNumber), QString());
    }

    // A received number and a stored one are the same line when one of the received number's
    // spellings equals the stored text.
    void numberSpellings_data()
    {
        // The columns are not interchangeable: spellings are made from the received number, and
        // the stored text is looked for among them as it stands.
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("same");
        QTest::newRow("+86 to national") << "+8613912345678" << "13912345678" << true;
        QTest::newRow("0086 to national") << "008613912345678" << "13912345678" << true;
        QTest::newRow("86 to national") << "8613800138002" << "13800138002" << true;
        QTest::newRow("national to +86") << "13912345678" << "+8613912345678" << true;
        QTest::newRow("national to 0086") << "13912345678" << "008613912345678" << true;
        QTest::newRow("national to 86") << "13912345678" << "8613912345678" << true;
        QTest::newRow("+86 to 0086") << "+8613912345678" << "008613912345678" << true;
        QTest::newRow("as received") << "+852 9123 4567" << "+852 9123 4567" << true;
        // The national spelling of a fixed line needs its 0 back after +86, and the next row drops
        // that 0 again before adding the prefix.
        QTest::newRow("fixed line, +86 to national") << "+861088887777" << "01088887777" << true;
        QTest::newRow("fixed line, national to +86") << "01088887777" << "+861088887777" << true;
        QTest::newRow("fixed line, national to 86") << "057188887777" << "8657188887777" << true;
        QTest::newRow("fixed line, 86 to national") << "861088887777" << "01088887777" << true;
        QTest::newRow("fixed line, 86 to +86") << "861088887777" << "+861088887777" << true;
        // Numbers without an area code or mobile form get no country prefix, or 95555 would match
        // a different stored number, 8695555.
        QTest::newRow("a service number gets no prefix") << "95555" << "8695555" << false;
        QTest::newRow("a local number gets no prefix") << "88887777" << "+8688887777" << false;
        QTest::newRow("another mobile") << "+8613912345678" << "13912345679" << false;
        // +852 is not cut off, so a number from another country cannot match a local one that ends
        // in the same digits.
        QTest::newRow("another country's mobile") << "+85291234567" << "91234567" << false;
    }
    void numberSpellings()
    {
        QFETCH(QString, received);
        QFETCH(QString, stored);
        QFETCH(bool, same);
        const QStringList spellings = NumberSpellings(received);
        // The count is fixed whatever the number, because the SQL condition has one placeholder
        // for each spelling and its text does not depend on the number.
        QCOMPARE(spellings.size(), NumberSpellingCount);
        QCOMPARE(spellings.first(), received);
        QCOMPARE(spellings.contains(stored), same);
    }
    void numberSpellingsCondition()
    {
        // Five placeholders per column, one for each spelling. The columns are joined with or
        // inside one pair of brackets, so the condition can be combined with others by and.
        QCOMPARE(NumberSpellingsCondition({QStringLiteral("移动电话1"), QStringLiteral("移动电话2")}),
                 QStringLiteral("(移动电话1 in (?,?,?,?,?) or 移动电话2 in (?,?,?,?,?))"));
        const QVariantList values = NumberSpellingValues(QStringLiteral("+8613912345678"), 2);
        QCOMPARE(values.size(), 2 * NumberSpellingCount);
        // The placeholders are bound by position, so the whole list is repeated for the second
        // column: values 0 to 4 belong to the first, 5 to 9 to the second.
        QCOMPARE(values.mid(NumberSpellingCount), values.mid(0, NumberSpellingCount));
    }

    void isPhoneNumber_data()
    {
        AddCheckColumns();
        QTest::newRow("empty") << "" << false;
        QTest::newRow("10 digits starting with 0") << "0101234567" << true;
        QTest::newRow("9 digits starting with 0") << "010123456" << false;
        QTest::newRow("12 digits starting with 0") << "010123456789" << true;
        QTest::newRow("13 digits starting with 0 without dash") << "0101234567890" << false;
        // 12 digits, the dash and 4 more make 17 characters. The 13-digit row above fails for lack
        // of a dash, not for its length as a text.
        QTest::newRow("12 digits, dash, 4-digit extension") << "010123456789-1234" << true;
        // Positions count from 1: ten digits put the dash at 11. It may stand at 11 to 13, as this
        // row and the three after it show at both ends.
        QTest::newRow("dash at 11") << "0101234567-12" << true;
        // A dash with nothing after it is accepted; the check does not ask for an extension.
        QTest::newRow("dash at 13") << "010123456789-" << true;
        QTest::newRow("dash at 10") << "010123456-12" << false;
        QTest::newRow("dash at 14") << "0101234567890-1" << false;
        QTest::newRow("two dashes") << "0101234567-1-2" << false;
        // The dash is at 13 and so in range; it is the total of 12 + 1 + 6 = 19 characters that is
        // too long.
        QTest::newRow("19 characters") << "010123456789-123456" << false;
        QTest::newRow("ten digits starting with 1 then dash") << "1391234567-" << true;
        QTest::newRow("11 digits starting with 1") << "13912345678" << true;
        QTest::newRow("12 digits starting with 1") << "139123456789" << false;
        QTest::newRow("starting with 2") << "2101234567" << false;
        QTest::newRow("letter") << "0101234a67" << false;
    }
    void isPhoneNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsPhoneNumber(text), valid);
    }

    void isFaxNumber_data()
    {
        AddCheckColumns();
        QTest::newRow("empty") << "" << false;
        // The difference from IsPhoneNumber, which accepts this same number: a mobile cannot be a
        // fax number here.
        QTest::newRow("11 digits starting with 1") << "13912345678" << false;
        QTest::newRow("11 digits starting with 0") << "03912345678" << true;
        QTest::newRow("10 digits starting with 0") << "0101234567" << true;
        QTest::newRow("extension") << "010123456789-1234" << true;
        QTest::newRow("13 digits") << "0101234567890" << false;
    }
    void isFaxNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsFaxNumber(text), valid);
    }

    void isEmailAddress_data()
    {
        AddCheckColumns();
        QTest::newRow("plain") << "li@example.com" << true;
        // The check is loose on purpose of form: it wants an @ with text on both sides and no
        // blanks or control characters. A domain without a dot and a second @ both pass.
        QTest::newRow("no dot") << "li@example" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at") << "example.com" << false;
        QTest::newRow("at first") << "@example.com" << false;
        QTest::newRow("at last") << "li@" << false;
        QTest::newRow("blank") << "li wei@example.com" << false;
        QTest::newRow("two at") << "li@wei@example.com" << true;
        // A line break is refused at the end as well as inside, so an accepted address always fits
        // on one line.
        QTest::newRow("line feed") << "li@example.com\nDATA" << false;
        QTest::newRow("carriage return") << "li@example.com\r" << false;
        QTest::newRow("tab") << "li@exam\tple.com" << false;
        // Appended as a QChar, because a NUL inside a plain char literal would end the text there
        // and the row would test the bare address.
        QTest::newRow("nul") << QString(QStringLiteral("li@example.com") + QChar(0)) << false;
        QTest::newRow("delete") << "li@example.com\x7f" << false;
        QTest::newRow("next line") << QString(QStringLiteral("li@example.com") + QChar(0x85)) << false;
        // U+2028 is a separator and not a control character, so a test for control characters
        // alone would let it through.
        QTest::newRow("line separator") << QString(QStringLiteral("li@example.com") + QChar(0x2028)) << false;
        QTest::newRow("chinese") << "李伟@例子.中国" << true;
    }
    void isEmailAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsEmailAddress(text), valid);
    }

    void digitKeyFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("passes");
        QTest::newRow("0") << int('0') << true;
        QTest::newRow("9") << int('9') << true;
        QTest::newRow("backspace") << 8 << true;
        // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, X is
        // 24. Copy, paste and cut pass, while Ctrl+A, which is 1, does not.
        QTest::newRow("ctrl+c") << 3 << true;
        QTest::newRow("ctrl+v") << 22 << true;
        QTest::newRow("ctrl+x") << 24 << true;
        QTest::newRow("line feed") << 10 << true;
        QTest::newRow("enter") << 13 << false;
        QTest::newRow("escape") << 27 << false;
        QTest::newRow("ctrl+a") << 1 << false;
        QTest::newRow("letter") << int('a') << false;
        QTest::newRow("dash") << int('-') << false;
        // Unicode counts this character as a digit, so QChar::isDigit() would take it; the filter
        // accepts just the ASCII ones.
        QTest::newRow("fullwidth digit") << 0xFF11 << false;
    }
    void digitKeyFilter()
    {
        QFETCH(int, key);
        QFETCH(bool, passes);
        QChar character{char16_t(key)};
        DigitKeyFilter(nullptr, character);
        // The filter works on its argument: a refused key is overwritten with character 0, and an
        // accepted one is left unchanged.
        QCOMPARE(character, passes ? QChar(char16_t(key)) : QChar(0));
    }

    // In an edit box: letters never arrive, digits do, and Enter still reaches the dialog.
    void digitKeyEventFilterOnEdit()
    {
        QDialog dialog;
        auto *edit = new QLineEdit(&dialog);
        new QVBoxLayout(&dialog);
        dialog.layout()->addWidget(edit);
        // The plain filter refuses Escape and Enter, so the event filter has to treat such keys
        // differently for the dialog to get them.
        DigitKeyEventFilter::InstallOn(edit);
        dialog.show();
        QTest::keyClicks(edit, QStringLiteral("1a2-3"));
        QCOMPARE(edit->text(), QStringLiteral("123"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A dialog's result starts at 0, which is also Rejected, so it is the closed window that
        // shows Escape arrived.
        QVERIFY(!dialog.isVisible());
    }

    void numberTypeOf_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("numberClass");
        QTest::addColumn<bool>("looksUp");
        // Class 5 stands for both an empty number and an unknown prefix, but just the unknown
        // prefix costs a lookup.
        QTest::newRow("empty") << "" << 5 << false;
        QTest::newRow("five digits") << "10086" << 4 << false;
        // Length is tested before the prefix, so a number of six digits is class 4 without a
        // lookup.
        QTest::newRow("six digits") << "123456" << 4 << false;
        QTest::newRow("11 digits starting with 0") << "01012345678" << 3 << false;
        QTest::newRow("known prefix") << "13912345678" << 1 << true;
        QTest::newRow("second known prefix") << "13312345678" << 2 << true;
        QTest::newRow("unknown prefix") << "19912345678" << 5 << true;
    }
    void numberTypeOf()
    {
        QFETCH(QString, number);
        QFETCH(int, numberClass);
        QFETCH(bool, looksUp);
        // Prefixes are three digits long: 13912345678 is looked up as 139 and gives class 1.
        const QList<NumTypeDefRow> rows{{QStringLiteral("139"), 1}, {QStringLiteral("133"), 2}};
        QCOMPARE(NumberTypeOf(number, rows), numberClass);
        int lookUps = 0;
        // The second overload gets its classes from a function, so a caller can query a database.
        // Returning nullopt means the prefix is not known and leads to class 5.
        const int viaLookUp = NumberTypeOf(number, [&](const QString &prefix) -> std::optional<int> {
            ++lookUps;
            for (const NumTypeDefRow &row : rows)
                if (row.prefix == prefix)
                    return row.classId;
            return std::nullopt;
        });
        QCOMPARE(viaLookUp, numberClass);
        // Numbers decided by their length or leading 0 must not trigger a lookup, and the others
        // must make do with one.
        QCOMPARE(lookUps, looksUp ? 1 : 0);
    }

    // The statement runs on SQLite as it stands; the lookup statement finds a prefix's class.
    void reclassifyNumbersOnSqlite()
    {
        {
            // The inner block makes the connection and its queries go out of scope before
            // removeDatabase(), which must not be called while they are still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reclassify"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("create table addrbook (编号 integer primary key, 移动电话1 text, 号码类型编号 int, userId text)"));
            QVERIFY(q.exec("create table NumTypeDef (号码前缀 text, 分类编号 int)"));
            // A prefix without a class gives its contacts none.
            QVERIFY(q.exec("insert into NumTypeDef values ('139', 1), ('133', 2), ('188', NULL)"));
            // The starting class 9 is one the statement does not produce, so a row it missed
            // stands out. Contact 11 starts with NULL, which an ordinary <> comparison would never
            // find different, and contact 12 belongs to another user.
            QVERIFY(q.exec("insert into addrbook values (1,'13912345678',9,'li'), (2,'13312345678',9,'li'),"
                           " (3,'19912345678',9,'li'), (4,'',9,'li'), (5,'10086',9,'li'), (6,'01012345678',9,'li'),"
                           " (7,'123456',9,'li'), (8,'1234567',9,'li'), (9,NULL,9,'li'), (10,'18812345678',9,'li'),"
                           " (11,'13312345678',NULL,'li'), (12,'13912345678',9,'wang')"));
            QSqlQuery update(db);
            QVERIFY2(update.prepare(ReclassifyNumbersSql()), qPrintable(update.lastError().text()));
            update.bindValue(QStringLiteral(":userId"), QStringLiteral("li"));
            QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
            QSqlQuery rows(db);
            QVERIFY(rows.exec("select 号码类型编号 from addrbook order by 编号"));
            QStringList classes;
            while (rows.next())
                classes << (rows.value(0).isNull() ? QStringLiteral("null") : rows.value(0).toString());
            // In order of contact number. Unknown prefixes, the empty text and NULL give 0 here,
            // where NumberTypeOf gives 5 for an unknown or empty number. Contact 10 becomes null
            // because 188 has no class, and contact 12 keeps its 9 because the update is limited
            // to li.
            QCOMPARE(classes, (QStringList{"1", "2", "0", "0", "4", "3", "4", "0", "0", "null", "2", "9"}));
            // A second run finds every class right and writes no row.
            QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
            // Contact 10 is part of this too: its class is null before and after, and null against
            // null must count as no change.
            QCOMPARE(update.numRowsAffected(), 0);

            QSqlQuery lookUp(db);
            QVERIFY(lookUp.prepare(NumberTypeLookupSql()));
            lookUp.bindValue(QStringLiteral(":prefix"), QStringLiteral("133"));
            // exec() leaves the query before its first row, so next() is needed before the value
            // can be read, and it also shows that a row was found.
            QVERIFY(lookUp.exec() && lookUp.next());
            QCOMPARE(lookUp.value(0).toInt(), 2);
        }
        // Frees the connection name, which is global to the application.
        QSqlDatabase::removeDatabase(QStringLiteral("reclassify"));
    }
};

QTEST_MAIN(TestNumberCheck)
#include "tst_numbercheck.moc"
