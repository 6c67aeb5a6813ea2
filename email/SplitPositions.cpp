/*
 * Carries the size of one splitter pane from one opening to the next. Restore reads the stored
 * size and leaves it to an event filter that applies it once, at the first show, and then marks
 * the splitter with a property. Save writes nothing without that mark, so sizes from before the
 * layout never replace the stored one.
 */
#include "email/SplitPositions.h"

#include "core/BestEffortSettings.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"

#include <QEvent>
#include <QSplitter>

namespace {

const QString kSplitPosSection = QStringLiteral("SplitPos");
const char *const kSizedProperty = "splitPositionsSized";

QString SplitPosFile()
{
    return DataFolder::FilePath(QStringLiteral("save.dat"));
}

// Sizes only mean something once the layout has given the splitter its size, at its first show.
class FirstShowSizes : public QObject
{
public:
    // The splitter is the parent, so a filter whose splitter is never shown is freed with it.
    FirstShowSizes(QSplitter &splitter, int pane, int size) : QObject(&splitter), pane_(pane), size_(size) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *splitter = static_cast<QSplitter *>(watched);
            const int total = splitter->orientation() == Qt::Vertical ? splitter->height() : splitter->width();
            const int others = splitter->count() - 1;
            // Three panes in a width of 1000, handles of 5 and a size of 200 leave (1000 - 200 -
            // 10) / 2 = 395 for each other pane. The second max avoids a division by zero when
            // there is one pane.
            const int rest = std::max(1, total - size_ - splitter->handleWidth() * others) / std::max(1, others);
            QList<int> sizes(splitter->count(), rest);
            sizes[pane_] = size_;
            splitter->setSizes(sizes);
            splitter->setProperty(kSizedProperty, true);
            splitter->removeEventFilter(this);
            // Deleted later because this object's own method is still running.
            deleteLater();
        }
        return false;
    }

private:
    int pane_;
    int size_;
};

} // namespace

namespace SplitPositions {

void Restore(QSplitter &splitter, const QString &key, int pane, int defaultSize)
{
    // A missing or non-numeric entry reads as 0 and, like a negative one, gives way to
    // defaultSize.
    const int stored = TIniFileRM(SplitPosFile()).ReadString(kSplitPosSection, key, QString()).toInt();
    for (int i = 0; i < splitter.count(); ++i)
        splitter.setStretchFactor(i, i == pane ? 0 : 1);
    splitter.installEventFilter(new FirstShowSizes(splitter, pane, stored > 0 ? stored : defaultSize));
}

void Save(const QSplitter &splitter, const QString &key, int pane)
{
    const QList<int> sizes = splitter.sizes();
    // A pane collapsed to 0 is not stored either: the last visible size stays for the next
    // opening.
    if (pane >= sizes.size() || sizes.at(pane) <= 0 || !splitter.property(kSizedProperty).toBool())
        return;
    // Saved as a window goes (its destructor) or as the user drags: never a reason to stop.
    BestEffortSettings::Write(
        [&] { TIniFileRM(SplitPosFile()).WriteString(kSplitPosSection, key, QString::number(sizes.at(pane))); });
}

} // namespace SplitPositions
