#pragma once
// The administrator's "用户选择" of the mail windows: "所有用户" followed by every user, his own
// entry chosen at first; choosing one gives the window its new user filter. The owner column
// ("所属用户") shows the users' names through it. Other users get no choice.

#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>

class QComboBox;
class QToolBar;
class QWidget;
class TCommon;

class MailUserChoice : public QObject
{
    Q_OBJECT
public:
    // A choice sets userFilter to the chosen entry's filter (empty for "所有用户") and calls reload.
    MailUserChoice(TCommon &common, QWidget &window, QString &userFilter, std::function<void()> reload);

    // Puts the choice at the end of the window's tool bar when it is offered.
    void AddTo(QToolBar &bar);

    // The administrator's choice is offered, with the owner column.
    bool Offered() const { return box_ != nullptr; }
    QComboBox *Box() const { return box_; }
    QString OwnerName(const QVariant &userId) const;
    // The owner column's display: the user's name for his id.
    std::function<QVariant(const QVariant &userId)> OwnerDisplay() const;

private:
    QComboBox *box_ = nullptr;
    QHash<QString, QString> names_;
};
