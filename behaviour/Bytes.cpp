#include "Bytes.h"

#include "index/Describe.h"

#include <algorithm>
#include <exception>

namespace artidx {

std::string Hex(std::uint64_t value, int width)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

bool SlotBytes::Row::Differs(int side, int byte) const
{
    const auto index = static_cast<std::size_t>(side);
    const auto at = static_cast<std::size_t>(byte);
    return byte >= count.at(1 - index) || bytes.at(1 - index).at(at) != bytes.at(index).at(at);
}

std::string SlotBytes::Row::Text(int side) const
{
    std::string text;
    const auto index = static_cast<std::size_t>(side);
    for (int i = 0; i < count.at(index); ++i) {
        const unsigned char byte = bytes.at(index).at(static_cast<std::size_t>(i));
        if (byte >= 0x20 && byte < 0x7F)
            text += static_cast<char>(byte);
        else
            text += "\u00B7";
    }
    return text;
}

std::string SlotBytes::SetSlot(const CompareResult& result, std::size_t slot)
{
    cached_ = {};
    length_ = 0;
    std::string problem;
    const std::array entries = {&(*result.table1)[slot], &(*result.table2)[slot]};
    const std::array paths = {&result.data1, &result.data2};
    for (std::size_t i = 0; i < 2; ++i) {
        Side& side = sides_.at(i);
        side = {};
        try {
            side.reader = std::make_unique<DataReader>(*paths.at(i));
        } catch (const std::exception& error) {
            problem = error.what();
            continue;
        }
        const IndexEntry& entry = *entries.at(i);
        if (!IsAbsent(entry) && InsideData(entry, side.reader->Size())) {
            side.position = static_cast<std::uint64_t>(entry.Position);
            side.length = static_cast<std::uint64_t>(entry.Size);
        }
        length_ = std::max(length_, side.length);
    }
    return problem;
}

int SlotBytes::RowCount() const { return static_cast<int>((length_ + BytesPerRow - 1) / BytesPerRow); }

const SlotBytes::Row& SlotBytes::RowAt(int row) const
{
    if (cached_.row == row)
        return cached_;
    cached_ = {};
    cached_.row = row;
    const std::uint64_t offset = static_cast<std::uint64_t>(row) * BytesPerRow;
    for (std::size_t i = 0; i < 2; ++i) {
        const Side& side = sides_.at(i);
        if (!side.reader || offset >= side.length)
            continue;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(BytesPerRow, side.length - offset));
        try {
            const auto bytes = side.reader->Read(side.position + offset, count);
            std::copy(bytes.begin(), bytes.end(), cached_.bytes.at(i).begin());
            cached_.count.at(i) = static_cast<int>(count);
        } catch (const DataFileError&) {
            cached_.count.at(i) = 0;  // the file changed; nothing of it is shown
        }
    }
    return cached_;
}

std::optional<std::uint64_t> SlotBytes::FindDifference(std::optional<std::uint64_t> from, bool forward)
{
    if (!sides_[0].reader || !sides_[1].reader)
        return std::nullopt;
    DataReader& data1 = *sides_[0].reader;
    DataReader& data2 = *sides_[1].reader;
    // Past the end of the shorter side, every byte differs.
    const std::uint64_t common = std::min(sides_[0].length, sides_[1].length);
    try {
        if (forward) {
            const std::uint64_t begin = from ? *from + 1 : 0;
            if (begin < common) {
                if (const auto found = CompareBytes(data1, sides_[0].position + begin, data2,
                                                    sides_[1].position + begin, common - begin, false))
                    return begin + found->firstDifference;
            }
            const std::uint64_t next = std::max(begin, common);
            return next < length_ ? std::optional(next) : std::nullopt;
        }
        std::uint64_t end = from ? *from : length_;
        if (end > common)
            return end - 1;
        // Backwards a block at a time, each from its end.
        while (end > 0) {
            const std::uint64_t begin = end > DataReader::BlockBytes ? end - DataReader::BlockBytes : 0;
            const auto count = static_cast<std::size_t>(end - begin);
            const auto bytes1 = data1.Read(sides_[0].position + begin, count);
            const auto bytes2 = data2.Read(sides_[1].position + begin, count);
            for (std::size_t i = count; i-- > 0;) {
                if (bytes1[i] != bytes2[i])
                    return begin + i;
            }
            end = begin;
        }
    } catch (const DataFileError&) {
        // A file that changed has no differing byte to show; the summary names the change.
    }
    return std::nullopt;
}

std::string BytesSummary(const CompareResult& result, std::size_t slot)
{
    std::string summary = SlotDetails(slot, (*result.table1)[slot], (*result.table2)[slot]);
    if (const ContentDifference* content = result.comparison.ContentAt(slot))
        summary += "\n" + std::to_string(content->differingBytes) + " of " + std::to_string((*result.table1)[slot].Size)
                   + " bytes differ, the first at byte 0x" + Hex(content->firstDifference);
    return summary;
}

std::optional<BytesGrid::Byte> BytesGrid::ByteAt(int column)
{
    if (column <= 0 || IsText(column) || column >= Columns)
        return std::nullopt;
    return column < TextColumn1 ? Byte{0, column - 1} : Byte{1, column - FirstColumn2};
}

std::string BytesGrid::Title(int column)
{
    if (column == 0)
        return "Offset";
    if (IsText(column))
        return column == TextColumn1 ? "File 1" : "File 2";
    const auto byte = ByteAt(column);
    return byte ? Hex(static_cast<std::uint64_t>(byte->byte)) : std::string();
}

std::string BytesGrid::CellText(const SlotBytes::Row& row, int column)
{
    if (column == 0)
        return Hex(static_cast<std::uint64_t>(row.row) * SlotBytes::BytesPerRow, 8);
    if (IsText(column))
        return row.Text(column == TextColumn1 ? 0 : 1);
    const auto cell = ByteAt(column);
    if (!cell || cell->byte >= row.count.at(static_cast<std::size_t>(cell->side)))
        return {};
    return Hex(row.bytes.at(static_cast<std::size_t>(cell->side)).at(static_cast<std::size_t>(cell->byte)), 2);
}

std::optional<std::uint64_t> BytesGrid::OffsetAt(int row, int column)
{
    const auto cell = ByteAt(column);
    if (!cell || row < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(row) * SlotBytes::BytesPerRow + static_cast<std::uint64_t>(cell->byte);
}

}  // namespace artidx
