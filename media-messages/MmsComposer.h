#pragma once
// The MMS composer as the MMS logs drive it, and the send log as the composer opens it in its
// picker mode. Each side sets its hook when the windows are installed; a hook left empty means
// the window is not installed (a test may set a fake).

#include "media-messages/MmsPackage.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// A logged MMS as a composer takes it back: its title and its frames in their order.
struct MmsLoggedContent
{
    QString title;
    QList<MmsFrame> frames;
};

class MmsComposer
{
public:
    virtual ~MmsComposer() = default;
    // The pending log row that sending or saving reuses; -1 starts a new MMS.
    virtual void SetPendingId(int id) = 0;
    // Adds comma-separated numbers to the recipients.
    virtual void AddNumbersToQueue(const QString &numbers, bool checkNumbers, bool showProgress) = 0;
    // Takes the title; replaces the frames when there are any (else keeps them); recounts the
    // recipients and the size.
    virtual void LoadLogged(const MmsLoggedContent &content) = 0;
    // Runs the composer modally; true when something was sent or saved.
    virtual bool ShowModal() = 0;
};

struct MmsWindowHooks
{
    // A new composer owned by parent.
    static std::function<std::unique_ptr<MmsComposer>(QWidget *parent)> &NewComposer()
    {
        static std::function<std::unique_ptr<MmsComposer>(QWidget *)> hook;
        return hook;
    }
    // The send log as a modal dialog serving the given composer (its picker mode).
    static std::function<void(MmsComposer &composer, QWidget *parent)> &PickFromLog()
    {
        static std::function<void(MmsComposer &, QWidget *)> hook;
        return hook;
    }
};
