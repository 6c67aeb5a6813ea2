/*
 * Writes the import template and the export, and turns CSV records back into field maps for
 * storing. Columns are matched by caption and not by position, so an imported file may order its
 * columns freely. Run hands RecordValues to RunCsvImport as the reader of one record; an empty
 * return means the record was read, other text is the reason it was refused.
 */
#include "records/ProductCsv.h"

#include "core/CommonSqlError.h"
#include "core/CsvCells.h"
#include "core/Gbk.h"
#include "records/ProductStore.h"

QString ProductTemplateLine(const QStringList &customCaptions)
{
    QStringList captions;
    for (const ProductField &field : ProductListFields(customCaptions)) {
        // The template leaves out the bar code and the owner.
        if (field.name != QLatin1String("UserId") && field.name != QLatin1String("Barcode"))
            captions << field.caption;
    }
    return captions.join(u',');
}

QByteArray ProductExportBytes(const QStringList &titles, const QList<QStringList> &rows)
{
    auto safeLine = [](const QStringList &cells) {
        QStringList safe;
        for (const QString &cell : cells)
            safe << CsvCells::FormulaSafe(cell);
        return CsvCells::QuotedLine(safe);
    };
    QStringList lines{safeLine(titles)};
    for (const QStringList &row : rows)
        lines << safeLine(row);
    return Gbk::EncodeWhole(lines.join(QStringLiteral("\r\n")));
}

QString ProductCsvImport::RecordValues(const QStringList &header, const QStringList &values, QVariantMap &out) const
{
    // Set before the columns are read, so that an owner column can replace it when ownerFromFile_
    // is true.
    out.insert(QStringLiteral("UserId"), userId_);
    for (qsizetype j = 0; j < header.size(); ++j) {
        const QString &caption = header.at(j);
        if (caption == ProductCsvText::SkipColumn)
            continue;
        // A caption that matches no field is skipped without refusing the record. If two columns
        // carry the same caption, the later one wins, because insert replaces the value.
        const ProductField *field = ProductFieldByCaption(fields_, caption);
        if (!field || (field->name == QLatin1String("UserId") && !ownerFromFile_))
            continue;
        // Indexed by the header's position: the record must hold at least as many values as there
        // are captions.
        const QString text = CsvCells::Plain(values.at(j));
        std::optional<QVariant> value = ProductFieldValue(*field, text);
        // A discount or points text that is no number counts as 0.
        if (!value && field->kind == ProductFieldKind::Number)
            value = QVariant(0.0);
        if (!value)
            return QStringLiteral("“%1”不是有效的%2：%3").arg(caption, field->kind == ProductFieldKind::Date
                                                                     ? QStringLiteral("日期")
                                                                     : QStringLiteral("数值"),
                                                          text);
        out.insert(field->name, *value);
    }
    out.insert(QStringLiteral("GroupId"), groupId_);
    return QString();
}

QString ProductCsvImport::Run(const QString &text, const Callbacks &callbacks)
{
    const CsvRecordReader read = [this](const QStringList &header, const QStringList &values, QVariantMap &out) {
        return RecordValues(header, values, out);
    };
    // stored_ is passed by address; Stored() returns that same member.
    return RunCsvImport(text, read, callbacks, &stored_);
}
