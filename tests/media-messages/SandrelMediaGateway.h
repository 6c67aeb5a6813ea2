/*
 * Adapts calls that answer through out-parameters to the MediaGateway interface. A send joins the
 * numbers with commas, turns its texts into BSTRs and returns the result code that the SDK object
 * wrote. Voice sending and the balance make no SDK call and answer -1. The SDK object is held by
 * reference, so it must outlive the gateway.
 */
#pragma once
// The program's gateway for faxes and MMS over Sandrel's interface, for the end-to-end tests:
// the numbers as one comma list, the ClientSeq's bits read unsigned, the MMS frame count in
// Reserve.

#include "media-messages/MediaGateway.h"
#include "messaging/BStrText.h"
#include "service-client/IMobileSDK.h"

class SandrelMediaGateway : public MediaGateway
{
public:
    explicit SandrelMediaGateway(IMobileSDK &sdk) : sdk_(sdk) {}
    int SendFaxBatch(const QStringList &numbers, const QString &senderName, const QString &receiverName,
                     const QString &title, const QString &content, const QString &scheduleTime,
                     const QString &documentPath, bool sameBlock, quint32 &clientSeq) override
    {
        Com::BStr price;
        std::int32_t seq = 0;
        // Starts at -1, so a call that leaves it untouched does not read as 0.
        std::int32_t result = -1;
        sdk_.SendFax(u"SN1", u"pw", ToBStr(documentPath), ToBStr(senderName), ToBStr(receiverName), ToBStr(title),
                     ToBStr(content), ToBStr(scheduleTime), ToBStr(numbers.join(QLatin1Char(','))), u"",
                     sameBlock ? 1 : 0, &price, &seq, &result);
        // The conversion wraps modulo 2^32, so a seq of -1 becomes 4294967295.
        clientSeq = static_cast<quint32>(seq);
        return result;
    }
    int SendVoiceBatch(const QStringList &, const QString &, const QString &, const QString &, quint32 &) override
    {
        return -1;
    }
    int SendMmsBatch(const QString &title, const QStringList &numbers, const QString &packagePath, int frameCount,
                     bool sameBlock) override
    {
        Com::BStr price;
        std::int32_t seq = 0;
        std::int32_t result = -1;
        // The frame count travels as decimal text, 3 as "3". seq is received but goes no further,
        // since this override has no parameter to return it in.
        sdk_.SendMMS(u"SN1", u"pw", ToBStr(packagePath), u"", ToBStr(numbers.join(QLatin1Char(','))), u"",
                     ToBStr(title), ToBStr(QString::number(frameCount)), sameBlock ? 1 : 0, &price, &seq, &result);
        return result;
    }
    double RefreshBalance(const QString &, const QString &) override { return -1; }
    QString ErrorText(int code) override
    {
        Com::BStr text;
        sdk_.GetErrorDesc(code, &text);
        return FromBStr(text);
    }

private:
    IMobileSDK &sdk_;
};
