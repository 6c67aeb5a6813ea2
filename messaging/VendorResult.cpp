/*
 * Gives the program's own failure codes their user texts and tells which of them rule out a send.
 */
#include "messaging/VendorResult.h"

QString VendorFailureText(int code)
{
    switch (code) {
    case VendorLibraryNotLoaded:
        return QStringLiteral("短信平台组件未安装或无法载入");
    case VendorFunctionMissing:
        return QStringLiteral("短信平台组件版本不符，缺少所需的功能");
    case VendorBalanceUnreadable:
        return QStringLiteral("短信平台返回的余额无法识别");
    default:
        return {};
    }
}

bool VendorSendNotMade(int code)
{
    // An unreadable balance is left out because the library did answer.
    return code == VendorLibraryNotLoaded || code == VendorFunctionMissing;
}
