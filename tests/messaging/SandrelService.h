#pragma once
// Sandrel's COM server registered from the built library into the test's data folder, and an
// IMobileSDK of it talking to the fake messaging service on loopback. Used inside a test
// function: the QVERIFY and QCOMPARE failures end it.

#include "FakeHttpServer.h"

#include "platform/com/Creation.h"
#include "platform/com/Ptr.h"
#include "service-client/IMobileSDK.h"

#include <QtTest>

#include <dlfcn.h>

struct SandrelService
{
    CFakeHttpServer service;
    Com::Ptr<IMobileSDK> sdk;

    // Registers the library, answers every request with reply and points a new SDK at the
    // service.
    void Start(const QString &dataFolder, const std::string &reply)
    {
        qputenv("PELMARK_COM_REGISTRY", (dataFolder + QStringLiteral("/com-classes")).toLocal8Bit());
        void *library = dlopen(SANDREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library, dlerror());
        using Register = Com::HRESULT (*)();
        QCOMPARE(reinterpret_cast<Register>(dlsym(library, "DllRegisterServer"))(), Com::S_OK);
        service.SetDefault(HttpResponse{200, reply, {}});
        QCOMPARE(Com::CoCreateInstance(Sandrel::CLSID_MobileSDK, nullptr, IMobileSDK::Iid, sdk.ReceiveVoid()),
                 Com::S_OK);
        std::int32_t result = -1;
        sdk->SetIP(u"127.0.0.1", service.Port(), &result);
        QCOMPARE(result, 0);
    }
};
