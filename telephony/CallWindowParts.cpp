/*
 * Helpers for the call windows: styled buttons and fields, bringing windows to the front, the
 * history panel, and the contact and memo commands. Those commands go through Aside, which hides
 * the call window, runs the dialog and shows the window again; the contact commands first prepare
 * a LinkManRecord and pass it to RunEditor. CreateCallHistoryPanel keeps the number callback it is
 * given and asks it anew at every search.
 */
#include "telephony/CallWindowParts.h"

#include "core/MainWindowRef.h"
#include "core/NamedWindows.h"
#include "core/WindowOpeners.h"
#include "contacts/ContactDetailPanel.h"
#include "contacts/LinkManForm.h"
#include "contacts/LinkManRecord.h"
#include "core/Common.h"
#include "core/NewSpeedButton.h"
#include "telephony/CallLogInfoForm.h"
#include "telephony/CallerLookup.h"
#include "telephony/DialState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Runs the dialog with the window out of the way.
template <typename Run>
auto Aside(QWidget *window, Run run)
{
    // The result is held so that the window can be shown again before returning. This also means
    // run must return a value.
    window->hide();
    const auto result = run();
    window->show();
    return result;
}

// The editor works on the caller's record by reference. True only when it was accepted; closing it
// any other way gives false.
bool RunEditor(QWidget *window, TCommon &common, LinkManRecord &record)
{
    return Aside(window, [&] {
        TLinkManForm editor(window, common, record);
        return editor.exec() == QDialog::Accepted;
    });
}

} // namespace

TNewSpeedButton *CallButton(const QString &text, QWidget *parent)
{
    auto *button = new TNewSpeedButton(parent);
    button->setText(text);
    button->SetShowUp(true);
    button->setMinimumSize(84, 28);
    return button;
}

TNewSpeedButton *CallToggleButton(const QString &text, int group, QWidget *parent)
{
    TNewSpeedButton *button = CallButton(text, parent);
    button->SetGroupIndex(group);
    button->SetAllowAllUp(true);
    return button;
}

QLineEdit *CardField(QWidget *parent, int maxLength)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

void UseNumberFont(QLineEdit *field, int pointSize)
{
    // Starts from the field's present font, so the family and other attributes stay.
    QFont font = field->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    field->setFont(font);
}

void RestoreProgram()
{
    QWidget *main = MainWindowRef::Get();
    // Qt still counts a minimised window as visible, while one hidden in the tray is not, so this
    // test leaves the hidden one alone.
    if (main && main->isVisible() && main->isMinimized()) {
        // Back to the state before minimising (maximised, as a rule).
        main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        main->show();
    }
}

void ShowCallWindow(QWidget *window)
{
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

TContactDetailPanel *CreateCallHistoryPanel(TCommon &common, std::function<QString()> number, QWidget *parent)
{
    auto *panel = new TContactDetailPanel(common,
                                          {HistoryTab::Calls, HistoryTab::Orders, HistoryTab::Sms, HistoryTab::Fax,
                                           HistoryTab::Attachments, HistoryTab::WorkOrders},
                                          parent);
    QTabWidget *pages = panel->Page1();
    // Short captions: the call windows' pages share a narrow strip.
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabText(i, pages->tabText(i).trimmed());
    // Set after the loop, which would otherwise be working on this caption too.
    pages->setTabText(pages->indexOf(panel->Page(HistoryTab::Calls)), QStringLiteral("电话呼叫记录"));
    ShowCallRecordOnDoubleClick(common, *panel->Grid(HistoryTab::Calls));

    auto *search = new QWidget(pages);
    auto *layout = new QVBoxLayout(search);
    auto *hint = new QLabel(QStringLiteral("在浏览器中搜索该号码的相关信息。"), search);
    auto *button = new QPushButton(QStringLiteral("网上搜索"), search);
    button->setObjectName(QStringLiteral("SearchButton"));
    layout->addWidget(hint);
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch();
    // Takes the index of the WorkOrders page, which moves one place to the right. The index is
    // looked up by page, so it does not depend on how many tabs come before.
    pages->insertTab(pages->indexOf(panel->Page(HistoryTab::WorkOrders)), search, QStringLiteral("网上搜索"));
    // The panel is the connection's context, so the handler goes with it. The callback is stored
    // in the handler: whatever it refers to must live as long as the panel, and it must not be an
    // empty function.
    QObject::connect(button, &QPushButton::clicked, panel, [&common, number = std::move(number)] {
        const QString typed = number();
        // Blank input opens nothing. Trimming serves the test only; the number is passed on as
        // typed.
        if (!typed.trimmed().isEmpty())
            common.ShellOpenFile(NumberSearchUrl(typed));
    });
    return panel;
}

bool AddCallerContact(QWidget *window, TCommon &common, const QString &number)
{
    LinkManRecord record = LinkManRecord::NewContact(common);
    record.SetValue(QStringLiteral("分组编号"), 1);
    record.SetValue(QStringLiteral("userId"), common.CurrentUserId);
    // The column depends on the number. When none is named, the editor opens without the number
    // instead of storing it in a wrong field.
    const QString column = NewContactNumberColumn(number);
    if (!column.isEmpty())
        record.SetValue(column, number);
    return RunEditor(window, common, record);
}

bool EditCallerContact(QWidget *window, TCommon &common, int contactId)
{
    LinkManRecord record = LinkManRecord::ForContact(common, contactId);
    return RunEditor(window, common, record);
}

void AddCallerMemo(QWidget *window, int contactId)
{
    // Zero and negative ids become empty text, which means no linked contact; 42 becomes "42".
    const QString ids = contactId > 0 ? QString::number(contactId) : QString();
    Aside(window, [&] {
        // Returned only because Aside needs a result to hold; the value is then dropped.
        return OpenNamedWindow(window, WindowOpeners::Names::NewReminder,
                                    {{QStringLiteral("LinkManIds"), ids}});
    });
}
