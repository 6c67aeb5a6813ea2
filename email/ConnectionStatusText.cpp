/*
 * Turns a connection state into label text: Sending and Receiving each settle Connected
 * themselves, then ask Shared, and put their own working text where it returns nothing.
 */
#include "email/ConnectionStatusText.h"

namespace ConnectionStatusText {

namespace {

// The texts both runs share; empty for the states each names itself.
QString Shared(CurlSession::Status status)
{
    switch (status) {
    case CurlSession::Status::Resolving:
        return QStringLiteral("正在解析服务器地址");
    case CurlSession::Status::Connecting:
        return QStringLiteral("正在连接服务器");
    case CurlSession::Status::Disconnecting:
        return QStringLiteral("正在断开服务器连接");
    case CurlSession::Status::Disconnected:
        return QStringLiteral("连接已断开");
    case CurlSession::Status::Connected:
    case CurlSession::Status::Working:
        break;
    }
    return QString();
}

} // namespace

QString Sending(CurlSession::Status status)
{
    if (status == CurlSession::Status::Connected)
        return QStringLiteral("服务器已连接");
    const QString text = Shared(status);
    return text.isEmpty() ? QStringLiteral("正在发送邮件...") : text;
}

QString Receiving(CurlSession::Status status, const QString &detail)
{
    // Must come before the fallback below: Shared is empty for Connected too, which would then
    // read as receiving mail.
    if (status == CurlSession::Status::Connected)
        return QString();
    QString text = Shared(status);
    if (text.isEmpty())
        text = QStringLiteral("正在接收邮件");
    // Working with detail "RETR 5" gives "正在接收邮件(RETR 5)"; an empty detail still leaves "()".
    return text + u'(' + detail + u')';
}

} // namespace ConnectionStatusText
