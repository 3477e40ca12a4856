#pragma once
// A patch carries the change from one index and data file pair to another, slot by slot: for
// each slot that changed, what it was and what it became, and the bytes it became, stored once
// per distinct content. It applies to any base whose slot is as it was, however the other slots
// changed since. docs/patch-format.md describes the file.
#include "index/Compare.h"
#include "index/DataFile.h"
#include "index/IndexTable.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace artidx {

namespace coding {
class Encoder;
}  // namespace coding

// A patch that cannot be made or read: damaged, cut short, of another kind, or of a newer version.
class PatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Hash128 = std::array<unsigned char, 16>;

// The hash a patch knows content by.
Hash128 HashOf(std::span<const unsigned char> bytes);

enum class BytesKind : std::uint8_t {
    Absent = 0,   // no record
    Inside = 1,   // its bytes lie inside the data file
    Outside = 2,  // a record whose bytes lie outside the data file
};

// A slot as a patch sees it: its record, and its bytes by their hash. Where the bytes lie is no
// part of it, so a slot whose data only moved is the same slot.
struct SlotState {
    IndexEntry record{-1, 0, 0};
    BytesKind kind = BytesKind::Absent;
    Hash128 hash{};  // of the slot's bytes, when Inside

    // Existence, Size, Extra and bytes alike: all but the Position.
    bool Same(const SlotState& other) const;
};

// The slot's state over its data file; its bytes are read to hash them.
SlotState StateOf(const IndexEntry& entry, DataReader& data);

struct PatchHeader {
    std::uint32_t version = 3;
    std::string tool;  // "artidx-diff 1.2.0"
    bool reversible = false;
    std::uint64_t baseIndexSize = 0;
    std::uint64_t baseDataSize = 0;
    Hash128 baseIndexHash{};
    std::uint64_t targetIndexSize = 0;
    std::uint64_t targetDataSize = 0;
    Hash128 targetIndexHash{};
};

struct PatchEntry {
    std::uint32_t slot = 0;
    SlotState before;
    SlotState after;
    // The stored contents that hold the bytes of each state, where the patch carries them.
    std::optional<std::uint32_t> afterBytes;
    std::optional<std::uint32_t> beforeBytes;

    // The kind of difference the change makes, as the report names it; nothing where only the
    // Extra changed.
    std::optional<DifferenceKind> Kind() const;
    // "Land: Difference in CONTENT :0x1A", as the report says the change.
    std::string Line() const;
};

// Where a patch's bytes go, a piece at a time.
using ByteSink = std::function<void(std::span<const unsigned char>)>;

// A content is stored in pieces of this many bytes, each compressed on its own, so that reading
// and writing hold one piece at a time.
constexpr std::size_t PieceBytes = std::size_t{1} << 20;
// A content is compressed against the bytes of its slot's other state only up to this size: they
// are held whole while it is read.
constexpr std::uint64_t PrefixMostBytes = std::uint64_t{8} << 20;

// How a stored content is stored in the patch.
enum class StoredForm : std::uint8_t {
    Whole,            // on its own
    AgainstOther,     // compressed against the bytes of its entry's other state
    SameAsSlot,       // as the bytes of a slot of the pair the apply starts from, by its number
    AgainstSlot,      // compressed against the bytes of such a slot
    AgainstPrevious,  // compressed against the content stored just before it
};

// How a content stored against other bytes is drawn from them: compressed against them as they
// are, or against their 16-bit words in reverse order (a picture mirrored), or as their 16-bit
// words each replaced by what a map of words says (a picture recoloured).
enum class Drawn : std::uint8_t { Packed, PackedReversed, Mapped };

// Whether an apply needs the bytes of the pair it starts from to unpack a content so stored.
bool NeedsPair(StoredForm form);

// What the writer stores for one state of an entry. The pair an apply starts from is the base for
// the state after, and the target for the state before, which only an apply taking the patch
// back unpacks.
struct ContentSource {
    // The content's bytes, handed to the sink a piece at a time.
    std::function<void(const ByteSink&)> bytes;
    // A slot of the pair the apply starts from whose bytes are these very bytes.
    std::optional<std::uint32_t> sameAs;
    // Bytes to compress against, of which the writer takes the one that stores the content smallest.
    struct Reference {
        std::optional<std::uint32_t> slot;  // a slot of the pair the apply starts from; none: the other state
        SlotState state;                    // the slot's, whose Size and hash an apply finds it by
        std::function<std::vector<unsigned char>()> bytes;
    };
    std::vector<Reference> references;
    // Or the content as another patch stored it in this very entry, carried on as it is: its
    // form, length and pieces, handed to the sink a piece at a time, and the form it is of.
    std::function<void(const ByteSink&)> encoded;
    StoredForm encodedForm = StoredForm::Whole;
};

// Writes a patch as a stream: nothing of it is held whole beyond one piece of content.
class PatchWriter {
public:
    // Writes version 3, or version 2 where the header asks for it, as a test of the readers does.
    PatchWriter(ByteSink out, const PatchHeader& header);
    ~PatchWriter();
    PatchWriter(const PatchWriter&) = delete;
    PatchWriter& operator=(const PatchWriter&) = delete;

    // Adds the next slot, in slot order. source(after) gives the state's content; it is asked only
    // for a state Inside (before's only in a reversible patch) whose content is not stored yet.
    void Add(const PatchEntry& entry, const std::function<ContentSource(bool after)>& source);
    std::size_t Entries() const { return entries_; }
    void Finish();

private:
    void Put(std::span<const unsigned char> bytes);
    void PutContent(bool after, const SlotState& state, const std::function<ContentSource(bool after)>& source);
    void PutPieces(std::span<const unsigned char> content, std::span<const unsigned char> prefix);
    // Encodes the form of a content stored against the reference, or the content before, or on its own.
    StoredForm Head(coding::Encoder& e, const ContentSource::Reference* reference, bool previous, Drawn drawn);
    void Stored(const std::pair<Hash128, std::uint64_t>& key, StoredForm form, bool after,
                std::span<const unsigned char> bytes);

    ByteSink out_;
    bool reversible_;
    std::uint32_t version_;
    // Each content stored, by its hash and size: its number, and the pair whose bytes it needs
    // (none, the base's for the state after or the target's for the state before).
    struct Known {
        std::uint32_t number = 0;
        bool needsPair = false;
        bool after = true;
    };
    std::map<std::pair<Hash128, std::uint64_t>, Known> stored_;
    std::uint32_t contents_ = 0;
    // The content stored last, where it unpacks on its own and is small enough to compress against.
    std::optional<std::vector<unsigned char>> previous_;
    std::uint64_t packedSoFar_ = 0;
    std::uint32_t entries_ = 0;
    std::uint32_t lastSlot_ = 0;
    struct Coding;
    std::unique_ptr<Coding> coding_;
};

// What a reader does with the contents an entry stores.
struct ContentHandler {
    // Told before each content stored in the entry is read: its number, the state it is for, and
    // how it is stored.
    std::function<void(std::uint32_t content, const PatchEntry& entry, bool after, StoredForm form, Drawn drawn)>
        storing;
    // The bytes a slot has in the pair the apply starts from, where they are of the Size and hash
    // wanted; nothing where they are not at hand, and a content that needs them is then passed
    // over undecoded.
    std::function<std::optional<std::vector<unsigned char>>(std::uint32_t slot, const SlotState& wanted)> slotBytes;
    // A decoded content, its number with its bytes a piece at a time (an empty content once, with
    // none), then done(number) once its hash is checked. Without it nothing is decoded.
    std::function<void(std::uint32_t content, std::span<const unsigned char> bytes)> bytes;
    std::function<void(std::uint32_t content)> done;
    // The content as stored (form, length and pieces) a piece at a time, for a merge to carry
    // on; not for a version 1 patch, whose contents are decoded as bytes.
    std::function<void(std::uint32_t content, std::span<const unsigned char> encoded)> encoded;
};

#ifdef ARTIDX_FUZZING
namespace fuzzing {
// Where set, a checksum that does not match is mended through it (at its offset in the stream,
// of so many bytes) rather than refused: a fuzzer so makes mutations that pass every checksum.
extern void (*Mend)(std::uint64_t offset, std::uint64_t sum, int bytes);
}  // namespace fuzzing
#endif

// Reads a patch as it comes, from a pipe as well as a file, checking every entry and the whole.
class PatchReader {
public:
    // Reads and checks the header.
    PatchReader(std::FILE* in, std::string source);
    ~PatchReader();
    PatchReader(const PatchReader&) = delete;
    PatchReader& operator=(const PatchReader&) = delete;

    const PatchHeader& Header() const { return header_; }
    // The next entry, its stored contents handed to the handler; nothing at the end, once the
    // whole file is checked.
    std::optional<PatchEntry> Next(const ContentHandler& handler = {});
    // How many bytes the contents take in the patch so far.
    std::uint64_t StoredBytes() const { return storedBytes_; }

private:
    std::size_t Take(unsigned char* into, std::size_t count);
    void Get(void* into, std::size_t count);
    std::uint64_t Varint();
    SlotState State();
    void ReadContent(std::uint32_t number, const PatchEntry& entry, bool after, StoredForm form, Drawn drawn,
                     const std::optional<std::pair<std::uint32_t, SlotState>>& reference,
                     const ContentHandler& handler);
    // Reads a content's pieces, unpacked against the prefix where decode, else passed over.
    void Pieces(std::uint64_t size, const std::vector<unsigned char>* prefix, bool decode,
                const std::function<void(std::span<const unsigned char>)>& sink);
    [[noreturn]] void Damaged(const std::string& how) const;
    // Whether a checksum read is the one expected.
    bool Matches(std::uint64_t found, std::uint64_t expected, int bytes) const;

    static constexpr std::size_t BufferBytes = std::size_t{1} << 16;

    std::FILE* in_;
    std::vector<unsigned char> buffer_;
    std::size_t bufferAt_ = 0;
    std::uint64_t read_ = 0;  // bytes taken from the stream so far
    std::string source_;
    PatchHeader header_;
    std::uint32_t contents_ = 0;
    // The hash and Size of each content stored, by number, that a later entry may name.
    std::vector<std::pair<Hash128, std::int32_t>> storedStates_;
    // The content read last, unpacked, where it was and is small enough to be compressed against.
    std::optional<std::vector<unsigned char>> previous_;
    std::uint32_t entries_ = 0;
    std::uint64_t storedBytes_ = 0;
    std::optional<std::uint32_t> lastSlot_;
    bool ended_ = false;
    struct Coding;
    std::unique_ptr<Coding> coding_;
};

// The slots a patch from one pair to the other carries: every slot the compare of the two
// pairs found differing, and every slot whose only change is its Extra.
std::vector<std::uint32_t> CarriedSlots(const Comparison& comparison, const IndexTable& table1,
                                        const IndexTable& table2);

// Whether the file begins as a patch does.
bool IsPatchFile(const std::filesystem::path& file);

// The hash and size of a whole file, for a patch's header.
std::pair<std::uint64_t, Hash128> FileHash(const std::filesystem::path& file);

}  // namespace artidx
