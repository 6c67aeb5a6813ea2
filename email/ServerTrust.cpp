/*
 * Keeps a user's answers about one server, so that a settled question does not come back, and
 * words the questions and refusals. WithUserTrust asks only while Answered is false; the answer
 * goes in through Record, and the next attempt works with the same ServerTrust. RunRefusals puts a
 * shared set of refused fingerprints in front of a decider, so that several servers showing one
 * certificate cause one question.
 */
#include "email/ServerTrust.h"

#include <QStringList>

bool ServerTrust::Answered(const TrustQuestion &question) const
{
    switch (question.kind) {
    case TrustQuestion::Kind::PlainLogin:
        return plainLogin.has_value();
    case TrustQuestion::Kind::Certificate:
        // Only a refusal settles a certificate question; the trusted certificate is not looked at.
        // The empty test keeps a question without a fingerprint from matching the initial, empty
        // refusal.
        return !refusedSha256.isEmpty() && refusedSha256 == question.certificateSha256;
    case TrustQuestion::Kind::None:
        break;
    }
    return true;
}

void ServerTrust::Record(const TrustQuestion &question, bool accepted)
{
    // Accepting or refusing a certificate writes one field and leaves the other: refusing a
    // changed certificate keeps the one trusted before.
    if (question.kind == TrustQuestion::Kind::PlainLogin)
        plainLogin = accepted;
    else if (question.kind == TrustQuestion::Kind::Certificate && accepted)
        certificateSha256 = question.certificateSha256;
    else if (question.kind == TrustQuestion::Kind::Certificate)
        refusedSha256 = question.certificateSha256;
}

QString ServerTrust::FingerprintText(const QString &sha256)
{
    QStringList pairs;
    // Two digits a step: "ab12cd" gives "AB:12:CD". An odd last digit is dropped, and an empty
    // text stays empty.
    for (qsizetype i = 0; i + 1 < sha256.size(); i += 2)
        pairs << sha256.mid(i, 2).toUpper();
    return pairs.join(u':');
}

QString ServerTrust::QuestionText(const TrustQuestion &question)
{
    if (question.kind == TrustQuestion::Kind::PlainLogin) {
        return QStringLiteral("服务器%1不提供加密连接，继续登录时密码将以明文在网络上传送，可能被他人截获。\r\n"
                              "是否仍然登录该服务器？（您的选择将保存在该邮箱的设置中）")
            .arg(question.host);
    }
    if (question.CertificateChanged()) {
        return QStringLiteral("服务器%1的证书已经改变，与您以前信任的证书不同（服务器可能更换了证书，也可能有人冒充该服务器）。\r\n"
                              "以前信任的证书的SHA-256指纹：\r\n%2\r\n现在的证书的SHA-256指纹：\r\n%3\r\n"
                              "请与服务器管理员核对新的指纹，一致时才可信任。是否改为信任新的证书并保存在该服务器的设置中？")
            .arg(question.host, FingerprintText(question.trustedBefore), FingerprintText(question.certificateSha256));
    }
    return QStringLiteral("服务器%1的证书无法验证（自签名证书或单位内部证书）。\r\n证书的SHA-256指纹：\r\n%2\r\n"
                          "请与服务器管理员核对指纹，一致时才可信任。是否信任该证书并保存在该服务器的设置中？")
        .arg(question.host, FingerprintText(question.certificateSha256));
}

QString ServerTrust::RefusalText(const TrustQuestion &question)
{
    if (question.kind == TrustQuestion::Kind::PlainLogin) {
        return QStringLiteral("服务器%1不提供加密连接，为保护密码未登录（重新保存该邮箱的设置后会再次询问）")
            .arg(question.host);
    }
    if (question.CertificateChanged()) {
        return QStringLiteral("服务器%1的证书已经改变，新的证书未被信任（以前信任的SHA-256指纹 %2，现在的SHA-256指纹 %3）")
            .arg(question.host, FingerprintText(question.trustedBefore), FingerprintText(question.certificateSha256));
    }
    return QStringLiteral("服务器%1的证书无法验证，未被信任（SHA-256指纹 %2）")
        .arg(question.host, FingerprintText(question.certificateSha256));
}

TrustDecider RunRefusals::Wrap(TrustDecider decide) const
{
    // The lambda holds the set itself, not this object, so it may outlive the RunRefusals it came
    // from.
    return [refused = refused_, decide = std::move(decide)](const TrustQuestion &question, ServerTrust &trust) {
        const bool certificate = question.kind == TrustQuestion::Kind::Certificate;
        if (certificate && refused->contains(question.certificateSha256)) {
            // Recorded for this server too, so that its own Answered knows the refusal made for
            // another one.
            trust.Record(question, false);
            return false;
        }
        // Without a decider the answer is no, and a certificate then joins the refused ones.
        // Plain-login answers are never shared between servers.
        const bool accepted = decide && decide(question, trust);
        if (certificate && !accepted)
            refused->insert(question.certificateSha256);
        return accepted;
    };
}
