#pragma once
// The bulletins of userInfo.Content and the bulletin editor's marks (选择): one text given to
// every marked user at once. Only the administrator writes them. No widgets.

#include <QString>
#include <QVariantList>

class TCommon;

class BulletinStore
{
public:
    explicit BulletinStore(TCommon &common);

    // Every call throws SqlError; also when the logged-in user is not the administrator.
    void MarkAll();
    void MarkNone();
    // Marks exactly the users that were not marked.
    void InvertMarks();
    void ToggleMark(const QString &userId);
    void SetBulletin(const QString &userId, const QString &text);
    // Gives the text to every marked user; the number of marked users (0: nothing written).
    int Publish(const QString &text);

private:
    void SetMarks(const QString &value, const QString &where = QString(), const QVariantList &values = {});

    TCommon &common_;
};
