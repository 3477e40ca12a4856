#include "Apply.h"

#include "Output.h"
#include "index/Describe.h"
#include "index/Lines.h"
#include "index/Loader.h"
#include "index/Record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace artidx {

namespace {

constexpr std::uint64_t MostPosition = 0x7FFFFFFF;

}  // namespace

void RefuseToWriteOver(const std::filesystem::path& out, const std::filesystem::path& input, const char* what)
{
    if (!input.empty() && SameFile(out, input))
        throw PatchError("Refusing to write \"" + Utf8Text(FullPath(out)) + "\": it is the " + what
                         + ", and inputs are never written.");
}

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
    std::tie(header.targetIndexSize, header.targetIndexHash) = FileHash(source.index2);
    header.baseDataSize = data1.Size();
    header.targetDataSize = data2.Size();
    AtomicOutput output(out);
    PatchWriter writer([&output](std::span<const unsigned char> bytes) { output.Write(bytes); }, header);
    for (const std::uint32_t slot : CarriedSlots(*source.comparison, *source.table1, *source.table2)) {
        PatchEntry entry;
        entry.slot = slot;
        entry.before = StateOf((*source.table1)[slot], data1);
        entry.after = StateOf((*source.table2)[slot], data2);
        writer.Add(entry, &data2, &data1);
    }
    writer.Finish();
    data1.CheckUnchanged();
    data2.CheckUnchanged();
    output.Commit();
    return writer.Entries();
}

std::size_t Applied::Count(SlotOutcome outcome) const
{
    return static_cast<std::size_t>(
        std::count_if(slots.begin(), slots.end(), [outcome](const SlotApplied& s) { return s.outcome == outcome; }));
}

std::string ConflictLine(std::uint32_t slot)
{
    LineText line;
    line << (IsLandSlot(slot) ? "Land: Conflict :" : "Art: Conflict :");
    line.AppendHex(ItemNumber(slot));
    return std::string(line.view());
}

std::string StateText(const SlotState& state)
{
    if (state.kind == BytesKind::Absent)
        return "(leer)";
    std::string text(ListingState(state.record));
    if (state.kind == BytesKind::Outside)
        return text + " outside the data";
    return text + " bytes " + ByteHex(std::span(state.hash).first(4)) + "…";
}

Applied ApplyPatch(const ApplyFiles& files, const ApplyOptions& options)
{
    if (options.write) {
        for (const std::filesystem::path* out : {&files.outIndex, &files.outData}) {
            RefuseToWriteOver(*out, files.patchPath, "patch");
            RefuseToWriteOver(*out, files.index, "base index");
            RefuseToWriteOver(*out, files.data, "base data file");
        }
        if (SameFile(files.outIndex, files.outData))
            throw PatchError("The new index and the new data file must be two files.");
    }
    PatchReader reader(files.patch, files.patchSource);
    Applied applied{reader.Header(), {}, false};
    if (options.reverse && !applied.header.reversible)
        throw PatchError("The patch was made without --reversible: it carries no old bytes to take it back with.");
    const ReadTable base = ReadIndex(files.index);
    DataReader baseData(files.data);

    std::optional<AtomicOutput> outData;
    if (options.write) {
        outData.emplace(files.outData);
        outData->CopyFrom(files.data);
    }
    // Every stored content goes after the base data, at the place noted for it.
    std::vector<std::uint64_t> contentAt;
    std::vector<std::uint64_t> contentEnd;
    const auto contents = [&](std::uint32_t number, std::span<const unsigned char> bytes) {
        if (!outData)
            return;
        if (number >= contentAt.size()) {
            contentAt.push_back(outData->Size());
            contentEnd.push_back(outData->Size());
        }
        outData->Write(bytes);
        contentEnd.back() = outData->Size();
    };
    while (auto entry = reader.Next(contents)) {
        if (options.reverse) {
            std::swap(entry->before, entry->after);
            std::swap(entry->beforeBytes, entry->afterBytes);
        }
        SlotApplied slot{*entry, SlotOutcome::Conflict, StateOf(base.table->at(entry->slot), baseData)};
        if (slot.base.Same(entry->before))
            slot.outcome = SlotOutcome::Applied;
        else if (slot.base.Same(entry->after))
            slot.outcome = SlotOutcome::Already;
        applied.slots.push_back(slot);
    }
    if (!outData || (applied.Count(SlotOutcome::Conflict) > 0 && !options.skipConflicts))
        return applied;

    IndexTable table = *base.table;
    std::optional<std::uint64_t> usedEnd;
    for (const SlotApplied& slot : applied.slots) {
        if (slot.outcome != SlotOutcome::Applied)
            continue;
        IndexEntry record = slot.entry.after.record;
        if (slot.entry.after.kind == BytesKind::Inside) {
            const std::uint64_t at = contentAt.at(*slot.entry.afterBytes);
            if (at > MostPosition)
                throw PatchError("The new data file would grow past 2 GiB, further than an index can point.");
            record.Position = static_cast<std::int32_t>(at);
            usedEnd = std::max(usedEnd.value_or(0), contentEnd.at(*slot.entry.afterBytes));
        }
        table[slot.entry.slot] = record;
    }
    // Bytes stored only for slots left as they were are cut off again where they come last.
    outData->Truncate(std::max(usedEnd.value_or(0), baseData.Size()));
    AtomicOutput outIndex(files.outIndex);
    const std::string records = EncodeRecords(table);
    outIndex.Write(std::span(reinterpret_cast<const unsigned char*>(records.data()), records.size()));
    outData->Flush();
    outIndex.Flush();

    // What was written is read back and held to the patch's promise before it takes its name.
    {
        const ReadTable written = ReadIndex(outIndex.TemporaryPath());
        DataReader writtenData(outData->TemporaryPath());
        std::size_t next = 0;
        for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
            const SlotApplied* changed = next < applied.slots.size() && applied.slots[next].entry.slot == slot
                                             ? &applied.slots[next++]
                                             : nullptr;
            const IndexEntry& now = written.table->at(slot);
            const bool kept = changed == nullptr || changed->outcome != SlotOutcome::Applied;
            if (kept ? now != base.table->at(slot) : !StateOf(now, writtenData).Same(changed->entry.after))
                throw PatchError("The written files are not as the patch promises, at " + SlotName(slot)
                                 + "; nothing was written.");
        }
    }
    outData->Commit();
    outIndex.Commit();
    applied.written = true;
    return applied;
}

namespace {

// One patch read an entry ahead, with the contents that entry stored.
struct Ahead {
    PatchReader reader;
    std::optional<PatchEntry> entry;
    std::map<std::uint32_t, std::vector<unsigned char>> contents;

    Ahead(std::FILE* in, const std::string& source)
        : reader(in, source)
    {
        Advance();
    }
    void Advance()
    {
        contents.clear();
        entry = reader.Next([this](std::uint32_t number, std::span<const unsigned char> bytes) {
            auto& held = contents[number];
            held.insert(held.end(), bytes.begin(), bytes.end());
        });
    }
    // The bytes of the entry's state, as the writer asks for them.
    void Bytes(bool after, const ByteSink& sink) const
    {
        const std::optional<std::uint32_t>& number = after ? entry->afterBytes : entry->beforeBytes;
        const auto held = number ? contents.find(*number) : contents.end();
        if (held == contents.end())
            throw PatchError("Cannot merge: a patch names bytes it stored for another slot.");
        sink(held->second);
    }
};

}  // namespace

std::vector<MergeConflict> MergePatches(std::FILE* first, const std::string& firstSource, std::FILE* second,
                                        const std::string& secondSource, const std::filesystem::path& out)
{
    Ahead a(first, firstSource);
    Ahead b(second, secondSource);
    const PatchHeader& one = a.reader.Header();
    const PatchHeader& two = b.reader.Header();
    if (one.baseIndexHash != two.baseIndexHash || one.baseDataSize != two.baseDataSize)
        throw PatchError("The two patches were made against different bases; only patches of one base merge.");
    PatchHeader header = one;
    header.reversible = one.reversible && two.reversible;
    header.targetIndexSize = header.targetDataSize = 0;
    header.targetIndexHash = {};

    std::optional<AtomicOutput> output(std::in_place, out);
    PatchWriter writer([&output](std::span<const unsigned char> bytes) { output->Write(bytes); }, header);
    std::vector<MergeConflict> conflicts;
    while (a.entry || b.entry) {
        const bool fromA = a.entry && (!b.entry || a.entry->slot <= b.entry->slot);
        const bool fromB = b.entry && (!a.entry || b.entry->slot <= a.entry->slot);
        if (fromA && fromB) {
            if (!a.entry->before.Same(b.entry->before) || !a.entry->after.Same(b.entry->after))
                conflicts.push_back({*a.entry, *b.entry});
            else
                writer.Add(*a.entry, [&a](bool after, const ByteSink& sink) { a.Bytes(after, sink); });
            a.Advance();
            b.Advance();
        } else if (fromA) {
            writer.Add(*a.entry, [&a](bool after, const ByteSink& sink) { a.Bytes(after, sink); });
            a.Advance();
        } else {
            writer.Add(*b.entry, [&b](bool after, const ByteSink& sink) { b.Bytes(after, sink); });
            b.Advance();
        }
    }
    if (!conflicts.empty())
        return conflicts;
    writer.Finish();
    output->Commit();
    return conflicts;
}

}  // namespace artidx
