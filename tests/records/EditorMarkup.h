#pragma once
// A description as the work-record editor stores it: formatted text, a link, a numbered list,
// a local picture inserted with 插入图片 and a table, read back as the body's inner HTML.

#include "email/HtmlDocument.h"
#include "email/KSEditX.h"

#include <QTextCursor>
#include <QTextList>

inline QString EditorMadeDescription(const QString &picturePath)
{
    TKSEditX editor;
    editor.setFontWeight(QFont::Bold);
    editor.setTextColor(Qt::red);
    editor.insertPlainText(QStringLiteral("粗体 & \"引号\" <尖括号>"));
    editor.setFontWeight(QFont::Normal);
    editor.setTextColor(Qt::black);
    editor.textCursor().insertBlock();
    editor.setAlignment(Qt::AlignHCenter);
    editor.SetLinkAddress(QStringLiteral("https://h.example/?a=1&b=2"));
    editor.textCursor().insertBlock();
    editor.textCursor().insertList(QTextListFormat::ListDecimal);
    editor.insertPlainText(QStringLiteral("第一条"));
    editor.textCursor().insertBlock();
    editor.InsertPictureFile(picturePath);
    QTextCursor cursor = editor.textCursor();
    cursor.insertBlock();
    HtmlDocument::InsertTable(cursor, *HtmlDocument::TableRequestFrom(
                                          {2, 2, QStringLiteral("75%"), QStringLiteral("border=1 cellPadding=1 cellSpacing=1 "),
                                           QString(), QStringLiteral("表格标题"), true}));
    cursor.insertText(QStringLiteral("格"));
    return HtmlDocument::BodyInnerHtml(*editor.DOM());
}
