#pragma once
// The framed output of the .xls reader program, which runs FreeXL in a process of its own:
// frames of a tag byte, the payload's length (32-bit, little-endian) and the payload. Written
// by the reader, read back by the program; no Qt, so the reader stays small.
//
//   'S' a sheet begins: its name (UTF-8)
//   'N' a number cell of the current sheet: row, column (32-bit each), the value (64-bit IEEE)
//   'T' a text cell: row, column, the text (UTF-8)
//   'F' the reader gives up: one byte of Failure
//   'E' the whole workbook was written

#include <cstdint>
#include <string>
#include <string_view>

namespace XlsFrame {

enum Tag : char { SheetTag = 'S', NumberTag = 'N', TextTag = 'T', FailureTag = 'F', EndTag = 'E' };

enum Failure : unsigned char {
    NotWorkbook = 1,   // FreeXL cannot open it
    TooManySheets = 2, // more than SpreadsheetLimits::MaxSheets
    BeyondLimits = 3,  // a sheet larger than the format allows
    TooManyCells = 4,  // more than SpreadsheetLimits::MaxCells
};

// A text cell of .xls holds at most 32,767 characters; no frame needs more than this.
inline constexpr std::uint32_t MaxPayload = 1024 * 1024;

void Append(std::string &out, Tag tag, std::string_view payload);
std::string CellPayload(std::uint32_t row, std::uint32_t column, std::string_view value);
std::string NumberPayload(std::uint32_t row, std::uint32_t column, double value);

struct Frame
{
    char tag = 0;
    std::string_view payload;
};

enum class Take { Frame, End, Damaged };
// Takes the next frame off the front of input: Frame, End when input is empty, Damaged for a
// cut or oversized frame.
Take TakeFrame(std::string_view &input, Frame &frame);

struct Cell
{
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::string_view value; // the text, or the eight bytes of a number
};
// False when the payload is too short (or a number's is not exactly eight bytes).
bool ParseCell(const Frame &frame, Cell &cell);
double NumberOf(const Cell &cell);

} // namespace XlsFrame
