#pragma once
// Client sequence numbers as text: unsigned 32-bit decimal, and their entries in the ClientSeq
// lists of SendLogNumbers ("|" + number + "|" per accepted segment).

#include <QString>

#include <cstdint>
#include <optional>

// The number the (trimmed) decimal text holds; nothing when it is not an unsigned 32-bit number.
std::optional<std::uint32_t> ParseClientSeq(const QString &text);
// "|" + number + "|"
QString ClientSeqListEntry(std::uint32_t clientSeq);
// The like pattern of the lists that hold the number: "%|" + number + "|%".
QString ClientSeqListPattern(std::uint32_t clientSeq);
