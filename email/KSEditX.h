#pragma once
// The HTML editor of the mail composer, the mail send log and the work records: an editable HTML
// document with the members and command numbers its callers use.

#include "core/DocumentPictures.h"

#include <QTextEdit>
#include <QVariantList>

class TKSEditX : public QTextEdit
{
    Q_OBJECT
public:
    enum Command {
        Undo = 43,
        Redo = 29,
        Centre = 57,
        AlignLeft = 59,
        AlignRight = 60,
        Font = 90,
        SetLink = 2124,
        InsertPicture = 2168,
        NumberedList = 2184,
        Indent = 2186,
        Outdent = 2187,
        InsertTable = 2200,
    };

    explicit TKSEditX(QWidget *parent = nullptr);

    // The whole document as HTML; writing replaces it.
    QString DocumentHTML() const;
    void SetDocumentHTML(const QString &html);
    // The live document (body HTML and text, background, pictures: see HtmlDocument.h).
    QTextDocument *DOM() const { return document(); }

    // Runs a command on the selection or the caret; the commands that need input ask for it.
    void ExecCommand(int command, int option = 0);
    // InsertTable with its seven values (HtmlDocument::TableRequestFrom); false when they are
    // not a table.
    bool ExecCommand(int command, int option, const QVariantList &parameter);

    // What InsertPicture does once a file is chosen.
    void InsertPictureFile(const QString &path);
    // What SetLink does once an address is typed: the selection becomes a link.
    void SetLinkAddress(const QString &address);

protected:
    // Pictures from the page itself and local picture files that are safe to read; nothing else.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void ChangeIndent(int step);
    void Align(Qt::Alignment alignment);

    DocumentPictures pictures_{DocumentResources::LocalFiles::Pictures};
};
