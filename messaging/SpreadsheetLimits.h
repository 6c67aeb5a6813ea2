#pragma once
// What the personalised SMS reads of a workbook at most: the formats' own sheet sizes, and
// caps on sheets and cells so that memory follows the cells a file holds. Shared by the
// program and its .xls reader, so no Qt here.

namespace SpreadsheetLimits {

// Excel 97-2003 (.xls, BIFF8): rows 1 to 65,536, columns A to IV.
inline constexpr long long XlsRows = 65536;
inline constexpr long long XlsColumns = 256;
// Excel 2007 and later (.xlsx): rows 1 to 1,048,576, columns A to XFD.
inline constexpr long long XlsxRows = 1048576;
inline constexpr long long XlsxColumns = 16384;

inline constexpr int MaxSheets = 256;
// Cells holding a value, over all sheets of one workbook.
inline constexpr long long MaxCells = 2000000;

} // namespace SpreadsheetLimits
