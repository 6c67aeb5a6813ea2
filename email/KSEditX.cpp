/*
 * Turns numeric editor commands into edits of a QTextEdit document. ExecCommand picks the action,
 * asks through a dialog when a font, address or file is needed, and passes the answer to a helper
 * that edits through a text cursor; the overload with a parameter list handles tables alone.
 * Pictures take a separate path: the text document asks loadResource, which hands the request to
 * pictures_.
 */
#include "email/KSEditX.h"

#include "core/LocalPicture.h"
#include "email/HtmlDocument.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QTextBlock>
#include <QTextList>
#include <QUrl>

TKSEditX::TKSEditX(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // The QTextEdit base is constructed before pictures_, so document() already exists here.
    pictures_.Follow(document());
}

QString TKSEditX::DocumentHTML() const
{
    return toHtml();
}

void TKSEditX::SetDocumentHTML(const QString &html)
{
    setHtml(html);
}

QVariant TKSEditX::loadResource(int type, const QUrl &name)
{
    return pictures_.Load(type, name);
}

void TKSEditX::Align(Qt::Alignment alignment)
{
    setAlignment(alignment);
}

void TKSEditX::ChangeIndent(int step)
{
    QTextCursor cursor = textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    // Outdenting stops at the margin: indent 0 with step -1 gives max(0, -1) = 0.
    format.setIndent(std::max(0, format.indent() + step));
    cursor.setBlockFormat(format);
}

void TKSEditX::InsertPictureFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Noted before the insertion, because inserting the image can make the document ask
    // loadResource for it at once.
    LocalPicture::NoteChosenByUser(absolute);
    QTextImageFormat format;
    format.setName(QUrl::fromLocalFile(absolute).toString());
    textCursor().insertImage(format);
}

void TKSEditX::SetLinkAddress(const QString &address)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.insertText(address);
    // Without a selection the address itself becomes the link text. The insertion leaves the
    // cursor behind it, so a 20-character address is selected by moving 20 positions left with the
    // anchor kept.
    if (!cursor.hasSelection())
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(address.size()));
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(address);
    format.setFontUnderline(true);
    format.setForeground(QColor(Qt::blue));
    // Merging changes the four properties set above and keeps the rest of the text's format, such
    // as bold or font size.
    cursor.mergeCharFormat(format);
}

void TKSEditX::ExecCommand(int command, int)
{
    switch (command) {
    case Undo: undo(); break;
    case Redo: redo(); break;
    case Centre: Align(Qt::AlignHCenter); break;
    // AlignAbsolute keeps left as left in right-to-left paragraphs, where Qt would otherwise
    // mirror it.
    case AlignLeft: Align(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case AlignRight: Align(Qt::AlignRight | Qt::AlignAbsolute); break;
    case NumberedList: textCursor().createList(QTextListFormat::ListDecimal); break;
    case Indent: ChangeIndent(1); break;
    case Outdent: ChangeIndent(-1); break;
    case Font: {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, currentFont(), this);
        if (ok)
            setCurrentFont(font);
        break;
    }
    case SetLink: {
        bool ok = false;
        const QString address = QInputDialog::getText(this, QStringLiteral("超链接"), QStringLiteral("地址："),
                                                       QLineEdit::Normal, QStringLiteral("http://"), &ok);
        if (ok && !address.trimmed().isEmpty())
            SetLinkAddress(address.trimmed());
        break;
    }
    case InsertPicture: {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("插入图片"), QString(),
                                                          QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp)"));
        if (!path.isEmpty())
            InsertPictureFile(path);
        break;
    }
    default: break;
    }
}

bool TKSEditX::ExecCommand(int command, int, const QVariantList &parameter)
{
    // Any other command number is refused here without being passed to the two-argument overload,
    // which in turn ignores InsertTable.
    if (command != InsertTable)
        return false;
    const std::optional<HtmlDocument::TableRequest> request = HtmlDocument::TableRequestFrom(parameter);
    if (!request)
        return false;
    QTextCursor cursor = textCursor();
    HtmlDocument::InsertTable(cursor, *request);
    return true;
}
