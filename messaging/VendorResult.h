#pragma once
// The outcome of one call into the vendor SMS library.

#include <QString>

// Codes of our own for a call that never reached the library or got an unusable answer.
// They lie outside the service's codes (zero and up) and Sandrel's local codes (-100 to -117).
enum VendorFailureCode {
    VendorLibraryNotLoaded = -201,
    VendorFunctionMissing = -202,
    VendorBalanceUnreadable = -203,
};

struct VendorResult
{
    // The library's value as the caller expects it (see each function), or a VendorFailureCode.
    int code = 0;
    // Why the channel failed on our side, for the user; empty when the code is the library's.
    QString reason;
};

// The user's text for one of our codes; empty for the library's own codes, whose texts come
// from the messaging service library like any unknown code.
QString VendorFailureText(int code);

// The vendor send never reached the library, so nothing went out: the only results after which
// a send is made again without asking. Any other failure may have been sent and charged.
bool VendorSendNotMade(int code);
