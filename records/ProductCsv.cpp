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
    return Gbk::Encode(lines.join(QStringLiteral("\r\n")));
}

QString ProductCsvImport::RecordValues(const QStringList &header, const QStringList &values, QVariantMap &out) const
{
    out.insert(QStringLiteral("UserId"), userId_);
    for (qsizetype j = 0; j < header.size(); ++j) {
        const QString &caption = header.at(j);
        if (caption == ProductCsvText::SkipColumn)
            continue;
        const ProductField *field = ProductFieldByCaption(fields_, caption);
        if (!field || (field->name == QLatin1String("UserId") && !ownerFromFile_))
            continue;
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
    stored_ = 0;
    QList<QStringList> records = CsvCells::ReadRecords(text);
    if (records.isEmpty())
        return ProductCsvText::Done;
    QStringList header = records.first();
    for (QString &caption : header)
        caption = caption.trimmed();
    const int maximum = int(records.size());
    for (int i = 1; i < maximum; ++i) {
        const QStringList &values = records.at(i);
        const bool blankLine = values.size() == 1 && values.first().trimmed().isEmpty();
        if (!blankLine) {
            if (values.size() != header.size()) {
                if (!callbacks.askContinue())
                    return ProductCsvText::Unfinished;
            } else {
                QVariantMap product;
                const QString refusal = RecordValues(header, values, product);
                if (!refusal.isEmpty())
                    return ProductCsvText::Unfinished + QStringLiteral("\r\n原因：第%1行 ").arg(i + 1) + refusal;
                try {
                    callbacks.store(product);
                } catch (const SqlError &error) {
                    return ProductCsvText::Unfinished + QStringLiteral("\r\n原因：") + error.Text();
                }
                ++stored_;
            }
        }
        if (callbacks.progress(i + 1, maximum))
            return ProductCsvText::Interrupted;
    }
    return ProductCsvText::Done;
}
