/*
 * Writes and reads the byte frames that carry a workbook between two processes. The writer passes
 * CellPayload or NumberPayload results to Append; the reader calls TakeFrame until it stops
 * returning Frame, then ParseCell and NumberOf for cells. Frames and cells are views into the
 * input, whose buffer must outlive them.
 */
#include "messaging/XlsFrame.h"

#include <bit>
#include <cstring>

namespace XlsFrame {

namespace {

void Put32(std::string &out, std::uint32_t value)
{
    // Low byte first, whatever the machine's own order: 258 is written as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

std::uint64_t Get(std::string_view bytes, std::size_t count)
{
    // The caller guarantees count bytes, at most 8. The unsigned cast keeps a byte above 127 from
    // spreading its sign.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

} // namespace

void Append(std::string &out, Tag tag, std::string_view payload)
{
    out += char(tag);
    Put32(out, std::uint32_t(payload.size()));
    out.append(payload);
}

std::string CellPayload(std::uint32_t row, std::uint32_t column, std::string_view value)
{
    std::string payload;
    Put32(payload, row);
    Put32(payload, column);
    payload.append(value);
    return payload;
}

std::string NumberPayload(std::uint32_t row, std::uint32_t column, double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    std::string payload = CellPayload(row, column, {});
    // The low half goes first so that NumberOf can read all eight bytes as one little-endian
    // value.
    Put32(payload, std::uint32_t(bits));
    Put32(payload, std::uint32_t(bits >> 32));
    return payload;
}

Take TakeFrame(std::string_view &input, Frame &frame)
{
    if (input.empty())
        return Take::End;
    if (input.size() < 5)
        return Take::Damaged;
    const std::uint64_t length = Get(input.substr(1), 4);
    // The size check above keeps the subtraction from wrapping. A number cell has length 16 and
    // takes 21 bytes.
    if (length > MaxPayload || input.size() - 5 < length)
        return Take::Damaged;
    frame.tag = input[0];
    frame.payload = input.substr(5, length);
    input.remove_prefix(5 + length);
    return Take::Frame;
}

bool ParseCell(const Frame &frame, Cell &cell)
{
    // Row and column take 8 bytes, so an empty text is valid with exactly 8.
    if (frame.payload.size() < 8 || (frame.tag == NumberTag && frame.payload.size() != 16))
        return false;
    cell.row = std::uint32_t(Get(frame.payload, 4));
    cell.column = std::uint32_t(Get(frame.payload.substr(4), 4));
    cell.value = frame.payload.substr(8);
    return true;
}

double NumberOf(const Cell &cell)
{
    // Valid only for a cell parsed from a number frame, whose value is known to have eight bytes.
    return std::bit_cast<double>(Get(cell.value, 8));
}

} // namespace XlsFrame
