/*
 * Turns libcurl result codes into the Chinese sentences shown to the user. FailureReason is the
 * way in: it gets the sentence for the code from FailureWords and joins the caller's detail to it,
 * while the two other functions return fixed sentences that need no code.
 */
#include "email/CurlSessionFailure.h"

namespace CurlSession {

namespace {

QString FailureWords(CURLcode code)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("服务器地址不正确");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("找不到服务器的地址");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("无法连接到服务器");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("服务器没有及时应答");
    case CURLE_SEND_ERROR: return QStringLiteral("向服务器发送数据失败，连接已断开");
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return QStringLiteral("读取服务器的应答失败，连接已断开");
    case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("服务器的应答无法识别");
    case CURLE_LOGIN_DENIED: return QStringLiteral("服务器拒绝登录，请检查用户名和密码");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return QStringLiteral("无法与服务器建立加密连接");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("已取消");
    case CURLE_OUT_OF_MEMORY: return QStringLiteral("内存不足");
    // Codes without a case get this general sentence, so the result is never empty. CURLE_OK would
    // land here too and read as a failure, so call this for failures.
    default: return QStringLiteral("与服务器通信失败");
    }
}

} // namespace

QString FailureReason(CURLcode code, const QString &detail)
{
    const QString words = FailureWords(code);
    // CURLE_COULDNT_CONNECT with detail "refused" gives "无法连接到服务器（refused）"; an empty detail
    // leaves no empty brackets.
    return detail.isEmpty() ? words : words + QStringLiteral("（") + detail + QStringLiteral("）");
}

QString ConnectionLostReason()
{
    return QStringLiteral("与服务器的连接已断开");
}

QString NotStartedReason()
{
    return QStringLiteral("无法开始网络传输");
}

} // namespace CurlSession
