#pragma once
// Settings file whose section names, key names and values are stored as groups of decimal
// digits, so that server.dat and save.dat cannot be read or edited as plain text. Plain
// sections of the same file (ExportTemplate, DbGrid, ProduceDbGrid) go through TIniFile and
// are neither read nor disturbed here: a scrambled ASCII name is digits only.

#include "core/IniFile.h"

#include <QByteArray>

#include <optional>

class TIniFileRM : public TIniFile
{
public:
    // Part of the file format: files written with other constants cannot be read.
    static constexpr int NameConstant = 0x5A;
    static constexpr int ValueConstant = 0xA7;

    using TIniFile::TIniFile;

    // The raw text equal to the default is returned as it stands (absent key); a value that is
    // not in the scrambled form (edited by hand) also reads as the default.
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const override;
    void WriteString(const QString &section, const QString &key, const QString &value) override;

    static QByteArray ScrambleName(const QByteArray &name);
    static QByteArray ScrambleValue(const QByteArray &value);
    // Empty optional when the text is not a well-formed scrambled value.
    static std::optional<QByteArray> UnscrambleValue(const QByteArray &text);
};
