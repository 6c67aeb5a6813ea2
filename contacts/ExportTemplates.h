#pragma once
// The Excel export's column templates, kept in the plain section ExportTemplate of save.dat: a
// template name (escaped so that any name stays one INI key) and the comma text of its ticked
// column titles, written from the last ticked item to the first. And the step both column
// dialogs apply to the grid: the check list's items, from the last to the first, each shown or
// hidden and put at its place behind the mark column.

#include <QList>
#include <QString>
#include <QStringList>

// "默认模板": all columns; never stored.
inline const QString DefaultExportTemplate = QStringLiteral("默认模板");

class ExportTemplates
{
public:
    explicit ExportTemplates(const QString &iniFile);

    QStringList Names() const;
    // The titles to tick; empty for an unknown name.
    QStringList Titles(const QString &name) const;
    // ticked: the ticked titles in list order. Throws TIniWriteError.
    void Save(const QString &name, const QStringList &ticked);
    void Remove(const QString &name);

    static QString KeyOf(const QString &name);
    static QString NameOf(const QString &key);

private:
    QString iniFile_;
};

struct CheckedTitle
{
    QString title;
    bool checked = false;
};

struct TitledColumn
{
    QString title;
    bool visible = true;
};

// The grid's columns (in their current order, the mark column first) after the check list is
// applied; titles the grid lacks do nothing.
QList<TitledColumn> ApplyColumnList(QList<TitledColumn> columns, const QList<CheckedTitle> &items);
// The list items ticked by a template: each title ticks the last equal item.
QList<CheckedTitle> TickTemplate(QList<CheckedTitle> items, const QStringList &titles);
