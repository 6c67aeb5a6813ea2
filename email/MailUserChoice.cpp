/*
 * Offers an administrator a combo box of users and turns the choice into the window's filter text.
 * The constructor loads the users once, fills the box and the name table, and connects the change
 * signal, which writes the filter before it calls reload. For other users the box stays null and
 * the name table empty.
 */
#include "email/MailUserChoice.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "email/MailListQueries.h"
#include "email/MailTexts.h"

#include <QComboBox>
#include <QToolBar>

MailUserChoice::MailUserChoice(TCommon &common, QWidget &window, QString &userFilter, std::function<void()> reload)
    : QObject(&window)
{
    if (!common.IsAdmin)
        return;
    QList<UserEntry> users;
    try {
        users = common.UserEntries();
    } catch (const SqlError &error) {
        // The failure is shown and construction goes on: users stays empty, and the box holds the
        // entry for all users alone.
        ShowError(&window, MailTexts::QueryFailed + error.Text());
    }
    box_ = new QComboBox(&window);
    box_->setToolTip(QStringLiteral("用户选择"));
    box_->setMinimumWidth(100);
    box_->addItem(ListMessage::AllUsers);
    // Entry 0 stands for all users, so users[i] is entry i + 1: a match at users[2] selects entry
    // 4 - 1 = 3. Without a match 0 remains.
    int own = 0;
    for (int i = 0; i < users.size(); ++i) {
        // Ids compare without letter case, as the database does.
        names_.insert(users.at(i).userId.toLower(), users.at(i).userName);
        box_->addItem(users.at(i).userName);
        if (own == 0 && users.at(i).userId.compare(common.CurrentUserId, Qt::CaseInsensitive) == 0)
            own = i + 1;
    }
    // Set before the connection, so the first selection neither writes userFilter nor calls
    // reload.
    box_->setCurrentIndex(own);
    // userFilter is held by reference and must outlive the connection; users is a copy.
    connect(box_, &QComboBox::currentIndexChanged, this, [users, &userFilter, reload = std::move(reload)](int index) {
        userFilter = index > 0 && index <= users.size() ? InboxQueries::UserFilter(users.at(index - 1).userId) : QString();
        reload();
    });
}

void MailUserChoice::AddTo(QToolBar &bar)
{
    if (box_)
        bar.addWidget(box_);
}

QString MailUserChoice::OwnerName(const QVariant &userId) const
{
    // An unknown id is shown as it stands.
    return names_.value(userId.toString().toLower(), userId.toString());
}

std::function<QVariant(const QVariant &userId)> MailUserChoice::OwnerDisplay() const
{
    // The function keeps this pointer, so it must not be called after this object is gone.
    return [this](const QVariant &userId) { return QVariant(OwnerName(userId)); };
}
