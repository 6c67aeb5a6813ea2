#pragma once
// What the user decided about one mail or template server: whether the password may cross in
// clear when the server offers no encryption, and which certificate he trusts when the server's
// cannot be checked (self-signed or private). A connection that needs his word stops with a
// question; no widgets here.

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct TrustQuestion
{
    enum class Kind { None, PlainLogin, Certificate };
    Kind kind = Kind::None;
    QString host;
    // The server's certificate (SHA-256, lower-case hexadecimal) for Kind::Certificate.
    QString certificateSha256;
    // The certificate the user trusted for the server before, when the server now shows another.
    QString trustedBefore;

    bool CertificateChanged() const { return !trustedBefore.isEmpty() && trustedBefore != certificateSha256; }

    bool IsAsked() const { return kind != Kind::None; }
};

struct ServerTrust
{
    // Not asked yet, allowed, refused.
    std::optional<bool> plainLogin;
    // The certificate the user trusts for this server; empty: none.
    QString certificateSha256;
    // The certificate the user refused in this run: he is not asked about it again before the
    // next run. Never saved.
    QString refusedSha256;

    // Whether the user's answer to this question is known (a refused certificate is asked again
    // in the next run).
    bool Answered(const TrustQuestion &question) const;
    void Record(const TrustQuestion &question, bool accepted);

    // The question box's text.
    static QString QuestionText(const TrustQuestion &question);
    // Why the connection did not go on without the user's word.
    static QString RefusalText(const TrustQuestion &question);
    // "AB:CD:..." as certificate windows show it.
    static QString FingerprintText(const QString &sha256);
};

// Asks the user the question on the main thread, keeps his answer in trust (and wherever the
// server's settings live) and tells whether to connect again.
using TrustDecider = std::function<bool(const TrustQuestion &question, ServerTrust &trust)>;

// The certificates the user refused during one run of several servers' connections (mailboxes
// on one server): once refused, a certificate is refused again without a question until the run
// ends. Copies share the run's memory.
class RunRefusals
{
public:
    // decide, asked only about certificates not refused in this run.
    TrustDecider Wrap(TrustDecider decide) const;

private:
    std::shared_ptr<QSet<QString>> refused_ = std::make_shared<QSet<QString>>();
};

// Runs attempt until it needs no answer the user has not given yet; the user is asked each new
// question through decide (at most a few: one per kind).
template <typename Outcome, typename Attempt>
Outcome WithUserTrust(ServerTrust &trust, const TrustDecider &decide, Attempt attempt)
{
    Outcome outcome = attempt();
    for (int asked = 0; asked < 3 && outcome.question.IsAsked() && !trust.Answered(outcome.question) && decide
                        && decide(outcome.question, trust);
         ++asked)
        outcome = attempt();
    return outcome;
}
