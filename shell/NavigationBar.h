#pragma once
// The navigation bar at the left of the main window: groups in a fixed order, each holding
// entries (links that run a command) or a panel of its own (a category tree). A group shows
// only once something is in it.

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QToolBox;

class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    // The groups in the order of the bar.
    static const QStringList GroupOrder;

    explicit NavigationBar(QWidget *parent = nullptr);

    // Adds an entry; its group appears when it is the first thing in it.
    void AddEntry(const QString &group, const QString &entry, const QString &objectName, std::function<void()> action);
    // Puts a panel of its own (a tree) into the group; the bar takes it over.
    void SetGroupPanel(const QString &group, QWidget *panel);
    // Runs when the group's header is clicked.
    void SetGroupAction(const QString &group, std::function<void()> action);
    // Removes the group with what it holds.
    void RemoveGroup(const QString &group);
    // Hides the entries with these object names.
    void HideEntries(const QStringList &objectNames);
    // The caption shown; the group and its entries keep the names they were added with.
    void SetGroupCaption(const QString &group, const QString &caption);
    void SetEntryCaption(const QString &objectName, const QString &caption);

    bool HasGroup(const QString &group) const;
    int GroupCount() const;
    void SetActiveGroup(const QString &group);
    QString ActiveGroup() const;
    // Makes the group active and highlights its entry.
    void SelectEntry(const QString &group, const QString &entry);
    // The name of the highlighted entry of the active group; empty when none.
    QString SelectedEntry() const;
    // The first group with its first visible entry highlighted.
    void SelectFirst();

private:
    struct Group
    {
        QString name;
        QWidget *page = nullptr;
        QListWidget *entries = nullptr;
        std::function<void()> headerAction;
    };

    Group *Find(const QString &group);
    const Group *Find(const QString &group) const;
    Group &Ensure(const QString &group);
    // Index of the group's page in the tool box; -1 when absent.
    int PageIndex(const QString &group) const;
    void OnCurrentChanged(int index);

    QToolBox *box_;
    // Keyed by the entry's item; an entry's item lives as long as its group.
    QHash<const QListWidgetItem *, std::function<void()>> actions_;
    QList<Group> groups_;
    bool selecting_ = false;
};
