// pelmark-xls-reader <file.xls>: writes the workbook's cells to standard output as frames
// (messaging/XlsFrame.h). FreeXL runs here rather than in the program, so that a damaged
// file that crashes it, loops or swallows memory ends this process only; the program sets
// the time limit and caps what it reads.

#include "messaging/SpreadsheetLimits.h"
#include "messaging/XlsFrame.h"

#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

namespace {

std::string out;

void Flush()
{
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    out.clear();
}

void Emit(XlsFrame::Tag tag, std::string_view payload)
{
    XlsFrame::Append(out, tag, payload);
    if (out.size() >= 64 * 1024)
        Flush();
}

[[noreturn]] void Fail(XlsFrame::Failure failure, const void *handle)
{
    const char code = char(failure);
    Emit(XlsFrame::FailureTag, std::string_view(&code, 1));
    Flush();
    if (handle)
        freexl_close(handle);
    std::exit(0);
}

// A file that claims a huge sheet makes FreeXL allocate for it: let that allocation fail here
// rather than take the machine's memory. The sanitizers reserve address space of their own.
#if defined(__SANITIZE_ADDRESS__)
#define PELMARK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMARK_ADDRESS_SANITIZER 1
#endif
#endif

void LimitMemory()
{
#ifndef PELMARK_ADDRESS_SANITIZER
    const rlim_t limit = rlim_t(2) << 30;
    const rlimit bounds{limit, limit};
    setrlimit(RLIMIT_AS, &bounds);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    LimitMemory();
    const void *handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK)
        Fail(XlsFrame::NotWorkbook, nullptr);
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        Fail(XlsFrame::NotWorkbook, handle);
    if (sheets > unsigned(SpreadsheetLimits::MaxSheets))
        Fail(XlsFrame::TooManySheets, handle);
    long long cells = 0;
    for (unsigned int s = 0; s < sheets; ++s) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK)
            Fail(XlsFrame::NotWorkbook, handle);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            Fail(XlsFrame::NotWorkbook, handle);
        if (rows > SpreadsheetLimits::XlsRows || columns > SpreadsheetLimits::XlsColumns)
            Fail(XlsFrame::BeyondLimits, handle);
        Emit(XlsFrame::SheetTag, name ? name : "");
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    Emit(XlsFrame::NumberTag, XlsFrame::NumberPayload(r, c, double(cell.value.int_value)));
                    break;
                case FREEXL_CELL_DOUBLE:
                    Emit(XlsFrame::NumberTag, XlsFrame::NumberPayload(r, c, cell.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (!cell.value.text_value || !*cell.value.text_value)
                        continue;
                    Emit(XlsFrame::TextTag, XlsFrame::CellPayload(r, c, cell.value.text_value));
                    break;
                default:
                    continue;
                }
                if (++cells > SpreadsheetLimits::MaxCells)
                    Fail(XlsFrame::TooManyCells, handle);
            }
        }
    }
    Emit(XlsFrame::EndTag, {});
    Flush();
    freexl_close(handle);
    return 0;
}
