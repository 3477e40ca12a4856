// Merging two patches made against one base into one.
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

// One patch read an entry ahead. Every content it stored so far waits in a file of its own beside
// the output, so that a later entry may name it and nothing of it is held in memory.
class Ahead {
public:
    Ahead(std::FILE* in, const std::string& source, const std::filesystem::path& out, const char* name)
        : reader(in, source)
        , spool_(out.parent_path() / PathFromUtf8(Utf8Text(out.filename()) + name), out)
    {
        Advance();
    }

    void Advance()
    {
        ContentHandler handler;
        handler.storing = [this](std::uint32_t, const PatchEntry& stored, bool after, StoredForm form, Drawn) {
            stored_.push_back({spool_.Size(), 0, stored.slot, after, form, false});
        };
        const auto keep = [this](std::uint32_t number, std::span<const unsigned char> bytes) {
            spool_.Write(bytes);
            stored_.at(number).size += bytes.size();
        };
        handler.done = [this](std::uint32_t number) { stored_.at(number).unpacked = true; };
        // What needs a pair's bytes is carried on as stored, and unpacked as well where it can be,
        // so that bytes that do not match their hash are refused here as an apply refuses them.
        // What unpacks alone is stored anew, against what the merged patch holds.
        handler.encoded = [this, keep](std::uint32_t number, std::span<const unsigned char> bytes) {
            if (NeedsPair(stored_.at(number).form))
                keep(number, bytes);
        };
        handler.bytes = [this, keep](std::uint32_t number, std::span<const unsigned char> bytes) {
            if (!NeedsPair(stored_.at(number).form))
                keep(number, bytes);
        };
        entry = reader.Next(handler);
    }

    // The entry's content for a state, as the writer asks for it.
    ContentSource Content(bool after)
    {
        const std::optional<std::uint32_t>& number = after ? entry->afterBytes : entry->beforeBytes;
        if (!number || *number >= stored_.size())
            throw PatchError("Cannot merge: a patch names bytes it never stored.");
        const Stored& held = stored_[*number];
        // Compressed against a slot's other state, a content unpacks only in that slot's entry;
        // one that needs a pair's bytes, only on the way it was stored.
        if ((held.form == StoredForm::AgainstOther && held.slot != entry->slot)
            || (NeedsPair(held.form) && held.after != after))
            throw PatchError("Cannot merge: the bytes of " + SlotName(entry->slot)
                             + " are stored against the bytes of another slot, which the merged patch does not carry.");
        const bool bytes = !NeedsPair(held.form);
        if (bytes && !held.unpacked)
            throw PatchError("Cannot merge: the bytes of " + SlotName(entry->slot)
                             + " are stored against bytes only a pair holds, which a merge does not read.");
        ContentSource source;
        const auto read = [this, held](const ByteSink& sink) { spool_.ReadAt(held.at, held.size, sink); };
        if (bytes) {
            source.bytes = read;
        } else {
            source.encoded = read;
            source.encodedForm = held.form;
        }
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
        StoredForm form = StoredForm::Whole;
        bool unpacked = false;
    };
    AtomicOutput spool_;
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
    header.version = PatchHeader{}.version;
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
