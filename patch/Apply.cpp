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

constexpr std::uint64_t MostPosition = 0x7FFFFFFF;

// A content as a patch knows it, which equal contents share.
std::pair<Hash128, std::int32_t> KeyOf(const SlotState& state) { return {state.hash, state.record.Size}; }

// The bytes of a state Inside its data file, whole.
std::vector<unsigned char> BytesOf(const SlotState& state, DataReader& data)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(state.record.Size));
    data.ReadRange(
        static_cast<std::uint64_t>(state.record.Position), static_cast<std::uint64_t>(state.record.Size),
        [&bytes](std::span<const unsigned char> piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); });
    return bytes;
}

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

Applied TakeAcross(const PatchSource& pairs, const std::vector<std::uint32_t>& slots,
                   const std::filesystem::path& outIndex, const std::filesystem::path& outData, bool replace)
{
    for (const std::filesystem::path* out : {&outIndex, &outData}) {
        for (const auto& [input, what] : {std::pair{&pairs.index1, "first index"},
                                          {&pairs.index2, "second index"},
                                          {&pairs.data1, "first data file"},
                                          {&pairs.data2, "second data file"}})
            RefuseToWriteOver(*out, *input, what);
    }
    // The change as a patch of its own, gone once applied.
    const std::filesystem::path patch = ScratchPath("artidx-taken", ".aip");
    CreateTakenPatch(pairs, slots, patch, "artidx-compare");
    struct Gone {
        const std::filesystem::path& file;
        ~Gone()
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } gone{patch};
    const IndexFile in = OpenIndex(patch);
    Applied applied = ApplyPatch({in.get(), "the taken slots", patch, pairs.index2, pairs.data2, outIndex, outData},
                                 {.write = true, .replace = replace, .patchWins = nullptr, .contents = {}});
    if (!applied.written)
        throw PatchError("The second files changed on disk since they were compared: compare them again, then take "
                         "the slots across again.");
    return applied;
}

SlotOutcome OutcomeOf(const PatchEntry& entry, const SlotState& base)
{
    if (base.Same(entry.before))
        return SlotOutcome::Applied;
    return base.Same(entry.after) ? SlotOutcome::Already : SlotOutcome::Conflict;
}

Applied ApplyPatchFile(const std::filesystem::path& patch, const std::filesystem::path& index,
                       const std::filesystem::path& data, const std::filesystem::path& outIndex,
                       const std::filesystem::path& outData, const ApplyOptions& options)
{
    const IndexFile in = OpenIndex(patch);
    return ApplyPatch({in.get(), "patch \"" + Utf8Text(FullPath(patch)) + "\"", patch, index, data, outIndex, outData},
                      options);
}

std::size_t Applied::Count(SlotOutcome outcome) const
{
    return static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(),
                                                  [outcome](const SlotApplied& s) { return s.outcome == outcome; }));
}

namespace {

// Where each changed slot's bytes go in the new data file. A content goes where its slot's old
// bytes were when it fits and no other slot points there, else into the first room no slot
// points to, else after the end; bytes no slot points to are not kept at the end. A record past
// its data file's end has no bytes there, and its Position is no part of the slot's state: where
// the new file would reach it, it moves past the new end, and so stays past it.
struct Placement {
    std::map<std::uint32_t, std::uint64_t> at;        // by content number
    std::uint64_t keptEnd = 0;                        // the base's bytes that stay: those before this
    std::uint64_t size = 0;                           // the new data file's
    std::map<std::uint32_t, std::int32_t> movedPast;  // by slot: the Position of a record moved past the end
};

// A Position past the end of a data file of that size, for a record of that Size.
std::int32_t PastTheEnd(std::uint64_t size, std::int32_t recordSize)
{
    const std::uint64_t at = size + (recordSize == 0 ? 1 : 0);
    if (at > MostPosition)
        throw PatchError("The new data file would grow past 2 GiB, further than an index can point.");
    return static_cast<std::int32_t>(at);
}

// Whether the record has bytes it points to past the end of a data file of that size.
bool PastEnd(const IndexEntry& record, std::uint64_t size)
{
    return record.Position >= 0 && record.Size >= 0 && !InsideData(record, size);
}

Placement Place(const Applied& applied, const IndexTable& base, std::uint64_t baseSize,
                const std::vector<std::uint64_t>& contentSize)
{
    std::vector<bool> changed(SlotCount, false);
    for (const SlotApplied& slot : applied.outcomes)
        if (slot.outcome == SlotOutcome::Applied)
            changed[slot.entry.slot] = true;
    // The rooms the slots left as they are point to stay.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pinned;
    Placement placement;
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        const IndexEntry& record = base[slot];
        if (changed[slot] || !InsideData(record, baseSize))
            continue;
        const auto start = static_cast<std::uint64_t>(record.Position);
        const std::uint64_t end = start + static_cast<std::uint64_t>(record.Size);
        placement.keptEnd = std::max(placement.keptEnd, end);
        if (end > start)
            pinned.emplace_back(start, end);
    }
    const auto tooFar = [] {
        return PatchError("The new data file would grow past 2 GiB, further than an index can point.");
    };
    std::sort(pinned.begin(), pinned.end());
    // The free rooms below the kept end, in order.
    std::map<std::uint64_t, std::uint64_t> free;  // start to end
    std::uint64_t cursor = 0;
    for (const auto& [start, end] : pinned) {
        if (start > cursor)
            free[cursor] = start;
        cursor = std::max(cursor, end);
    }
    // Past the last kept bytes there is room as far as an index can point.
    free[cursor] = UINT64_MAX;
    const auto take = [&free](std::map<std::uint64_t, std::uint64_t>::iterator room, std::uint64_t at,
                              std::uint64_t length) {
        const auto [start, end] = *room;
        free.erase(room);
        if (at > start)
            free[start] = at;
        if (at + length < end)
            free[at + length] = end;
    };
    const auto fits = [&](std::uint64_t at, std::uint64_t length) {
        auto room = free.upper_bound(at);
        if (room == free.begin())
            return false;
        --room;
        // Within the base's own length only, so that no place makes the file longer than it need be.
        if (room->second < at + length || at + length > std::max(baseSize, placement.keptEnd))
            return false;
        take(room, at, length);
        return true;
    };

    // First where the patch's own record puts them (taking a patch back puts the bytes back where
    // they were), or where the slot's old bytes were; then into the first room they fit.
    std::vector<const SlotApplied*> rest;
    for (const SlotApplied& slot : applied.outcomes) {
        if (slot.outcome != SlotOutcome::Applied || slot.entry.after.kind != BytesKind::Inside)
            continue;
        const std::uint32_t content = *slot.entry.afterBytes;
        const std::uint64_t length = contentSize.at(content);
        if (placement.at.contains(content))
            continue;
        if (length == 0) {
            placement.at[content] = 0;
            continue;
        }
        bool placed = false;
        for (const std::int32_t hint : {slot.entry.after.record.Position, base[slot.entry.slot].Position}) {
            if (!placed && hint >= 0 && fits(static_cast<std::uint64_t>(hint), length)) {
                placement.at[content] = static_cast<std::uint64_t>(hint);
                placed = true;
            }
        }
        if (!placed)
            rest.push_back(&slot);
    }
    for (const SlotApplied* slot : rest) {
        const std::uint32_t content = *slot->entry.afterBytes;
        if (placement.at.contains(content))
            continue;
        const std::uint64_t length = contentSize.at(content);
        // The room taken is erased: the search ends with it.
        const auto room = std::find_if(free.begin(), free.end(),
                                       [length](const auto& range) { return range.second - range.first >= length; });
        if (room == free.end())
            throw tooFar();
        placement.at[content] = room->first;
        take(room, room->first, length);
    }
    std::uint64_t end = placement.keptEnd;
    for (const auto& [content, at] : placement.at) {
        if (at > MostPosition)
            throw tooFar();
        end = std::max(end, at + contentSize.at(content));
    }
    placement.size = end;
    // What was past the base's end stays past the new one.
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        const IndexEntry& record = base[slot];
        if (!changed[slot] && PastEnd(record, baseSize) && !PastEnd(record, end))
            placement.movedPast[slot] = PastTheEnd(end, record.Size);
    }
    for (const SlotApplied& slot : applied.outcomes) {
        const IndexEntry& record = slot.entry.after.record;
        if (slot.outcome == SlotOutcome::Applied && slot.entry.after.kind == BytesKind::Outside && PastEnd(record, 0)
            && !PastEnd(record, end))
            placement.movedPast[slot.entry.slot] = PastTheEnd(end, record.Size);
    }
    return placement;
}

}  // namespace

Applied ApplyPatch(const ApplyFiles& files, const ApplyOptions& options)
{
    std::optional<FolderLock> lock;
    if (options.write) {
        for (const std::filesystem::path* out : {&files.outIndex, &files.outData}) {
            RefuseToWriteOver(*out, files.patchPath, "patch");
            RefuseToWriteOver(*out, files.index, "base index");
            RefuseToWriteOver(*out, files.data, "base data file");
            if (SameFileAsStream(*out, files.patch))
                throw PatchError("Refusing to write \"" + Utf8Text(FullPath(*out))
                                 + "\": it is the patch, and inputs are never written.");
            RefuseSpecialOutput(*out);
            // An old index beside new data would be a pair that matches nothing.
            if (!options.replace && std::filesystem::exists(*out))
                throw OutputError(*out, "Exists already; give --overwrite to replace the pair");
        }
        if (SameFile(files.outIndex, files.outData))
            throw PatchError("The new index and the new data file must be two files.");
        lock.emplace(std::vector{files.outIndex, files.outData});
    }
    PatchReader reader(files.patch, files.patchSource);
    Applied applied;
    applied.header = reader.Header();
    if (options.reverse && !applied.header.reversible)
        throw PatchError("The patch was made without --reversible: it carries no old bytes to take it back with.");
    const FileStamp indexStamp = StampOf(files.index);
    const ReadTable base = ReadIndex(files.index);
    DataReader baseData(files.data);

    // The contents are unpacked as they come into a file of their own beside the new data file,
    // and put in place once every slot is known.
    std::optional<AtomicOutput> contents;
    if (options.write)
        contents.emplace(files.outData.parent_path() / PathFromUtf8(Utf8Text(files.outData.filename()) + ".contents"),
                         files.outData);
    else if (!options.contents.empty())
        contents.emplace(options.contents);
    std::vector<std::uint64_t> contentAt;
    std::vector<std::uint64_t> contentSize;
    std::vector<bool> unpacked;
    std::optional<std::pair<std::uint32_t, SlotState>> lastBase;
    const auto baseState = [&](std::uint32_t slot) -> const SlotState& {
        if (!lastBase || lastBase->first != slot)
            lastBase.emplace(slot, StateOf(base.table->at(slot), baseData));
        return lastBase->second;
    };
    ContentHandler handler;
    handler.prefix = [&](const PatchEntry& entry, bool after) -> std::optional<std::vector<unsigned char>> {
        const SlotState& found = baseState(entry.slot);
        if (found.kind != BytesKind::Inside || !found.Same(after ? entry.before : entry.after))
            return std::nullopt;
        return BytesOf(found, baseData);
    };
    handler.storing = [&](std::uint32_t, const PatchEntry&, bool, bool) {
        contentAt.push_back(contents ? contents->Size() : 0);
        contentSize.push_back(0);
        unpacked.push_back(false);
    };
    handler.bytes = [&](std::uint32_t number, std::span<const unsigned char> bytes) {
        if (contents)
            contents->Write(bytes);
        contentSize.at(number) += bytes.size();
    };
    handler.done = [&](std::uint32_t number) { unpacked.at(number) = true; };
    while (auto entry = reader.Next(handler)) {
        if (options.reverse) {
            std::swap(entry->before, entry->after);
            std::swap(entry->beforeBytes, entry->afterBytes);
        }
        SlotApplied slot{*entry, SlotOutcome::Conflict, baseState(entry->slot)};
        slot.outcome = OutcomeOf(*entry, slot.base);
        // A conflict the user settled for the patch is applied all the same.
        if (slot.outcome == SlotOutcome::Conflict && options.patchWins != nullptr
            && options.patchWins->contains(entry->slot))
            slot.outcome = SlotOutcome::Applied;
        applied.outcomes.push_back(slot);
    }
    if (!options.write && contents) {
        contents->CommitScratch();
        for (std::size_t content = 0; content < contentAt.size(); ++content)
            applied.places.push_back({contentAt[content], contentSize[content], unpacked[content]});
    }
    if (applied.Count(SlotOutcome::Conflict) > 0 && !options.skipConflicts)
        return applied;
    for (const SlotApplied& slot : applied.outcomes) {
        if (slot.outcome != SlotOutcome::Applied || slot.entry.after.kind != BytesKind::Inside)
            continue;
        const std::uint32_t content = *slot.entry.afterBytes;
        if (!unpacked.at(content))
            throw PatchError("The patch stores the bytes of " + SlotName(slot.entry.slot)
                             + " against another slot's bytes, which this base does not have; nothing was written.");
    }
    const Placement placement = Place(applied, *base.table, baseData.Size(), contentSize);
    if (!options.write)
        return applied;

    IndexTable table = *base.table;
    for (const SlotApplied& slot : applied.outcomes) {
        if (slot.outcome != SlotOutcome::Applied)
            continue;
        IndexEntry record = slot.entry.after.record;
        if (slot.entry.after.kind == BytesKind::Inside)
            record.Position = static_cast<std::int32_t>(placement.at.at(*slot.entry.afterBytes));
        table[slot.entry.slot] = record;
    }
    for (const auto& [slot, position] : placement.movedPast)
        table[slot].Position = position;
    AtomicOutput outData(files.outData);
    outData.CopyFrom(files.data, std::min(placement.keptEnd, baseData.Size()));
    outData.Resize(placement.size);
    for (const auto& [content, at] : placement.at) {
        std::uint64_t to = at;
        contents->ReadAt(contentAt[content], contentSize[content],
                         [&outData, &to](std::span<const unsigned char> bytes) {
                             outData.WriteAt(to, bytes);
                             to += bytes.size();
                         });
    }
    AtomicOutput outIndex(files.outIndex);
    const std::string records = EncodeRecords(table);
    outIndex.Write(std::span(reinterpret_cast<const unsigned char*>(records.data()), records.size()));
    outData.Flush();
    outIndex.Flush();

    // What was written is read back and held to the patch's promise before it takes its name.
    {
        const ReadTable written = ReadIndex(outIndex.TemporaryPath());
        DataReader writtenData(outData.TemporaryPath());
        // Slots that share their bytes are read once.
        std::map<std::pair<std::int32_t, std::int32_t>, SlotState> read;
        const auto writtenState = [&](const IndexEntry& record) {
            const auto key = std::pair{record.Position, record.Size};
            auto known = read.find(key);
            if (known == read.end())
                known = read.emplace(key, StateOf(record, writtenData)).first;
            SlotState state = known->second;
            state.record = record;
            return state;
        };
        std::size_t next = 0;
        for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
            const SlotApplied* changed = next < applied.outcomes.size() && applied.outcomes[next].entry.slot == slot
                                             ? &applied.outcomes[next++]
                                             : nullptr;
            const IndexEntry& now = written.table->at(slot);
            const IndexEntry& was = base.table->at(slot);
            const bool kept = changed == nullptr || changed->outcome != SlotOutcome::Applied;
            // A record moved past the new end keeps all but its Position.
            IndexEntry expected = was;
            if (const auto moved = placement.movedPast.find(slot); moved != placement.movedPast.end())
                expected.Position = moved->second;
            const bool same =
                kept ? now == expected && InsideData(now, writtenData.Size()) == InsideData(was, baseData.Size())
                     : writtenState(now).Same(changed->entry.after);
            if (!same)
                throw PatchError("The written files are not as the patch promises, at " + SlotName(slot)
                                 + "; nothing was written.");
        }
    }
    // A base changed while it was read could have given bytes of neither state.
    for (const auto& [file, stamp] : {std::pair{&files.index, &indexStamp}, {&files.data, &baseData.Stamp()}})
        if (StampOf(*file) != *stamp)
            throw IndexFileError("\"" + Utf8Text(FullPath(*file))
                                     + "\" changed while the patch was applied; nothing was written.",
                                 *file, "Changed while the patch was applied; nothing was written");
    // The old index goes first: a stop between the renames leaves no index, never an old one
    // beside new data.
    std::error_code gone;
    if (std::filesystem::remove(files.outIndex, gone); gone)
        throw OutputError(files.outIndex, gone.message());
    outData.Commit();
    outIndex.Commit();
    applied.written = true;
    return applied;
}

namespace {

// One patch read an entry ahead. Every content it stored so far waits in a file of its own beside
// the output, so that a later entry may name it and nothing of it is held in memory.
class Ahead {
public:
    Ahead(std::FILE* in, const std::string& source, const std::filesystem::path& out, const char* name)
        : reader(in, source)
        , spool_(out.parent_path() / PathFromUtf8(Utf8Text(out.filename()) + name), out)
        , asBytes_(reader.Header().version == 1)
    {
        Advance();
    }

    void Advance()
    {
        ContentHandler handler;
        handler.storing = [this](std::uint32_t, const PatchEntry& stored, bool after, bool against) {
            stored_.push_back({spool_.Size(), 0, stored.slot, after, against});
        };
        const auto keep = [this](std::uint32_t number, std::span<const unsigned char> bytes) {
            spool_.Write(bytes);
            stored_.at(number).size += bytes.size();
        };
        if (asBytes_)
            handler.bytes = keep;
        else
            handler.encoded = keep;
        entry = reader.Next(handler);
    }

    // The entry's content for a state, as the writer asks for it.
    ContentSource Content(bool after)
    {
        const std::optional<std::uint32_t>& number = after ? entry->afterBytes : entry->beforeBytes;
        if (!number || *number >= stored_.size())
            throw PatchError("Cannot merge: a patch names bytes it never stored.");
        const Stored& held = stored_[*number];
        // Compressed against a slot's other state, a content unpacks only in that slot's entry.
        if (held.against && (held.slot != entry->slot || held.after != after))
            throw PatchError("Cannot merge: the bytes of " + SlotName(entry->slot)
                             + " are stored against the bytes of another slot, which the merged patch does not carry.");
        ContentSource source;
        const auto read = [this, held](const ByteSink& sink) { spool_.ReadAt(held.at, held.size, sink); };
        if (asBytes_)
            source.bytes = read;
        else
            source.encoded = read;
        return source;
    }

    void WriteTo(PatchWriter& writer)
    {
        writer.Add(*entry, [this](bool after) { return Content(after); });
    }

    PatchReader reader;
    std::optional<PatchEntry> entry;

private:
    struct Stored {
        std::uint64_t at = 0;
        std::uint64_t size = 0;
        std::uint32_t slot = 0;
        bool after = true;
        bool against = false;
    };
    AtomicOutput spool_;
    bool asBytes_;
    std::vector<Stored> stored_;
};

}  // namespace

std::vector<MergeConflict> MergePatches(std::FILE* first, const std::string& firstSource, std::FILE* second,
                                        const std::string& secondSource, const std::filesystem::path& out,
                                        MergeChoice choice)
{
    for (std::FILE* input : {first, second})
        if (SameFileAsStream(out, input))
            throw PatchError("Refusing to write \"" + Utf8Text(FullPath(out))
                             + "\": it is one of the patches merged, and inputs are never written.");
    Ahead a(first, firstSource, out, ".first");
    Ahead b(second, secondSource, out, ".second");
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
            if (!a.entry->before.Same(b.entry->before) || !a.entry->after.Same(b.entry->after)) {
                conflicts.push_back({*a.entry, *b.entry});
                if (choice == MergeChoice::Ours)
                    a.WriteTo(writer);
                else if (choice == MergeChoice::Theirs)
                    b.WriteTo(writer);
            } else {
                a.WriteTo(writer);
            }
            a.Advance();
            b.Advance();
        } else if (fromA) {
            a.WriteTo(writer);
            a.Advance();
        } else {
            b.WriteTo(writer);
            b.Advance();
        }
    }
    if (!conflicts.empty() && choice == MergeChoice::None)
        return conflicts;
    writer.Finish();
    output->Commit();
    return conflicts;
}

}  // namespace artidx
