#pragma once
// The product window's CSV files: the import template, the export of the shown list and the
// import by caption. Files are GBK text. No widgets: the window answers the questions and shows
// the progress through ProductCsvImport's callbacks.

#include "records/CsvImportRun.h"
#include "records/ProductFields.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace ProductCsvText {
inline const QString TemplateFileName = QStringLiteral("导入模板文件.csv");
inline const QString SkipColumn = QStringLiteral("[-1-]");
} // namespace ProductCsvText

// The template's one line: the fifteen fixed captions, the fifteen custom captions and "备注",
// comma-separated, without a line end (31 captions).
QString ProductTemplateLine(const QStringList &customCaptions);

// The export: the titles, then one line per row, every cell quoted and formula-safe, lines
// separated by CR LF without one after the last; GBK bytes.
QByteArray ProductExportBytes(const QStringList &titles, const QList<QStringList> &rows);

class ProductCsvImport
{
public:
    // store gets the field names of ProductListFields and GroupId, UserId.
    using Callbacks = CsvImportCallbacks;

    // fields: the list's fields with the captions in force; the owner column is read from the
    // file only when ownerFromFile (the administrator), otherwise every product is the user's.
    ProductCsvImport(QList<ProductField> fields, int groupId, QString userId, bool ownerFromFile)
        : fields_(std::move(fields)), groupId_(groupId), userId_(std::move(userId)), ownerFromFile_(ownerFromFile)
    {
    }

    // Imports the text; the result to show ("导入完成", "导入未完成", "导入被中断", or
    // "导入未完成" with the reason when a value or the database refused a record).
    QString Run(const QString &text, const Callbacks &callbacks);
    int Stored() const { return stored_; }

private:
    // The record's values; the reason when a value does not fit its field.
    QString RecordValues(const QStringList &header, const QStringList &values, QVariantMap &out) const;

    QList<ProductField> fields_;
    int groupId_;
    QString userId_;
    bool ownerFromFile_;
    int stored_ = 0;
};
