#pragma once
// What the main window's openers ask of the feature windows that serve more than one list: the
// fax, voice and mail logs (a pending and a sent list in one window) and the order and
// work-order lists (all rows or a period). A window of another subsystem implements the role;
// the opener finds it on the registered window.

enum class LogMode { Pending, Sent };

class ModeLogWindow
{
public:
    virtual ~ModeLogWindow() = default;
    // Status condition, the send button's caption, the labels and what the mode shows or hides.
    virtual void ApplyLogMode(LogMode mode) = 0;
    virtual void ClearSearchCondition() = 0;
    // Builds the query from the conditions.
    virtual void LoadRecords() = 0;
    // Re-reads the query it has.
    virtual void RefreshRecords() = 0;
};

enum class LogOpening { Reload, Refresh };

// A log window created by this opening, or opened in another mode than the last time, is
// reloaded (a new window has loaded itself without the status condition); the same mode again
// only refreshes. lastMode is -1 before the first opening.
LogOpening LogOpeningFor(bool created, int lastMode, int newMode);

enum class ListPeriod { All, Today, Week, Month };

class PeriodListWindow
{
public:
    virtual ~PeriodListWindow() = default;
    // All: drops a search condition and reloads, only when one is set. The periods press the
    // window's own quick-filter button.
    virtual void ShowPeriod(ListPeriod period) = 0;
};
