#pragma once
// Publishing the composed mail as an HTML template: the file stored on the office's FTP server
// ([Server] TemplateFtpHost, TemplateFtpUser, TemplateFtpPassWord of save.dat), in the folder the
// account starts in, replacing a file of that name. FTPS whenever the server offers it, required
// before the password unless the user allowed it in clear; his answers and the certificate he
// trusts are kept beside the endpoint. No widgets.

#include "email/ServerTrust.h"

#include <QByteArray>
#include <QString>

struct FtpEndpoint
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    ServerTrust trust;
};

namespace TemplateUpload {

inline const QString NoServerText = QStringLiteral("邮件模板的上传服务器还未设置，无法上传");
inline const QString InvalidNameText = QStringLiteral("文件名无效，请重新输入");

// The endpoint kept in the settings file (save.dat).
FtpEndpoint ReadEndpoint(const QString &settingsFile);
void WriteTrust(const QString &settingsFile, const ServerTrust &trust);
// A name the server stores in the upload folder itself: a valid file name, not "." or "..".
bool IsUploadName(const QString &name);
// Empty on success, else the FTP layer's reason. Runs on a worker thread; the caller's events
// keep flowing. A connection that needs the user's word asks him through decide.
QString Upload(FtpEndpoint endpoint, const QString &name, const QByteArray &bytes, const TrustDecider &decide = {});

} // namespace TemplateUpload
