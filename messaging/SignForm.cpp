/*
 * Edits the SMS signatures as plain text, one a line. The constructor builds the widgets and loads
 * the list from the settings file. Confirming drops the empty lines, writes the list back and
 * accepts; cancelling rejects without touching the file.
 */
#include "messaging/SignForm.h"

#include "core/DataFolder.h"
#include "core/DialogButtonRow.h"
#include "messaging/SmsWindowSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSignForm::TSignForm(QWidget *owner, QString settingsFile)
    : QDialog(owner)
    , settingsFile_(settingsFile.isEmpty() ? DataFolder::FilePath(QStringLiteral("save.dat")) : std::move(settingsFile))
{
    setWindowTitle(QStringLiteral("签名设置"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1);
    QHBoxLayout *row = DialogButtonRow(this, Button1, QStringLiteral("确定(&O)"), Button2, QStringLiteral("取消(&C)"));
    row->insertWidget(0, new QLabel(QStringLiteral("每行保存为一条签名"), this));
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TSignForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Fills Memo1 from settingsFile_, so it must follow the creation of the editor.
    FormCreate();
}

void TSignForm::FormCreate()
{
    Memo1->setPlainText(SmsSignatures::Read(settingsFile_).join(QLatin1Char('\n')));
}

QStringList TSignForm::Lines() const
{
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty entry instead of no entries.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TSignForm::Button1Click()
{
    const QStringList lines = SmsSignatures::WithoutEmptyLines(Lines());
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    SmsSignatures::Write(settingsFile_, lines);
    accept();
}
