#pragma once
// What the settings dialog changes in the running program: the service client's server,
// SMS forwarding at the service, and on "确定" the proxy, the receive and report timers, the
// receive sound, the notice address and the call-notice switches.

#include <QString>

class OptionsModel;
class TNetCommon;

class OptionsService
{
public:
    virtual ~OptionsService() = default;
    virtual void SetServer(const QString &address, int port) = 0;
    // 0 when the service accepted, else a code for ErrorText.
    virtual int SetMOTransfer(const QString &number, bool on) = 0;
    virtual QString ErrorText(int code) = 0;
    virtual void Apply(const OptionsModel &model) = 0;
};

// The running TNetCommon and its telephone link.
class NetCommonOptionsService : public OptionsService
{
public:
    explicit NetCommonOptionsService(TNetCommon &netCommon) : netCommon_(netCommon) {}
    void SetServer(const QString &address, int port) override;
    int SetMOTransfer(const QString &number, bool on) override;
    QString ErrorText(int code) override;
    void Apply(const OptionsModel &model) override;

private:
    TNetCommon &netCommon_;
};
