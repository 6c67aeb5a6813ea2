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
class TCommon;

class MailUserChoice : public QObject
{
    Q_OBJECT
public:
    // changed gets the user filter of the chosen entry (empty for "所有用户").
    MailUserChoice(TCommon &common, QToolBar &bar, std::function<void(const QString &userFilter)> changed,
                   QObject *parent);

    // The administrator's choice is offered, with the owner column.
    bool Offered() const { return box_ != nullptr; }
    QComboBox *Box() const { return box_; }
    QString OwnerName(const QVariant &userId) const;

private:
    QComboBox *box_ = nullptr;
    QHash<QString, QString> names_;
};
