#pragma once
// A list window over table orders that answers its own boxes, so that the list tests run
// without a display.

#include "core/ListWindow.h"

class OrderList : public TListWindowBase
{
public:
    OrderList(ListSession &session, ListWindowSettings settings) : TListWindowBase(session, std::move(settings))
    {
        setObjectName(QStringLiteral("OrderFrm"));
    }
    QStringList informed;
    QStringList asked;
    bool answer = true;
    QString exportFile; // what the export's save dialog gives back

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &question) override
    {
        asked << question;
        return answer;
    }
    QString ChooseExportFile() override { return exportFile; }
};

// The orders list's settings that every list test shares.
inline ListWindowSettings OrderListSettings()
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select * from orders");
    settings.defaultOrder = QStringLiteral("order by [ID] ASC");
    settings.keyColumn = QStringLiteral("ID");
    settings.ownerColumn = QStringLiteral("userId");
    settings.handOverTable = QStringLiteral("orders");
    settings.dateColumn = QStringLiteral("rDate");
    return settings;
}
