/*
 * Builds the about box in code and fills it from the branding library and the installed version.
 * The constructor has to create the labels before it calls FormCreate, which writes into them and
 * sets WebAddress. A click on the link reaches Label4Click, which checks WebAddress and hands it
 * to the desktop. If the branding cannot be loaded, the box still opens with the version, but
 * without picture or link.
 */
#include "shell/AboutForm.h"

#include "core/MessageBoxes.h"
#include "core/ShellOpen.h"
#include "shell/Branding.h"
#include "shell/OnlineUpdate.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QString TAboutForm::DefaultVersion = QStringLiteral("6.0");

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    auto *title = new QLabel(QStringLiteral("Corvane-Orvella电话管理系统"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);
    Label2 = new QLabel(QStringLiteral("版本："), this);
    Label4 = new QLabel(QStringLiteral("网址："), this);
    Label4->setCursor(Qt::PointingHandCursor);
    // QLabel emits this signal only while it does not open external links itself, which is its
    // default. The link's target is ignored.
    connect(Label4, &QLabel::linkActivated, this, [this] { Label4Click(); });
    Image1 = new QLabel(this);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(Label2);
    texts->addWidget(Label4);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(texts, 1);
    top->addWidget(Image1, 0, Qt::AlignTop | Qt::AlignRight);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);
    FormCreate();
}

void TAboutForm::FormCreate()
{
    const BrandingLibrary branding;
    if (!branding.IsLoaded()) {
        // This runs inside the constructor, so the message comes before the about box is shown.
        ShowMessage(this, BrandingLibrary::LoadFailureText());
    } else {
        const QImage picture = branding.Picture(QStringLiteral("ABOUT_LOGO"));
        if (!picture.isNull()) {
            Image1->setPixmap(QPixmap::fromImage(picture));
            Image1->setFixedSize(picture.size());
        }
        WebAddress = branding.Text(0);
        // A link, so that a click opens it; the text reads "网址:" and the address.
        Label4->setTextFormat(Qt::RichText);
        // The target "open" is only a placeholder, since Label4Click uses WebAddress. Escaping
        // keeps characters of the address from being read as rich text.
        Label4->setText(QStringLiteral("网址:<a href=\"open\">") + WebAddress.toHtmlEscaped() + QStringLiteral("</a>"));
    }
    // Stands outside the branch so that the version appears with or without branding.
    Label2->setText(QStringLiteral("版本:") + OnlineUpdate::InstalledVersion(DefaultVersion, true));
}

void TAboutForm::Label4Click()
{
    if (WebAddress.isEmpty())
        return;
    // Only web pages: the address comes from a file beside the program.
    const ShellOpenCheck check = CheckShellOpen(WebAddress);
    // A non-empty refusal rules out opening the address. If the desktop cannot open an accepted
    // one, the message shows it for the user to copy.
    if (!check.refusal.isEmpty())
        ShowMessage(this, check.refusal);
    else if (!QDesktopServices::openUrl(check.url))
        ShowMessage(this, QStringLiteral("无法启动浏览器，请在浏览器中打开：\r\n") + check.url.toString());
}
