#pragma once
// The fetches of received SMS and status reports. They run on a worker thread: each creates its
// own instance of the messaging service library's class and makes its one call under
// TNetCommon::LibraryLock(). They touch no window and no database.

#include <QString>

struct ReceptionAccounts
{
    QString serviceId;
    QString servicePassword;
    QString interactiveId;
    // Whether the gateway has a service server; without one the service is not asked.
    bool serverSet = false;
};

struct FetchOutcome
{
    enum Kind {
        Delivered, // list holds the reception list, empty when nothing arrived
        Refused,   // the service or the vendor library answered with code
        Failed,    // the call could not be made; error tells why
    };
    Kind kind = Delivered;
    int code = 0;
    QString error;
    QString list;
};

// With a second account the vendor library alone is asked; else the service's RecvMO.
FetchOutcome FetchReceivedSms(const ReceptionAccounts &accounts);
FetchOutcome FetchStatusReports(const ReceptionAccounts &accounts);
