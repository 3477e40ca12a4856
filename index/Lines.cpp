#include "Lines.h"

#include "Hex.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace artidx {

LineText& LineText::operator<<(std::string_view text)
{
    // Nothing grows or truncates here: callers must keep a whole line within the 48 characters.
    assert(size_ + text.size() <= sizeof chars_);
    std::memcpy(chars_ + size_, text.data(), text.size());
    size_ += text.size();
    return *this;
}

LineText& LineText::AppendHex(std::uint32_t value)
{
    const int count = value == 0 ? 1 : (35 - std::countl_zero(value)) / 4;
    assert(size_ + 2 + count <= sizeof chars_);
    chars_[size_++] = '0';
    chars_[size_++] = 'x';
    for (int i = count - 1; i >= 0; --i) {
        chars_[size_ + i] = UpperHexDigits[value & 0xF];
        value >>= 4;
    }
    size_ += count;
    return *this;
}

LineText HexText(std::uint32_t value)
{
    LineText line;
    line.AppendHex(value);
    return line;
}

namespace {

LineText& AppendState(LineText& line, const IndexEntry& entry)
{
    if (IsListedEmpty(entry))
        return line << "(leer)";
    line << "(S:";
    line.AppendHex(static_cast<std::uint32_t>(entry.Size));
    return line << ")";
}

}  // namespace

LineText ListingState(const IndexEntry& entry)
{
    LineText line;
    return AppendState(line, entry);
}

LineText ListingLine(std::size_t slot, const IndexEntry& entry)
{
    LineText line;
    line << (IsLandSlot(slot) ? "Land: " : "Art: ");
    line.AppendHex(ItemNumber(slot));
    return AppendState(line, entry);
}

namespace {

// A report line: the fixed text of the slot's group, then the slot's item number.
LineText ReportText(std::size_t slot, std::string_view land, std::string_view art)
{
    LineText line;
    line << (IsLandSlot(slot) ? land : art);
    return line.AppendHex(ItemNumber(slot));
}

}  // namespace

LineText ExistenceLine(std::size_t slot)
{
    return ReportText(slot, "Land: Difference in existance :", "Art: Difference in existance :");
}

LineText SizeLine(std::size_t slot)
{
    return ReportText(slot, "Land: Difference in SIZE :", "Art: Difference in SIZE :");
}

LineText ContentLine(std::size_t slot)
{
    return ReportText(slot, "Land: Difference in CONTENT :", "Art: Difference in CONTENT :");
}

LineText OutsideLine(std::size_t slot)
{
    return ReportText(slot, "Land: Data outside the data file :", "Art: Data outside the data file :");
}

LineText ConflictLine(std::size_t slot) { return ReportText(slot, "Land: Conflict :", "Art: Conflict :"); }

LineText AlreadyLine(std::size_t slot)
{
    return ReportText(slot, "Land: Already as the patch leaves it :", "Art: Already as the patch leaves it :");
}

LineText ChangedLine(std::size_t slot, std::string_view who)
{
    LineText line;
    line << (IsLandSlot(slot) ? "Land: Changed in " : "Art: Changed in ") << who << " :";
    return line.AppendHex(ItemNumber(slot));
}

}  // namespace artidx
