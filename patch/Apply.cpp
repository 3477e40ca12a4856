// The apply phase: a patch's slots checked against a base, placed, written and held to what the
// patch promises.
#include "Apply.h"

#include "Output.h"
#include "Place.h"
#include "index/Describe.h"
#include "index/Loader.h"
#include "index/Record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace artidx {

namespace {

// The pair a patch was made from, held to the patch's header, for the old bytes of its slots.
class MadeFrom {
public:
    MadeFrom(const ApplyFiles& files, const PatchHeader& header, bool reverse)
        : table_(ReadIndex(files.baseIndex))
        , data_(files.baseData)
    {
        // Taken back, a patch starts from the pair it leaves.
        const std::uint64_t indexSize = reverse ? header.targetIndexSize : header.baseIndexSize;
        const Hash128& indexHash = reverse ? header.targetIndexHash : header.baseIndexHash;
        const std::uint64_t dataSize = reverse ? header.targetDataSize : header.baseDataSize;
        // Built by appending: mingw's GCC 12 warns falsely of a literal put before a string.
        std::string named = "\"";
        named += Utf8Text(FullPath(files.baseIndex));
        named += '"';
        if (indexSize == 0 && indexHash == Hash128{})
            throw PatchError("The patch does not say which pair it leaves, so " + named + " cannot be held to it.");
        if (FileHash(files.baseIndex) != std::pair{indexSize, indexHash})
            throw PatchError(named + " is not the index the patch was made from: its bytes differ.");
        if (data_.Size() != dataSize)
            throw PatchError(Utf8Text(FullPath(files.baseData)).insert(0, 1, '"')
                             + "\" is not the data file the patch was made from: it holds "
                             + std::to_string(data_.Size()) + " bytes, not " + std::to_string(dataSize) + ".");
    }

    // The slot's bytes where they are of the Size and hash wanted; nothing otherwise.
    std::optional<std::vector<unsigned char>> Bytes(std::uint32_t slot, const SlotState& wanted)
    {
        return BytesIf(table_.table->at(slot), data_, wanted);
    }

private:
    ReadTable table_;
    DataReader data_;
};

}  // namespace

std::optional<std::vector<unsigned char>> BytesIf(const IndexEntry& record, DataReader& data, const SlotState& wanted)
{
    if (IsAbsent(record) || !InsideData(record, data.Size()) || record.Size != wanted.record.Size)
        return std::nullopt;
    // Read once, and held to the state by their hash.
    std::vector<unsigned char> bytes = BytesOf({record, BytesKind::Inside, {}}, data);
    if (HashOf(bytes) != wanted.hash)
        return std::nullopt;
    return bytes;
}

SlotOutcome OutcomeOf(const PatchEntry& entry, const SlotState& base)
{
    if (base.Same(entry.before))
        return SlotOutcome::Applied;
    return base.Same(entry.after) ? SlotOutcome::Already : SlotOutcome::Conflict;
}

Applied ApplyPatchFile(const std::filesystem::path& patch, const std::filesystem::path& index,
                       const std::filesystem::path& data, const std::filesystem::path& outIndex,
                       const std::filesystem::path& outData, const ApplyOptions& options, const PairFiles& base)
{
    const IndexFile in = OpenIndex(patch);
    return ApplyPatch({in.get(), "patch \"" + Utf8Text(FullPath(patch)) + "\"", patch, index, data, outIndex, outData,
                       base.index, base.data},
                      options);
}

std::size_t Applied::Count(SlotOutcome outcome) const
{
    return static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(),
                                                  [outcome](const SlotApplied& s) { return s.outcome == outcome; }));
}

Applied ApplyPatch(const ApplyFiles& files, const ApplyOptions& options)
{
    std::optional<FolderLock> lock;
    if (options.write) {
        lock.emplace(std::vector{files.outIndex, files.outData});
        // A commit into these outputs broken off is finished before anything else is looked at.
        FinishPairCommit(files.outIndex);
    }
    // Outputs named are checked without writing too, so that --check says what an apply would.
    if (options.write || !files.outIndex.empty() || !files.outData.empty()) {
        for (const std::filesystem::path* out : {&files.outIndex, &files.outData}) {
            if (out->empty())
                continue;
            RefuseToWriteOver(*out, files.patchPath, "patch");
            RefuseToWriteOver(*out, files.index, "base index");
            RefuseToWriteOver(*out, files.data, "base data file");
            if (!files.baseIndex.empty()) {
                RefuseToWriteOver(*out, files.baseIndex, "index the patch was made from");
                RefuseToWriteOver(*out, files.baseData, "data file the patch was made from");
            }
            if (SameFileAsStream(*out, files.patch))
                throw PatchError("Refusing to write \"" + Utf8Text(FullPath(*out))
                                 + "\": it is the patch, and inputs are never written.");
            RefuseSpecialOutput(*out);
            // An old index beside new data would be a pair that matches nothing.
            if (!options.replace && std::filesystem::exists(*out))
                throw OutputError(*out, "Exists already; give --overwrite to replace the pair");
        }
        if (!files.outIndex.empty() && !files.outData.empty() && SameFile(files.outIndex, files.outData))
            throw PatchError("The new index and the new data file must be two files.");
    }
    PatchReader reader(files.patch, files.patchSource);
    Applied applied;
    applied.header = reader.Header();
    if (options.reverse && !applied.header.reversible)
        throw PatchError("The patch was made without --reversible: it carries no old bytes to take it back with.");
    const FileStamp indexStamp = StampOf(files.index);
    const ReadTable base = ReadIndex(files.index);
    DataReader baseData(files.data);
    std::optional<MadeFrom> madeFrom;
    if (!files.baseIndex.empty())
        madeFrom.emplace(files, applied.header, options.reverse);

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
    handler.slotBytes = [&](std::uint32_t slot, const SlotState& wanted) {
        auto bytes = BytesIf(base.table->at(slot), baseData, wanted);
        if (!bytes && madeFrom)
            bytes = madeFrom->Bytes(slot, wanted);
        return bytes;
    };
    handler.storing = [&](std::uint32_t, const PatchEntry&, bool, StoredForm, Drawn) {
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
        if (slot.outcome == SlotOutcome::Conflict
            && (options.patchWinsAll || (options.patchWins != nullptr && options.patchWins->contains(entry->slot)))) {
            slot.outcome = SlotOutcome::Applied;
            slot.settled = true;
        }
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
            throw PatchError(
                "The patch stores the bytes of " + SlotName(slot.entry.slot)
                + " as a change from bytes this pair does not have"
                + (madeFrom ? ", nor the pair it was made from" : "; name the pair it was made from with --base")
                + "; nothing was written.");
    }
    const Placement placement =
        Place(applied, *base.table, baseData.Size(), contentSize, options.reverse ? applied.header.baseDataSize : 0);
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
    CommitPair(outData, outIndex);
    applied.written = true;
    return applied;
}

}  // namespace artidx
