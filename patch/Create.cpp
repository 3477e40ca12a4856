// The create phase: a patch from one pair to another, slot by slot.
#include "Apply.h"

#include "Output.h"
#include "index/Describe.h"
#include "index/Loader.h"
#include "index/Record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace artidx {

namespace {

// A content as a patch knows it, which equal contents share.
std::pair<Hash128, std::int32_t> KeyOf(const SlotState& state) { return {state.hash, state.record.Size}; }

// Bytes read at a few places across a content, to find a slot of the same Size drawn alike.
constexpr std::size_t SampleCount = 16;
using Samples = std::array<std::uint64_t, SampleCount>;

Samples SamplesOf(std::span<const unsigned char> bytes)
{
    Samples samples{};
    if (bytes.size() < 8 * SampleCount)
        return samples;
    for (std::size_t i = 0; i < SampleCount; ++i) {
        const std::size_t at = i * (bytes.size() - 8) / (SampleCount - 1);
        std::memcpy(&samples[i], bytes.data() + at, 8);
    }
    return samples;
}

// The slots of the pair an apply starts from that a new content may be stored as or against: by
// hash, those of the Sizes the new contents have, and their neighbours.
class SlotFinder {
public:
    SlotFinder(const IndexTable& table, DataReader& data, const std::set<std::int32_t>& sizes)
        : table_(table)
        , data_(data)
    {
        for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
            const IndexEntry& record = table[slot];
            if (IsAbsent(record) || !InsideData(record, data.Size()))
                continue;
            inside_.push_back(slot);
            if (!sizes.contains(record.Size) || static_cast<std::uint64_t>(record.Size) > PrefixMostBytes)
                continue;
            const std::vector<unsigned char> bytes = BytesOf({record, BytesKind::Inside, {}}, data);
            bySize_[record.Size].push_back({slot, SamplesOf(bytes)});
            byKey_.emplace(std::pair{HashOf(bytes), record.Size}, slot);
        }
    }

    // A slot that holds these very bytes.
    std::optional<std::uint32_t> Same(const SlotState& state) const
    {
        const auto found = byKey_.find(KeyOf(state));
        return found == byKey_.end() ? std::nullopt : std::optional(found->second);
    }

    // The slots whose bytes may be most like the content's, of the slot given: the nearest holding
    // bytes on either side, and the one of the same Size alike in most samples.
    std::vector<std::uint32_t> Alike(std::uint32_t slot, std::span<const unsigned char> content) const
    {
        std::vector<std::uint32_t> alike;
        const auto next = std::upper_bound(inside_.begin(), inside_.end(), slot);
        auto below = std::lower_bound(inside_.begin(), inside_.end(), slot);
        if (below != inside_.begin())
            alike.push_back(*--below);
        if (next != inside_.end())
            alike.push_back(*next);
        if (const auto sized = bySize_.find(static_cast<std::int32_t>(content.size())); sized != bySize_.end()) {
            const Samples samples = SamplesOf(content);
            std::size_t best = SampleCount / 4;
            std::optional<std::uint32_t> most;
            for (const auto& [candidate, theirs] : sized->second) {
                std::size_t equal = 0;
                for (std::size_t i = 0; i < SampleCount; ++i)
                    equal += samples[i] == theirs[i] ? 1 : 0;
                if (candidate != slot && equal > best) {
                    best = equal;
                    most = candidate;
                }
            }
            if (most && std::find(alike.begin(), alike.end(), *most) == alike.end())
                alike.push_back(*most);
        }
        return alike;
    }

    ContentSource::Reference ReferenceTo(std::uint32_t slot) const
    {
        const IndexEntry& record = table_[slot];
        DataReader& data = data_;
        SlotState state{record, BytesKind::Inside, {}};
        std::vector<unsigned char> bytes;
        if (static_cast<std::uint64_t>(record.Size) <= PrefixMostBytes) {
            bytes = BytesOf(state, data);
            state.hash = HashOf(bytes);
        }
        return {slot, state, [bytes] { return bytes; }};
    }

private:
    const IndexTable& table_;
    DataReader& data_;
    std::vector<std::uint32_t> inside_;
    std::map<std::int32_t, std::vector<std::pair<std::uint32_t, Samples>>> bySize_;
    std::map<std::pair<Hash128, std::int32_t>, std::uint32_t> byKey_;
};

}  // namespace

std::size_t CreatePatch(const PatchSource& source, const std::filesystem::path& out, bool reversible,
                        const std::string& tool)
{
    for (const auto& [input, what] : {std::pair{&source.index1, "first index"},
                                      {&source.index2, "second index"},
                                      {&source.data1, "first data file"},
                                      {&source.data2, "second data file"}})
        RefuseToWriteOver(out, *input, what);
    if (!source.comparison->dataCompared || source.comparison->partial)
        throw PatchError("A patch needs the data files compared to the end; compare them again first.");
    DataReader data1(source.data1);
    DataReader data2(source.data2);
    PatchHeader header;
    header.tool = tool;
    header.reversible = reversible;
    std::tie(header.baseIndexSize, header.baseIndexHash) = FileHash(source.index1);
    if (source.only == nullptr) {
        std::tie(header.targetIndexSize, header.targetIndexHash) = FileHash(source.index2);
        header.targetDataSize = data2.Size();
    }
    header.baseDataSize = data1.Size();

    std::vector<PatchEntry> entries;
    // A content stored for several slots is compressed on its own: against one slot's old bytes, a
    // base where that slot changed could not unpack it for the others.
    std::map<std::pair<Hash128, std::int32_t>, int> uses;
    // The Sizes of the new contents in each direction, to look for slots that hold them.
    std::set<std::int32_t> afterSizes;
    std::set<std::int32_t> beforeSizes;
    for (const std::uint32_t slot :
         source.only != nullptr ? *source.only : CarriedSlots(*source.comparison, *source.table1, *source.table2)) {
        PatchEntry entry;
        entry.slot = slot;
        entry.before = StateOf((*source.table1)[slot], data1);
        entry.after = StateOf((*source.table2)[slot], data2);
        if (entry.after.kind == BytesKind::Inside) {
            ++uses[KeyOf(entry.after)];
            afterSizes.insert(entry.after.record.Size);
        }
        if (reversible && entry.before.kind == BytesKind::Inside) {
            ++uses[KeyOf(entry.before)];
            beforeSizes.insert(entry.before.record.Size);
        }
        entries.push_back(entry);
    }
    // The new bytes are found in the base; a patch taken back finds the old ones in the target.
    const SlotFinder inBase(*source.table1, data1, afterSizes);
    std::optional<SlotFinder> inTarget;
    if (reversible && source.only == nullptr)
        inTarget.emplace(*source.table2, data2, beforeSizes);

    AtomicOutput output(out);
    PatchWriter writer([&output](std::span<const unsigned char> bytes) { output.Write(bytes); }, header);
    for (const PatchEntry& entry : entries) {
        writer.Add(entry, [&](bool after) {
            const SlotState& state = after ? entry.after : entry.before;
            const SlotState& other = after ? entry.before : entry.after;
            DataReader& data = after ? data2 : data1;
            DataReader& otherData = after ? data1 : data2;
            const SlotFinder* finder = after ? &inBase : inTarget ? &*inTarget : nullptr;
            ContentSource content;
            content.bytes = [&state, &data](const ByteSink& sink) {
                data.ReadRange(static_cast<std::uint64_t>(state.record.Position),
                               static_cast<std::uint64_t>(state.record.Size), sink);
            };
            if (finder != nullptr)
                content.sameAs = finder->Same(state);
            if (content.sameAs)
                return content;
            if (other.kind == BytesKind::Inside && uses[KeyOf(state)] == 1
                && static_cast<std::uint64_t>(other.record.Size) <= PrefixMostBytes)
                content.references.push_back(
                    {std::nullopt, other, [&other, &otherData] { return BytesOf(other, otherData); }});
            if (finder != nullptr && static_cast<std::uint64_t>(state.record.Size) <= PieceBytes) {
                // Read once: the slots alike are found by these bytes, and the writer stores them.
                auto bytes = std::make_shared<const std::vector<unsigned char>>(BytesOf(state, data));
                for (const std::uint32_t slot : finder->Alike(entry.slot, *bytes))
                    content.references.push_back(finder->ReferenceTo(slot));
                content.bytes = [bytes](const ByteSink& sink) { sink(*bytes); };
            }
            return content;
        });
    }
    writer.Finish();
    data1.CheckUnchanged();
    data2.CheckUnchanged();
    output.Commit();
    return writer.Entries();
}

std::size_t CreateTakenPatch(const PatchSource& pairs, const std::vector<std::uint32_t>& slots,
                             const std::filesystem::path& out, const std::string& tool)
{
    return CreatePatch(
        {pairs.index2, pairs.index1, pairs.data2, pairs.data1, pairs.table2, pairs.table1, pairs.comparison, &slots},
        out, false, tool);
}

}  // namespace artidx
