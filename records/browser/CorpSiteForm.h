#pragma once
// "企业频道": a corporate channel's pages in an embedded browser with home, back, forward, stop
// and refresh. Pages that ask for a new window open in this one, and only http(s) pages (and the
// blank start page) load: anything else is refused with a message.

#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QProgressBar;
class QToolBar;
class QWebEngineView;

class TCorpSiteForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCorpSiteForm(QWidget *parent = nullptr);

    // What the home button opens; the openers set it.
    QString HomeAddress;
    // The home address at construction, for the entry that opens no channel.
    QString DefaultHomeAddress;

    void IeBtnHomeClick();
    // Ctrl+Shift+Alt with the right button on 首 页 asks for a new home address; an address
    // typed there is kept in save.dat (Main/CorpSite) and opened. Empty: nothing changes.
    void IeBtnHomeMouseDown();
    void TakeTypedHomeAddress(const QString &typed);

    QToolBar *CoolBar1;
    QAction *IeBtnHome;
    QAction *IeBtnBack;
    QAction *IeBtnForward;
    QAction *IeBtnStop;
    QAction *IeBtnRefresh;
    QWebEngineView *Web1;
    QProgressBar *ProgressBar1;

signals:
    // An address the browser did not load, after the user was told.
    void Refused(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    virtual void Inform(const QString &text);

private:
    void Load(const QUrl &url);
    void Refuse(const QUrl &url);

    bool navigated_ = false;
};

// The one browser window while it exists.
extern QPointer<TCorpSiteForm> CorpSiteForm;
