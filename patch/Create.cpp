// The create phase: a patch from one pair to another, slot by slot.
#include "Apply.h"

#include "Output.h"
#include "index/Describe.h"
#include "index/Loader.h"
#include "index/Record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace artidx {

namespace {

// A content as a patch knows it, which equal contents share.
std::pair<Hash128, std::int32_t> KeyOf(const SlotState& state) { return {state.hash, state.record.Size}; }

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
    for (const std::uint32_t slot :
         source.only != nullptr ? *source.only : CarriedSlots(*source.comparison, *source.table1, *source.table2)) {
        PatchEntry entry;
        entry.slot = slot;
        entry.before = StateOf((*source.table1)[slot], data1);
        entry.after = StateOf((*source.table2)[slot], data2);
        if (entry.after.kind == BytesKind::Inside)
            ++uses[KeyOf(entry.after)];
        if (reversible && entry.before.kind == BytesKind::Inside)
            ++uses[KeyOf(entry.before)];
        entries.push_back(entry);
    }

    AtomicOutput output(out);
    PatchWriter writer([&output](std::span<const unsigned char> bytes) { output.Write(bytes); }, header);
    for (const PatchEntry& entry : entries) {
        writer.Add(entry, [&](bool after) {
            const SlotState& state = after ? entry.after : entry.before;
            const SlotState& other = after ? entry.before : entry.after;
            DataReader& data = after ? data2 : data1;
            DataReader& otherData = after ? data1 : data2;
            ContentSource content;
            content.bytes = [&state, &data](const ByteSink& sink) {
                data.ReadRange(static_cast<std::uint64_t>(state.record.Position),
                               static_cast<std::uint64_t>(state.record.Size), sink);
            };
            if (other.kind == BytesKind::Inside && uses[KeyOf(state)] == 1
                && static_cast<std::uint64_t>(other.record.Size) <= PrefixMostBytes)
                content.prefix = [&other, &otherData] { return BytesOf(other, otherData); };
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
