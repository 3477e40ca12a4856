#include "Patch.h"

#include "Coding.h"
#include "index/Describe.h"
#include "index/Errors.h"
#include "index/Files.h"
#include "index/Lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace artidx {

using coding::ContentHash;
using coding::Magic;

Hash128 HashOf(std::span<const unsigned char> bytes)
{
    ContentHash hash;
    hash.Add(bytes);
    return hash.Value();
}

// Position is left out: a slot whose bytes merely moved within the data file still counts as the
// same. The hash is compared only for bytes inside the data, since the other kinds have none.
bool SlotState::Same(const SlotState& other) const
{
    // An absent slot's Size and Extra count too, as the compare counts them.
    if (kind != other.kind)
        return false;
    return record.Size == other.record.Size && record.Extra == other.record.Extra
           && (kind != BytesKind::Inside || hash == other.hash);
}

// The hash stays all zero unless the kind is Inside. The bytes are read only after InsideData has
// accepted the entry against the data file's size.
SlotState StateOf(const IndexEntry& entry, DataReader& data)
{
    SlotState state{entry, BytesKind::Absent, {}};
    if (IsAbsent(entry))
        return state;
    if (!InsideData(entry, data.Size())) {
        state.kind = BytesKind::Outside;
        return state;
    }
    state.kind = BytesKind::Inside;
    ContentHash hash;
    data.ReadRange(static_cast<std::uint64_t>(entry.Position), static_cast<std::uint64_t>(entry.Size),
                   [&hash](std::span<const unsigned char> bytes) { hash.Add(bytes); });
    state.hash = hash.Value();
    return state;
}

std::optional<DifferenceKind> PatchEntry::Kind() const
{
    if ((before.kind == BytesKind::Absent) != (after.kind == BytesKind::Absent))
        return DifferenceKind::Existence;
    if (before.record.Size != after.record.Size)
        return DifferenceKind::Size;
    if (before.kind != after.kind)
        return DifferenceKind::Outside;
    if (before.kind == BytesKind::Inside && before.hash != after.hash)
        return DifferenceKind::Content;
    return std::nullopt;
}

std::string PatchEntry::Line() const
{
    const auto kind = Kind();
    if (!kind && before.kind == BytesKind::Inside)
        return std::string(IsLandSlot(slot) ? "Land" : "Art")
               + ": Difference in Extra :" + std::string(HexText(ItemNumber(slot)));
    // Records outside or absent alike that differ in the Extra alone are named as content.
    return std::string(ReportLine({slot, kind.value_or(DifferenceKind::Content)}));
}

bool NeedsPair(StoredForm form) { return form != StoredForm::Whole && form != StoredForm::AgainstPrevious; }

// Walks the slots and the differences side by side, which needs the differences in slot order,
// each once. With differences at 5 and 9 and another Extra at 7 it returns 5, 7, 9, the rising
// order PatchWriter::Add asks for.
std::vector<std::uint32_t> CarriedSlots(const Comparison& comparison, const IndexTable& table1,
                                        const IndexTable& table2)
{
    std::vector<std::uint32_t> slots;
    auto next = comparison.differences.begin();
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        if (next != comparison.differences.end() && next->slot == slot) {
            slots.push_back(slot);
            ++next;
            continue;
        }
        const IndexEntry& a = table1[slot];
        const IndexEntry& b = table2[slot];
        // Extra belongs to the data: a change of it alone is carried too.
        if (!IsAbsent(a) && !IsAbsent(b) && a.Extra != b.Extra)
            slots.push_back(slot);
    }
    return slots;
}

bool IsPatchFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const IndexFile in = OpenIndex(file);
    std::array<unsigned char, Magic.size()> start{};
    return in && std::fread(start.data(), 1, start.size(), in.get()) == start.size() && start == Magic;
}

// Counts the size from the bytes it hashes, so that both results describe the same reading of the
// file.
std::pair<std::uint64_t, Hash128> FileHash(const std::filesystem::path& file)
{
    const IndexFile in = OpenIndex(file);
    ContentHash hash;
    std::vector<unsigned char> buffer(DataReader::BlockBytes);
    std::uint64_t size = 0;
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;) {
        hash.Add(std::span(buffer.data(), got));
        size += got;
    }
    // A read of no bytes ends the loop at the file's end and on an error alike; only this tells
    // them apart.
    if (std::ferror(in.get()))
        throw PatchError("Cannot read " + SourceName(file) + ".");
    return {size, hash.Value()};
}

}  // namespace artidx
