/*
 * Turns index records into the bytes a file stores. Shifting out the low byte first makes the
 * host's byte order irrelevant: 0x240 becomes 40 02 00 00.
 */
#include "Record.h"

namespace artidx {

std::string EncodeRecords(std::span<const IndexEntry> records)
{
    std::string bytes;
    bytes.reserve(records.size() * RecordBytes);
    for (const IndexEntry& entry : records) {
        for (const std::int32_t field : {entry.Position, entry.Size, entry.Extra}) {
            const auto bits = static_cast<std::uint32_t>(field);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((bits >> shift) & 0xFFU));
        }
    }
    return bytes;
}

}  // namespace artidx
