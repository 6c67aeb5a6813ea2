#include "core/IniFileRM.h"

#include "core/Gbk.h"

#include <QRandomGenerator>

namespace {

// One byte as a four-character group: the byte read as signed 8-bit, widened and combined
// with the constant; "0042" for a result of 0 or more, "-042" for a negative one.
void AppendDigitGroup(QByteArray &out, char byte, int constant)
{
    const int v = static_cast<int>(static_cast<signed char>(byte)) ^ constant;
    if (v >= 0)
        out += QByteArray::number(v).rightJustified(4, '0');
    else
        out += '-' + QByteArray::number(-v).rightJustified(3, '0');
}

bool IsDigits(const QByteArray &text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return !text.isEmpty();
}

} // namespace

QByteArray TIniFileRM::ScrambleName(const QByteArray &name)
{
    QByteArray out;
    out.reserve(name.size() * 4);
    for (char c : name)
        AppendDigitGroup(out, c, NameConstant);
    return out;
}

QByteArray TIniFileRM::ScrambleValue(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size() * 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        AppendDigitGroup(out, value[i], ValueConstant);
        if (i + 1 < value.size())
            out += QByteArray::number(QRandomGenerator::global()->bounded(1000, 9999));
    }
    return out;
}

std::optional<QByteArray> TIniFileRM::UnscrambleValue(const QByteArray &text)
{
    if (text.isEmpty())
        return QByteArray();
    if (text.size() % 8 != 4)
        return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 8 + 1);
    for (qsizetype pos = 0; pos < text.size(); pos += 8) {
        const QByteArray group = text.mid(pos, 4);
        const bool wellFormed = group.startsWith('-') ? IsDigits(group.mid(1)) : IsDigits(group);
        if (!wellFormed)
            return std::nullopt;
        if (pos + 4 < text.size() && !IsDigits(text.mid(pos + 4, 4)))
            return std::nullopt;
        out += static_cast<char>((group.toInt() ^ ValueConstant) & 0xFF);
    }
    return out;
}

QString TIniFileRM::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString raw = TIniFile::ReadString(Gbk::Decode(ScrambleName(Gbk::Encode(section))),
                                             Gbk::Decode(ScrambleName(Gbk::Encode(key))), defaultValue);
    if (raw == defaultValue)
        return raw;
    const auto bytes = UnscrambleValue(raw.toLatin1());
    return bytes ? Gbk::Decode(*bytes) : defaultValue;
}

void TIniFileRM::WriteString(const QString &section, const QString &key, const QString &value)
{
    TIniFile::WriteString(Gbk::Decode(ScrambleName(Gbk::Encode(section))),
                          Gbk::Decode(ScrambleName(Gbk::Encode(key))), Gbk::Decode(ScrambleValue(Gbk::Encode(value))));
}
