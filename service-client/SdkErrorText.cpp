/*
 * Maps result codes to fixed UTF-8 messages and converts them to GBK for the library's callers.
 */
#include "service-client/SdkErrorText.h"

#include "service-client/SandrelGbk.h"

std::string_view ErrorDescUtf8(int index)
{
    // The views point at string literals, so they stay valid for the whole run. Codes that share a
    // message share a line.
    switch (index) {
    case 0: case 13: case 20: case 200: return "OK";
    case 10: case 18: case 19: return "一般错误";
    case 14: return "定时短信定时时间太长或小于当前时间";
    case 15: return "定时短信定时时间格式错误";
    case 16: return "接收手机号码数目为0";
    case 17: return "短信内容为空或长度为0";
    case 21: return "计费失败";
    case 30: return "卡不存在";
    case 31: return "卡密码错误";
    case 32: return "卡金额类型不匹配";
    case 33: return "代理商不匹配";
    case 34: return "充值失败";
    case 40: case 50: return "内容长度为空或超长";
    case 99: return "其他错误";
    case 404: return "NOT RECORDS";
    default: return "未知错误或网络错误";
    }
}

std::string GetErrorDesc(int index)
{
    return SandrelGbk::FromUtf8(ErrorDescUtf8(index));
}
