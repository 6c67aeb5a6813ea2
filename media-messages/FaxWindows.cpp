/*
 * Wraps the fax form for callers in other subsystems: it owns the form with its gateway adapter,
 * fills it from a logged fax and shows it modally. RegisterFaxWindows publishes two ways in: a
 * factory that returns a composer not yet shown, and an opener that fills one and shows it itself.
 */
#include "media-messages/FaxWindows.h"

#include "core/Common.h"
#include "core/MainWindowRef.h"
#include "core/SendRecovery.h"
#include "media-messages/MediaSendLog.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// gateway_ is declared before form_, so it is built first and destroyed last, and the form's
// reference to it stays valid throughout. Common must already be set.
FaxComposerWindow::FaxComposerWindow(QWidget *owner) : form_(owner, *Common, gateway_) {}

bool FaxComposerWindow::ShowModal()
{
    return form_.exec() == QDialog::Accepted;
}

void FaxComposerWindow::FillFromLog(const StatusReportResend::FaxResendContent &content)
{
    form_.Edit1->setText(content.title);
    form_.RichEdit1->setPlainText(content.content);
    form_.Edit2->setText(content.senderName);
    form_.Edit3->setText(content.receiverName);
    for (const StatusReportResend::FaxDocument &document : content.documents)
        form_.AddDocumentItem(document.path, document.size);
}

void FaxComposerWindow::Prepare(const QString &numbers, const StatusReportResend::FaxResendContent &content,
                                qint64 pendingId)
{
    if (!numbers.isEmpty())
        form_.AddNumbersToQueue(numbers, false, true);
    FillFromLog(content);
    form_.PendingId = pendingId;
    form_.UpdateSelectedCount(form_.UpdateTotalCount());
}

void RegisterFaxWindows()
{
    SendRecovery::Register(MediaSendLog::RunKind(MediaKind::Fax));
    WindowOpeners::Factories().FaxSend = [] { return std::make_unique<FaxComposerWindow>(MainWindowRef::Get()); };
    // A contact's fax number: checked, into the new window's list.
    WindowOpeners::Register(WindowOpeners::Names::SendFax, [](QWidget *parent, const QVariantMap &arguments) {
        Common->RecoverEndedSends();
        FaxComposerWindow window(parent);
        const QString numbers = arguments.value(QStringLiteral("Numbers")).toString();
        // Missing or blank Numbers still open the composer, just without recipients added.
        if (!numbers.trimmed().isEmpty())
            window.Form().AddNumbersToQueue(numbers, true, false);
        return window.ShowModal();
    });
}
