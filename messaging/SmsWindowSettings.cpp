/*
 * Maps the composer's options to keys of an ini file, which each call opens anew from the path it
 * is given. Read and Write share the key names, so a key renamed in one has to be renamed in the
 * other. The signature list goes its own way: Read fetches it through SmsSignatures, which stores
 * all lines as one comma text, and Write leaves it alone. Split widths lie in a second section
 * under a key the caller chooses.
 */
#include "messaging/SmsWindowSettings.h"

#include "core/BestEffortSettings.h"
#include "core/IniFileRM.h"
#include "core/Utils.h"

namespace {
const QString Section = QStringLiteral("SMSWindow");
const QString SignListKey = QStringLiteral("SignList");
} // namespace

SmsWindowSettings SmsWindowSettings::Read(const QString &file)
{
    const TIniFileRM ini(file);
    SmsWindowSettings settings;
    settings.open = ini.ReadBool(Section, QStringLiteral("Open"), false);
    settings.insertPageLabel = ini.ReadBool(Section, QStringLiteral("InsPageLabel"), false);
    settings.insertDate = ini.ReadBool(Section, QStringLiteral("InsDate"), false);
    settings.insertTime = ini.ReadBool(Section, QStringLiteral("InsTime"), false);
    settings.insertSign = ini.ReadBool(Section, QStringLiteral("InsSign"), false);
    settings.signList = SmsSignatures::Read(file);
    settings.signText = ini.ReadString(Section, QStringLiteral("SignText"), QString());
    // The preview is the one option that is on when its key is missing; the defaults here match
    // those of the struct, so an absent key reads like a fresh SmsWindowSettings.
    settings.preview = ini.ReadBool(Section, QStringLiteral("SMSPreview"), true);
    return settings;
}

void SmsWindowSettings::Write(const QString &file) const
{
    TIniFileRM ini(file);
    ini.WriteBool(Section, QStringLiteral("Open"), open);
    ini.WriteBool(Section, QStringLiteral("InsPageLabel"), insertPageLabel);
    ini.WriteBool(Section, QStringLiteral("InsDate"), insertDate);
    ini.WriteBool(Section, QStringLiteral("InsTime"), insertTime);
    ini.WriteBool(Section, QStringLiteral("InsSign"), insertSign);
    ini.WriteString(Section, QStringLiteral("SignText"), signText);
    ini.WriteBool(Section, QStringLiteral("SMSPreview"), preview);
}

namespace SmsSignatures {

QStringList Read(const QString &file)
{
    const QString text = TIniFileRM(file).ReadString(Section, SignListKey, QString());
    // An absent key and an empty value both give a list of no lines; Write keeps to this by
    // storing an empty text for an empty list.
    return text.isEmpty() ? QStringList() : FromCommaText(text);
}

void Write(const QString &file, const QStringList &lines)
{
    TIniFileRM(file).WriteString(Section, SignListKey, lines.isEmpty() ? QString() : ToCommaText(lines));
}

QStringList WithoutEmptyLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept;
}

} // namespace SmsSignatures

namespace SmsSplitSize {

int Read(const QString &file, const QString &key, int defaultWidth)
{
    return TIniFileRM(file).ReadInteger(QStringLiteral("SplitSize"), key, defaultWidth);
}

void Write(const QString &file, const QString &key, int width)
{
    // Written as a composer goes (its destructor): a width not kept is no reason to stop there.
    BestEffortSettings::Write([&] { TIniFileRM(file).WriteInteger(QStringLiteral("SplitSize"), key, width); });
}

} // namespace SmsSplitSize
