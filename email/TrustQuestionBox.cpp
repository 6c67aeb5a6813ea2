/*
 * Puts a trust question to the user as a warning with No preselected, records the answer and hands
 * the updated trust to save, if given.
 */
#include "email/TrustQuestionBox.h"

#include "core/MessageBoxes.h"
#include "core/CommonSqlError.h"
#include "email/MailTexts.h"

#include <QMessageBox>

bool DecideServerTrust(QWidget *parent, const TrustQuestion &question, ServerTrust &trust,
                       const std::function<void(const ServerTrust &trust)> &save)
{
    const bool accepted = AskYesNo(parent, QMessageBox::Warning, ApplicationTitle(),
                                   ServerTrust::QuestionText(question), QMessageBox::No);
    trust.Record(question, accepted);
    // A failed save is only reported: the answer already stands in trust and is still returned.
    try {
        if (save)
            save(trust);
    } catch (const SqlError &error) {
        ShowError(parent, MailTexts::SaveFailed + error.Text());
    }
    return accepted;
}
