/*
 * Reads and edits a QTextDocument in the terms of an HTML editor. Body HTML is cut out of what Qt
 * writes and comes back in through setHtml, while the background colour lives on the root frame. A
 * table travels as a list of command values: TableCommandValues packs a request, TableRequestFrom
 * unpacks and checks it, and InsertTable builds it at a cursor. Nothing is kept between calls; the
 * state is in the document passed in.
 */
#include "email/HtmlDocument.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace HtmlDocument {

namespace {

// Reads the digits after "name=", ignoring case: "cellPadding" in "border=1 cellPadding=2 " gives
// 2. A quoted value does not match and yields the fallback.
int AttributeValue(const QString &attributes, const QString &name, int fallback)
{
    const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral("\\s*=\\s*(\\d+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(attributes);
    return match.hasMatch() ? match.captured(1).toInt() : fallback;
}

// "75%" becomes a percentage and "300" a fixed width. Empty, non-numeric, zero or negative text
// gives the default length, which leaves the width to the table's content.
QTextLength WidthLength(const QString &width)
{
    QString text = width.trimmed();
    const bool percent = text.endsWith(u'%');
    if (percent)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value <= 0)
        return QTextLength();
    return QTextLength(percent ? QTextLength::PercentageLength : QTextLength::FixedLength, value);
}

} // namespace

QString BodyInnerHtml(const QTextDocument &document)
{
    const QString html = document.toHtml();
    // Searched without the closing ">" because the tag may carry attributes; the content starts
    // after the next ">".
    const qsizetype bodyStart = html.indexOf(QLatin1String("<body"));
    const qsizetype contentStart = bodyStart < 0 ? -1 : html.indexOf(u'>', bodyStart);
    const qsizetype contentEnd = html.lastIndexOf(QLatin1String("</body>"));
    // Without a complete body the whole text is returned rather than nothing.
    if (contentStart < 0 || contentEnd < contentStart)
        return html;
    return html.mid(contentStart + 1, contentEnd - contentStart - 1).trimmed();
}

void SetBodyInnerHtml(QTextDocument &document, const QString &html)
{
    // Must be read before setHtml, which sets up the root frame anew. Only the background is put
    // back; the other frame settings come from the new HTML.
    const QTextFrameFormat root = document.rootFrame()->frameFormat();
    document.setHtml(html);
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    // If no background was set before, one that the new HTML brings stays.
    if (root.hasProperty(QTextFormat::BackgroundBrush))
        format.setBackground(root.background());
    document.rootFrame()->setFrameFormat(format);
}

QString BodyInnerText(const QTextDocument &document)
{
    return document.toPlainText();
}

void SetBackgroundColor(QTextDocument &document, const QString &colour)
{
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    format.setBackground(QColor(u'#' + colour));
    document.rootFrame()->setFrameFormat(format);
}

QList<Picture> Pictures(const QTextDocument &document)
{
    QList<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            // An image is a character whose format is an image format, so walking the fragments of
            // every block finds them in order.
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            // Neighbouring pictures of one format share a fragment, one character each.
            for (int i = 0; i < fragment.length(); ++i)
                pictures << Picture{fragment.position() + i, fragment.charFormat().toImageFormat()};
        }
    }
    return pictures;
}

void SetPictureSource(QTextDocument &document, const Picture &picture, const QString &source)
{
    // Selects the picture's single character and replaces its format. The text keeps its length,
    // so positions of other pictures listed earlier stay valid.
    QTextCursor cursor(&document);
    cursor.setPosition(picture.position);
    cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat format = picture.format;
    format.setName(source);
    cursor.setCharFormat(format);
}

// The parameters are 64 bits wide so that large counts reach the comparison unharmed. Both maxima
// together are refused: 1000 rows of 100 columns make 100000 cells, while 100 by 100 is exactly
// the limit.
bool IsTableSizeAllowed(qint64 rows, qint64 columns)
{
    return rows >= 1 && columns >= 1 && rows <= MaxTableRows && columns <= MaxTableColumns
           && rows * columns <= MaxTableCells;
}

std::optional<TableRequest> TableRequestFrom(const QVariantList &values)
{
    // The caption at index 5 is the last value read, so six suffice; the cell attributes at index
    // 4 are ignored.
    if (values.size() < 6)
        return std::nullopt;
    bool rowsOk = false;
    bool columnsOk = false;
    TableRequest request;
    request.rows = values[0].toInt(&rowsOk);
    request.columns = values[1].toInt(&columnsOk);
    if (!rowsOk || !columnsOk || !IsTableSizeAllowed(request.rows, request.columns))
        return std::nullopt;
    request.width = values[2].toString();
    const QString attributes = values[3].toString();
    request.border = AttributeValue(attributes, QStringLiteral("border"), 1);
    request.cellPadding = AttributeValue(attributes, QStringLiteral("cellPadding"), 1);
    request.cellSpacing = AttributeValue(attributes, QStringLiteral("cellSpacing"), 1);
    request.caption = values[5].toString();
    return request;
}

// The order must match the indexes that TableRequestFrom reads, and the attribute names those it
// searches for.
QVariantList TableCommandValues(const TableRequest &request)
{
    return {request.rows,
            request.columns,
            request.width,
            QStringLiteral("border=%1 cellPadding=%2 cellSpacing=%3 ")
                .arg(request.border)
                .arg(request.cellPadding)
                .arg(request.cellSpacing),
            QString(),
            request.caption,
            true};
}

void InsertTable(QTextCursor &cursor, const TableRequest &request)
{
    // The edit block makes caption and table a single step for undo.
    cursor.beginEditBlock();
    if (!request.caption.isEmpty()) {
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        // A new paragraph, so that the text before the cursor keeps its own alignment.
        cursor.insertBlock(centred);
        cursor.insertText(request.caption);
    }
    QTextTableFormat format;
    format.setBorder(request.border);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(request.cellPadding);
    format.setCellSpacing(request.cellSpacing);
    format.setWidth(WidthLength(request.width));
    cursor.insertTable(request.rows, request.columns, format);
    cursor.endEditBlock();
}

} // namespace HtmlDocument
