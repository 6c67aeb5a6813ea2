#pragma once
// The document model the HTML editor offers its callers, over a QTextDocument: the body's inner
// HTML and text, the background colour, the pictures with their sources, and tables. No widgets.

#include <QList>
#include <QString>
#include <QTextImageFormat>
#include <QVariantList>

#include <optional>

class QTextCursor;
class QTextDocument;

namespace HtmlDocument {

QString BodyInnerHtml(const QTextDocument &document);
// Replaces the body; the background colour stays.
void SetBodyInnerHtml(QTextDocument &document, const QString &html);
QString BodyInnerText(const QTextDocument &document);
// colour: six hexadecimal digits of red, green and blue ("FFFFFF").
void SetBackgroundColor(QTextDocument &document, const QString &colour);

struct Picture
{
    // Position of the picture's character in the document.
    int position = 0;
    QTextImageFormat format;
    QString Source() const { return format.name(); }
};

// Every picture, in document order.
QList<Picture> Pictures(const QTextDocument &document);
void SetPictureSource(QTextDocument &document, const Picture &picture, const QString &source);

// A table as the insert-table command takes it.
struct TableRequest
{
    int rows = 0;
    int columns = 0;
    // "75%" or a number of pixels, as typed.
    QString width;
    int border = 1;
    int cellPadding = 1;
    int cellSpacing = 1;
    QString caption;
};

// The largest table the editors insert: far beyond a mail's tables, and still inserted at once.
constexpr int MaxTableRows = 1000;
constexpr int MaxTableColumns = 100;
constexpr int MaxTableCells = 10000;
bool IsTableSizeAllowed(qint64 rows, qint64 columns);

// The command's seven values: rows, columns, width, table attributes ("border=1 cellPadding=1
// cellSpacing=1 "), cell attributes, caption, true. Nothing when the counts are not above 0 or
// the table is larger than allowed.
std::optional<TableRequest> TableRequestFrom(const QVariantList &values);
QVariantList TableCommandValues(const TableRequest &request);
// Inserts the table (its caption as a centred line above it) at the cursor.
void InsertTable(QTextCursor &cursor, const TableRequest &request);

} // namespace HtmlDocument
