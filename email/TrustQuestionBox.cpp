#include "email/TrustQuestionBox.h"

#include "core/MessageBoxes.h"
#include "core/CommonSqlError.h"
#include "email/MailTexts.h"

#include <QMessageBox>

bool DecideServerTrust(QWidget *parent, const TrustQuestion &question, ServerTrust &trust,
                       const std::function<void(const ServerTrust &trust)> &save)
{
    const bool accepted = QMessageBox::warning(parent, ApplicationTitle(), ServerTrust::QuestionText(question),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                          == QMessageBox::Yes;
    trust.Record(question, accepted);
    try {
        if (save)
            save(trust);
    } catch (const SqlError &error) {
        ShowError(parent, MailTexts::SaveFailed + error.Text());
    }
    return accepted;
}
