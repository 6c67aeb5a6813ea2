/*
 * Maps a COM result code to the Chinese message shown for it. Known codes return straight from the
 * switch, and the rest reach a text built from the number.
 */
#include "platform/com/ResultText.h"

#include <cstdio>

namespace Com {

std::string ResultText(HRESULT result)
{
    switch (result) {
    case S_OK: return "操作成功完成。";
    case E_NOINTERFACE: return "不支持此接口";
    case E_POINTER: return "无效指针";
    case E_OUTOFMEMORY: return "内存资源不足，无法处理此命令。";
    case E_INVALIDARG: return "参数错误。";
    case CLASS_E_NOAGGREGATION: return "类不支持聚合(或类对象是远程的)";
    case CLASS_E_CLASSNOTAVAILABLE: return "ClassFactory 无法提供请求的类";
    case REGDB_E_READREGDB: return "无法从注册表读取键";
    case REGDB_E_WRITEREGDB: return "无法将键写入注册表";
    case REGDB_E_CLASSNOTREG: return "没有注册类";
    case MK_E_UNAVAILABLE: return "操作无法使用";
    case CO_E_CLASSSTRING: return "无效的类字符串";
    case CO_E_DLLNOTFOUND: return "找不到 DLL";
    case CO_E_ERRORINDLL: return "在注册表中指定的 DLL 的图像有错误";
    default: break;
    }
    char code[16];
    // The cast gives %X the unsigned value it expects: E_FAIL, negative as an HRESULT, ends in
    // 80004005, and S_FALSE in 00000001.
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
    return std::string("未指定的错误 ") + code;
}

} // namespace Com
