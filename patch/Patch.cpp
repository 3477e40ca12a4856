#include "Patch.h"

#include "index/Describe.h"
#include "index/Errors.h"
#include "index/Files.h"
#include "index/Lines.h"

#define XXH_INLINE_ALL
#include <xxhash.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace artidx {

namespace {

constexpr std::array<unsigned char, 8> Magic = {'A', 'I', 'D', 'X', 'P', 'A', 'T', 0x1A};
// Version 1 stored contents raw; version 2 compresses them and frames entries more tightly;
// version 3 also stores a content as, or against, the bytes of another slot or the content before.
constexpr std::uint32_t Version = 3;
constexpr std::uint32_t Reversible = 1;
constexpr unsigned char EntryTag = 'E';
constexpr unsigned char EndTag = 'Z';
enum Stored : unsigned char {
    NoContent = 0,
    ContentHere = 1,
    ContentBefore = 2,
    ContentAgainstOther = 3,
    ContentSameAsSlot = 4,
    ContentDrawn = 5,
};
// What a content of form 5 is drawn from, in the low two bits of its reference byte; how, in the next two.
enum Source : unsigned char { FromOther = 0, FromSlot = 1, FromPrevious = 2 };
// A map of words holds each word at most once: 4 bytes each.
constexpr std::uint64_t MapMostBytes = std::uint64_t{65536} * 4;
enum Piece : unsigned char { RawPiece = 0, PackedPiece = 1 };

// Level 19 stores a modder's redraws about a quarter smaller than level 6. Past this many bytes of
// content a patch is more a new release than an edit, and level 6, four times as quick, keeps its
// making within twice the compare it rests on.
constexpr std::uint64_t CarefulBytes = std::uint64_t{16} << 20;
constexpr int CarefulLevel = 19;
constexpr int QuickLevel = 6;
// The ways a content may be stored are weighed at a middle level, or above this size a quick
// one, and the one kept is packed carefully: the order they come in is much the same.
constexpr std::size_t WeighedCarefully = std::size_t{64} << 10;
constexpr int Weighing = 9;
constexpr int QuickWeighing = 3;

// Little-endian, whatever the machine.
class Encoder {
public:
    void U8(unsigned char value) { bytes.push_back(value); }
    void U16(std::uint16_t value) { Le(value, 2); }
    void U32(std::uint32_t value) { Le(value, 4); }
    void U64(std::uint64_t value) { Le(value, 8); }
    void Raw(std::span<const unsigned char> raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }
    void Varint(std::uint64_t value)
    {
        for (; value >= 0x80; value >>= 7)
            U8(static_cast<unsigned char>(value | 0x80));
        U8(static_cast<unsigned char>(value));
    }
    // The kind, the record's fields in few bytes (small negative numbers too), the hash where
    // there are bytes.
    void State(const SlotState& state)
    {
        U8(static_cast<unsigned char>(state.kind));
        for (const std::int32_t field : {state.record.Position, state.record.Size, state.record.Extra}) {
            const auto wide = static_cast<std::int64_t>(field);
            Varint(static_cast<std::uint64_t>(wide < 0 ? ((-wide - 1) << 1) | 1 : wide << 1));
        }
        if (state.kind == BytesKind::Inside)
            Raw(state.hash);
    }
    std::vector<unsigned char> bytes;

private:
    void Le(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
};

std::uint64_t Le(const unsigned char* at, int count)
{
    std::uint64_t value = 0;
    for (int i = count; i-- > 0;)
        value = (value << 8) | at[i];
    return value;
}

// The bytes with their 16-bit words in reverse order; an odd last byte stays last.
std::vector<unsigned char> WordsReversed(std::span<const unsigned char> bytes)
{
    std::vector<unsigned char> reversed(bytes.begin(), bytes.end());
    const std::size_t words = bytes.size() / 2;
    for (std::size_t i = 0; i < words; ++i) {
        reversed[2 * i] = bytes[2 * (words - 1 - i)];
        reversed[2 * i + 1] = bytes[2 * (words - 1 - i) + 1];
    }
    return reversed;
}

std::uint16_t WordAt(std::span<const unsigned char> bytes, std::size_t word)
{
    return static_cast<std::uint16_t>(bytes[2 * word] | bytes[2 * word + 1] << 8);
}

// The map of 16-bit words that turns the one into the other, where one does: for each word that
// changes, in order, its step from the one before (from 0) and what is added to it to become the
// new word, each two bytes little-endian. A recolouring adds the same to many words.
std::optional<std::vector<unsigned char>> WordMap(std::span<const unsigned char> from,
                                                  std::span<const unsigned char> to)
{
    if (from.size() != to.size() || from.size() < 2 || (from.size() % 2 == 1 && from.back() != to.back()))
        return std::nullopt;
    std::vector<std::int32_t> map(65536, -1);
    for (std::size_t word = 0; word < from.size() / 2; ++word) {
        std::int32_t& becomes = map[WordAt(from, word)];
        const std::int32_t now = WordAt(to, word);
        if (becomes >= 0 && becomes != now)
            return std::nullopt;
        becomes = now;
    }
    std::vector<unsigned char> bytes;
    std::uint32_t previous = 0;
    for (std::uint32_t word = 0; word < map.size(); ++word) {
        if (map[word] < 0 || static_cast<std::uint32_t>(map[word]) == word)
            continue;
        const std::uint32_t step = word - previous;
        const std::uint32_t added = (static_cast<std::uint32_t>(map[word]) - word) & 0xFFFF;
        for (const std::uint32_t field : {step, added}) {
            bytes.push_back(static_cast<unsigned char>(field));
            bytes.push_back(static_cast<unsigned char>(field >> 8));
        }
        previous = word;
    }
    return bytes;
}

}  // namespace

// The hashes fed as the bytes go by, which the reader and the writer keep.
namespace hashing {

// A 64-bit checksum fed as the bytes go by.
class Checksum {
public:
    Checksum() { Reset(); }
    ~Checksum() { XXH64_freeState(state_); }
    Checksum(const Checksum&) = delete;
    Checksum& operator=(const Checksum&) = delete;
    void Reset() { XXH64_reset(state_, 0); }
    void Add(std::span<const unsigned char> bytes) { XXH64_update(state_, bytes.data(), bytes.size()); }
    std::uint64_t Value() const { return XXH64_digest(state_); }

private:
    XXH64_state_t* state_ = XXH64_createState();
};

// A content hash fed as the bytes go by.
class ContentHash {
public:
    ContentHash() { XXH3_128bits_reset(state_); }
    ~ContentHash() { XXH3_freeState(state_); }
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;
    void Add(std::span<const unsigned char> bytes) { XXH3_128bits_update(state_, bytes.data(), bytes.size()); }
    Hash128 Value() const
    {
        XXH128_canonical_t canonical{};
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_));
        Hash128 hash{};
        std::memcpy(hash.data(), canonical.digest, hash.size());
        return hash;
    }

private:
    XXH3_state_t* state_ = XXH3_createState();
};

}  // namespace hashing

using hashing::Checksum;
using hashing::ContentHash;

Hash128 HashOf(std::span<const unsigned char> bytes)
{
    ContentHash hash;
    hash.Add(bytes);
    return hash.Value();
}

bool SlotState::Same(const SlotState& other) const
{
    // An absent slot's Size and Extra count too, as the compare counts them.
    if (kind != other.kind)
        return false;
    return record.Size == other.record.Size && record.Extra == other.record.Extra
           && (kind != BytesKind::Inside || hash == other.hash);
}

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

// The coding state a writer and a reader keep: the checksums fed as the bytes go by, and zstd's.
struct PatchWriter::Coding {
    Checksum whole;
    Checksum entry;
    ZSTD_CCtx* zstd = ZSTD_createCCtx();
    std::vector<unsigned char> piece;
    std::vector<unsigned char> packed;

    Coding()
    {
        if (zstd == nullptr)
            throw std::bad_alloc();
    }
    ~Coding() { ZSTD_freeCCtx(zstd); }
    Coding(const Coding&) = delete;
    Coding& operator=(const Coding&) = delete;

    // Packs the piece into packed against the prefix; 0 where packing would not make it smaller.
    std::size_t Pack(std::span<const unsigned char> bytes, std::span<const unsigned char> prefix, int level)
    {
        packed.resize(ZSTD_compressBound(bytes.size()));
        ZSTD_CCtx_reset(zstd, ZSTD_reset_session_and_parameters);
        ZSTD_CCtx_setParameter(zstd, ZSTD_c_compressionLevel, level);
        // The level's own tables for a large piece would take over 80 MB; these keep them near
        // 30 MB. A small piece keeps the level's, which are smaller still and quick to clear.
        if (bytes.size() + prefix.size() > (std::size_t{256} << 10)) {
            ZSTD_CCtx_setParameter(zstd, ZSTD_c_chainLog, 22);
            ZSTD_CCtx_setParameter(zstd, ZSTD_c_hashLog, 21);
        }
        if (!prefix.empty())
            ZSTD_CCtx_refPrefix(zstd, prefix.data(), prefix.size());
        const std::size_t size = ZSTD_compress2(zstd, packed.data(), packed.size(), bytes.data(), bytes.size());
        return ZSTD_isError(size) != 0 || size >= bytes.size() ? 0 : size;
    }
};

PatchWriter::PatchWriter(ByteSink out, const PatchHeader& header)
    : out_(std::move(out))
    , reversible_(header.reversible)
    , version_(header.version == 2 ? 2 : Version)
    , coding_(std::make_unique<Coding>())
{
    Encoder e;
    e.Raw(Magic);
    e.U32(version_);
    e.U32(header.reversible ? Reversible : 0);
    e.U16(static_cast<std::uint16_t>(std::min<std::size_t>(header.tool.size(), 0xFFFF)));
    e.Raw(std::span(reinterpret_cast<const unsigned char*>(header.tool.data()),
                    std::min<std::size_t>(header.tool.size(), 0xFFFF)));
    e.U64(header.baseIndexSize);
    e.U64(header.baseDataSize);
    e.Raw(header.baseIndexHash);
    e.U64(header.targetIndexSize);
    e.U64(header.targetDataSize);
    e.Raw(header.targetIndexHash);
    Checksum sum;
    sum.Add(e.bytes);
    e.U64(sum.Value());
    Put(e.bytes);
}

PatchWriter::~PatchWriter() = default;

void PatchWriter::Put(std::span<const unsigned char> bytes)
{
    coding_->whole.Add(bytes);
    coding_->entry.Add(bytes);
    out_(bytes);
}

void PatchWriter::Add(const PatchEntry& entry, const std::function<ContentSource(bool after)>& source)
{
    if (entries_ > 0 && entry.slot <= lastSlot_)
        throw PatchError("A patch holds its slots in order, each once.");
    if (entry.slot >= SlotCount)
        throw PatchError("A patch holds slots 0 to 32766 only.");
    coding_->entry.Reset();
    Encoder e;
    e.U8(EntryTag);
    // Version 3 counts the slots skipped since the last entry.
    if (version_ >= 3)
        e.Varint(entries_ == 0 ? entry.slot : entry.slot - lastSlot_ - 1);
    else
        e.U16(static_cast<std::uint16_t>(entry.slot));
    e.State(entry.before);
    e.State(entry.after);
    Put(e.bytes);
    PutContent(true, entry.after, source);
    PutContent(false, entry.before, source);
    Encoder sum;
    sum.U32(static_cast<std::uint32_t>(coding_->entry.Value()));
    Put(sum.bytes);
    lastSlot_ = entry.slot;
    ++entries_;
}

void PatchWriter::Stored(const std::pair<Hash128, std::uint64_t>& key, StoredForm form, bool after,
                         std::span<const unsigned char> bytes)
{
    stored_[key] = {contents_++, NeedsPair(form), after};
    // Only a content that unpacks without any pair's bytes is compressed against, so that a merge,
    // which has no pair, unpacks whatever it carries.
    if (!NeedsPair(form) && !bytes.empty() && bytes.size() <= PrefixMostBytes)
        previous_.emplace(bytes.begin(), bytes.end());
    else
        previous_.reset();
}

void PatchWriter::PutPieces(std::span<const unsigned char> content, std::span<const unsigned char> prefix)
{
    Coding& c = *coding_;
    const int level = packedSoFar_ < CarefulBytes ? CarefulLevel : QuickLevel;
    packedSoFar_ += content.size();
    const std::size_t packed = c.Pack(content, prefix, level);
    Encoder head;
    // A piece that compression does not make smaller is stored as it is.
    head.U8(packed == 0 ? RawPiece : PackedPiece);
    head.Varint(packed == 0 ? content.size() : packed);
    Put(head.bytes);
    Put(packed == 0 ? content : std::span<const unsigned char>(c.packed.data(), packed));
}

void PatchWriter::PutContent(bool after, const SlotState& state, const std::function<ContentSource(bool after)>& source)
{
    Encoder e;
    if (state.kind != BytesKind::Inside || (!after && !reversible_)) {
        e.U8(NoContent);
        Put(e.bytes);
        return;
    }
    const auto size = static_cast<std::uint64_t>(state.record.Size);
    const auto key = std::pair{state.hash, size};
    // A content that needs a pair's bytes unpacks only on the way it was stored.
    if (const auto known = stored_.find(key);
        known != stored_.end() && (!known->second.needsPair || known->second.after == after)) {
        e.U8(ContentBefore);
        e.Varint(known->second.number);
        Put(e.bytes);
        return;
    }
    const ContentSource content = source(after);
    if (content.encoded) {
        content.encoded([this](std::span<const unsigned char> bytes) { Put(bytes); });
        Stored(key, content.encodedForm, after, {});
        return;
    }
    if (version_ >= 3 && content.sameAs && size <= PrefixMostBytes) {
        e.U8(ContentSameAsSlot);
        e.Varint(*content.sameAs);
        Put(e.bytes);
        Stored(key, StoredForm::SameAsSlot, after, {});
        return;
    }

    Coding& c = *coding_;
    ContentHash hash;
    std::uint64_t written = 0;
    std::vector<unsigned char> whole;
    const bool held = size <= PieceBytes;
    const ContentSource::Reference* streamedAgainst = nullptr;
    std::vector<unsigned char> streamedPrefix;
    const auto check = [&] {
        // A data file written to since its slot was hashed would carry other bytes than promised.
        if (written != size || hash.Value() != state.hash)
            throw PatchError("A data file changed while the patch was made; make it again.");
    };
    if (!held) {
        // A content of several pieces streams through against its first reference.
        for (const ContentSource::Reference& reference : content.references) {
            if (reference.slot && version_ < 3)
                continue;
            streamedPrefix = reference.bytes();
            if (!streamedPrefix.empty() && streamedPrefix.size() <= PrefixMostBytes) {
                streamedAgainst = &reference;
                break;
            }
        }
        if (streamedAgainst == nullptr)
            streamedPrefix.clear();
    }
    if (held) {
        whole.reserve(static_cast<std::size_t>(size));
        content.bytes([&](std::span<const unsigned char> bytes) {
            hash.Add(bytes);
            written += bytes.size();
            if (written <= size)
                whole.insert(whole.end(), bytes.begin(), bytes.end());
        });
        check();
        // Each reference is weighed by what it stores the content in, each way it may be drawn
        // from it; nothing is stored against bytes that do not make it smaller.
        struct Choice {
            const ContentSource::Reference* reference = nullptr;
            bool previous = false;
            Drawn drawn = Drawn::Packed;
            std::vector<unsigned char> prefix;  // as the content is packed against it
            std::vector<unsigned char> map;
            std::size_t stored = 0;
        };
        std::vector<Choice> choices;
        choices.push_back({});
        const auto weigh = [&](const ContentSource::Reference* reference, bool previous,
                               std::vector<unsigned char> bytes) {
            if (bytes.empty() || bytes.size() > PrefixMostBytes)
                return;
            if (version_ >= 3) {
                if (auto map = WordMap(bytes, whole); map && !map->empty())
                    choices.push_back({reference, previous, Drawn::Mapped, {}, std::move(*map), 0});
                choices.push_back({reference, previous, Drawn::PackedReversed, WordsReversed(bytes), {}, 0});
            }
            choices.push_back({reference, previous, Drawn::Packed, std::move(bytes), {}, 0});
        };
        if (!whole.empty()) {
            for (const ContentSource::Reference& reference : content.references)
                if (!reference.slot || version_ >= 3)
                    weigh(&reference, false, reference.bytes());
            if (version_ >= 3 && previous_)
                weigh(nullptr, true, *previous_);
        }
        const int level = whole.size() > WeighedCarefully || packedSoFar_ >= CarefulBytes ? QuickWeighing : Weighing;
        for (Choice& choice : choices) {
            if (choice.drawn == Drawn::Mapped) {
                const std::size_t packed = c.Pack(choice.map, {}, level);
                choice.stored = 4 + (packed == 0 ? choice.map.size() : packed);
            } else {
                const std::size_t packed = choices.size() == 1 ? 0 : c.Pack(whole, choice.prefix, level);
                choice.stored = packed == 0 ? whole.size() : packed;
            }
        }
        const Choice& best = *std::min_element(choices.begin(), choices.end(),
                                               [](const Choice& a, const Choice& b) { return a.stored < b.stored; });
        StoredForm form = StoredForm::Whole;
        if (best.reference == nullptr && !best.previous) {
            e.U8(ContentHere);
        } else if (best.reference != nullptr && !best.reference->slot && best.drawn == Drawn::Packed) {
            form = StoredForm::AgainstOther;
            e.U8(ContentAgainstOther);
        } else {
            const Source from = best.previous ? FromPrevious : best.reference->slot ? FromSlot : FromOther;
            form = from == FromPrevious ? StoredForm::AgainstPrevious
                   : from == FromSlot   ? StoredForm::AgainstSlot
                                        : StoredForm::AgainstOther;
            e.U8(ContentDrawn);
            e.U8(static_cast<unsigned char>(from | static_cast<unsigned>(best.drawn) << 2));
            if (from == FromSlot) {
                e.Varint(*best.reference->slot);
                e.Varint(static_cast<std::uint64_t>(best.reference->state.record.Size));
                e.Raw(best.reference->state.hash);
            }
        }
        e.Varint(size);
        if (best.drawn == Drawn::Mapped)
            e.Varint(best.map.size());
        Put(e.bytes);
        if (best.drawn == Drawn::Mapped)
            PutPieces(best.map, {});
        else if (!whole.empty())
            PutPieces(whole, best.prefix);
        Stored(key, form, after, whole);
        return;
    }

    StoredForm form = StoredForm::Whole;
    if (streamedAgainst == nullptr) {
        e.U8(ContentHere);
    } else if (!streamedAgainst->slot) {
        form = StoredForm::AgainstOther;
        e.U8(ContentAgainstOther);
    } else {
        form = StoredForm::AgainstSlot;
        e.U8(ContentDrawn);
        e.U8(FromSlot);
        e.Varint(*streamedAgainst->slot);
        e.Varint(static_cast<std::uint64_t>(streamedAgainst->state.record.Size));
        e.Raw(streamedAgainst->state.hash);
    }
    e.Varint(size);
    Put(e.bytes);
    content.bytes([&](std::span<const unsigned char> bytes) {
        hash.Add(bytes);
        written += bytes.size();
        if (written > size)
            return;
        while (!bytes.empty()) {
            const std::size_t take = std::min(bytes.size(), PieceBytes - c.piece.size());
            c.piece.insert(c.piece.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
            bytes = bytes.subspan(take);
            if (c.piece.size() == PieceBytes) {
                PutPieces(c.piece, streamedPrefix);
                c.piece.clear();
            }
        }
    });
    check();
    if (!c.piece.empty())
        PutPieces(c.piece, streamedPrefix);
    c.piece.clear();
    Stored(key, form, after, {});
}

void PatchWriter::Finish()
{
    Encoder e;
    e.U8(EndTag);
    e.U32(entries_);
    e.U32(contents_);
    Put(e.bytes);
    Encoder sum;
    sum.U64(coding_->whole.Value());
    out_(sum.bytes);
}

struct PatchReader::Coding {
    Checksum whole;
    Checksum entry;
    ZSTD_DCtx* zstd = ZSTD_createDCtx();
    std::vector<unsigned char> stored;
    std::vector<unsigned char> piece;
    // Where the bytes of a content go as stored, for a handler that carries it on.
    std::function<void(std::span<const unsigned char>)> gathering;

    Coding()
    {
        if (zstd == nullptr)
            throw std::bad_alloc();
    }
    ~Coding() { ZSTD_freeDCtx(zstd); }
    Coding(const Coding&) = delete;
    Coding& operator=(const Coding&) = delete;
};

PatchReader::PatchReader(std::FILE* in, std::string source)
    : in_(in)
    , source_(std::move(source))
    , coding_(std::make_unique<Coding>())
{
    std::array<unsigned char, 8> magic{};
    Get(magic.data(), magic.size());
    if (magic != Magic)
        throw PatchError("The " + source_ + " is no artidx patch.");
    unsigned char fixed[10];
    Get(fixed, sizeof fixed);
    header_.version = static_cast<std::uint32_t>(Le(fixed, 4));
    if (header_.version > Version)
        throw PatchError("The " + source_ + " is a patch of version " + std::to_string(header_.version)
                         + ", made by a newer artidx-diff; this one reads versions 1 to " + std::to_string(Version)
                         + ".");
    const auto flags = static_cast<std::uint32_t>(Le(fixed + 4, 4));
    if (header_.version == 0 || (flags & ~Reversible) != 0)
        throw PatchError("The " + source_ + " is damaged: its header is not as it should be.");
    header_.reversible = (flags & Reversible) != 0;
    header_.tool.resize(static_cast<std::size_t>(Le(fixed + 8, 2)));
    Get(header_.tool.data(), header_.tool.size());
    unsigned char sizes[16];
    Get(sizes, sizeof sizes);
    header_.baseIndexSize = Le(sizes, 8);
    header_.baseDataSize = Le(sizes + 8, 8);
    Get(header_.baseIndexHash.data(), header_.baseIndexHash.size());
    Get(sizes, sizeof sizes);
    header_.targetIndexSize = Le(sizes, 8);
    header_.targetDataSize = Le(sizes + 8, 8);
    Get(header_.targetIndexHash.data(), header_.targetIndexHash.size());
    // A file's size fits in 63 bits.
    for (const std::uint64_t size :
         {header_.baseIndexSize, header_.baseDataSize, header_.targetIndexSize, header_.targetDataSize})
        if (size > static_cast<std::uint64_t>(INT64_MAX))
            throw PatchError("The " + source_ + " is damaged: its header is not as it should be.");
    const std::uint64_t expected = coding_->whole.Value();
    unsigned char sum[8];
    Get(sum, sizeof sum);
    if (!Matches(Le(sum, 8), expected, 8))
        throw PatchError("The " + source_ + " is damaged: its header does not match its checksum.");
}

PatchReader::~PatchReader() = default;

std::size_t PatchReader::Take(unsigned char* into, std::size_t count)
{
    std::size_t taken = 0;
    while (taken < count) {
        if (bufferAt_ == buffer_.size()) {
            // Read ahead in blocks: the stream may be unbuffered, and entries are read a field at a time.
            buffer_.resize(BufferBytes);
            buffer_.resize(std::fread(buffer_.data(), 1, BufferBytes, in_));
            bufferAt_ = 0;
            if (buffer_.empty())
                break;
        }
        const std::size_t piece = std::min(count - taken, buffer_.size() - bufferAt_);
        std::memcpy(into + taken, buffer_.data() + bufferAt_, piece);
        bufferAt_ += piece;
        taken += piece;
    }
    read_ += taken;
    return taken;
}

void PatchReader::Get(void* into, std::size_t count)
{
    if (count == 0)
        return;
    if (Take(static_cast<unsigned char*>(into), count) != count) {
        if (std::ferror(in_))
            throw PatchError("Cannot read the " + source_ + ".");
        throw PatchError("The " + source_ + " ends early: it was cut short.");
    }
    const std::span bytes(static_cast<const unsigned char*>(into), count);
    coding_->whole.Add(bytes);
    coding_->entry.Add(bytes);
    if (coding_->gathering)
        coding_->gathering(bytes);
}

std::uint64_t PatchReader::Varint()
{
    std::uint64_t value = 0;
    // Nothing a patch holds needs more than 63 bits, so nine bytes at most.
    for (int shift = 0; shift < 63; shift += 7) {
        unsigned char byte = 0;
        Get(&byte, 1);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            // A number is written in as few bytes as hold it, so that each has one form.
            if (byte == 0 && shift > 0)
                Damaged("a number in it is not written as short as it can be");
            return value;
        }
    }
    throw PatchError("The " + source_ + " is damaged: a number in it runs on.");
}

SlotState PatchReader::State()
{
    SlotState s;
    if (header_.version == 1) {
        unsigned char fixed[29];
        Get(fixed, sizeof fixed);
        s.record = {static_cast<std::int32_t>(Le(fixed, 4)), static_cast<std::int32_t>(Le(fixed + 4, 4)),
                    static_cast<std::int32_t>(Le(fixed + 8, 4))};
        s.kind = static_cast<BytesKind>(fixed[12]);
        std::memcpy(s.hash.data(), fixed + 13, s.hash.size());
    } else {
        unsigned char kind = 0;
        Get(&kind, 1);
        s.kind = static_cast<BytesKind>(kind);
        std::int32_t* fields[] = {&s.record.Position, &s.record.Size, &s.record.Extra};
        for (std::int32_t* field : fields) {
            const std::uint64_t zigzag = Varint();
            const std::int64_t value = static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
            if (value < INT32_MIN || value > INT32_MAX)
                throw PatchError("The " + source_ + " is damaged: an entry is not as it should be.");
            *field = static_cast<std::int32_t>(value);
        }
        if (s.kind == BytesKind::Inside)
            Get(s.hash.data(), s.hash.size());
    }
    if (static_cast<unsigned char>(s.kind) > 2 || (s.kind == BytesKind::Inside && s.record.Size < 0))
        throw PatchError("The " + source_ + " is damaged: an entry is not as it should be.");
    return s;
}

#ifdef ARTIDX_FUZZING
namespace fuzzing {
void (*Mend)(std::uint64_t offset, std::uint64_t sum, int bytes) = nullptr;
}  // namespace fuzzing
#endif

bool PatchReader::Matches(std::uint64_t found, std::uint64_t expected, [[maybe_unused]] int bytes) const
{
    if (found == expected)
        return true;
#ifdef ARTIDX_FUZZING
    if (fuzzing::Mend != nullptr) {
        fuzzing::Mend(read_ - static_cast<std::uint64_t>(bytes), expected, bytes);
        return true;
    }
#endif
    return false;
}

void PatchReader::Damaged(const std::string& how) const
{
    throw PatchError("The " + source_ + " is damaged: " + how + ".");
}

void PatchReader::Pieces(std::uint64_t size, const std::vector<unsigned char>* prefix, bool decode,
                         const std::function<void(std::span<const unsigned char>)>& sink)
{
    Coding& c = *coding_;
    for (std::uint64_t done = 0; done < size;) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, PieceBytes));
        done += length;
        if (header_.version == 1) {
            c.piece.resize(length);
            Get(c.piece.data(), length);
            storedBytes_ += length;
            if (decode)
                sink(c.piece);
            continue;
        }
        unsigned char method = 0;
        Get(&method, 1);
        const std::uint64_t stored = Varint();
        if ((method == RawPiece && stored != length) || (method == PackedPiece && stored > ZSTD_compressBound(length))
            || method > PackedPiece)
            Damaged("stored bytes are not as long as their slot");
        c.stored.resize(static_cast<std::size_t>(stored));
        Get(c.stored.data(), c.stored.size());
        storedBytes_ += stored;
        if (!decode)
            continue;
        if (method == RawPiece) {
            sink(c.stored);
            continue;
        }
        c.piece.resize(length);
        ZSTD_DCtx_reset(c.zstd, ZSTD_reset_session_only);
        if (prefix != nullptr)
            ZSTD_DCtx_refPrefix(c.zstd, prefix->data(), prefix->size());
        // One frame a piece, and nothing after it.
        if (ZSTD_findFrameCompressedSize(c.stored.data(), c.stored.size()) != c.stored.size())
            Damaged("a piece of stored bytes is not one whole frame");
        const std::size_t got = ZSTD_decompressDCtx(c.zstd, c.piece.data(), length, c.stored.data(), c.stored.size());
        if (ZSTD_isError(got) != 0 || got != length)
            Damaged("stored bytes do not unpack to their slot's size");
        sink(c.piece);
    }
}

void PatchReader::ReadContent(std::uint32_t number, const PatchEntry& entry, bool after, StoredForm form, Drawn drawn,
                              const std::optional<std::pair<std::uint32_t, SlotState>>& reference,
                              const ContentHandler& handler)
{
    const SlotState& state = after ? entry.after : entry.before;
    const auto size = static_cast<std::uint64_t>(state.record.Size);
    std::optional<std::vector<unsigned char>> held;
    const std::vector<unsigned char>* prefix = nullptr;
    bool decode = static_cast<bool>(handler.bytes);
    const auto most = [this](std::uint64_t bytes) {
        if (bytes > PrefixMostBytes)
            Damaged("it stores bytes against more than " + std::to_string(PrefixMostBytes >> 20)
                    + " MiB of other bytes");
    };
    const auto fromPair = [&](std::uint32_t slot, const SlotState& wanted) {
        if (decode)
            held = handler.slotBytes ? handler.slotBytes(slot, wanted) : std::nullopt;
        decode = decode && held && held->size() == static_cast<std::size_t>(wanted.record.Size)
                 && HashOf(*held) == wanted.hash;
        prefix = decode ? &*held : nullptr;
    };
    // The Size of the bytes it is drawn from.
    std::uint64_t from = 0;
    if (form == StoredForm::AgainstOther) {
        const SlotState& other = after ? entry.before : entry.after;
        if (other.kind != BytesKind::Inside)
            Damaged("it stores bytes against a slot that has none");
        from = static_cast<std::uint64_t>(other.record.Size);
        most(from);
        fromPair(entry.slot, other);
    } else if (form == StoredForm::AgainstSlot) {
        from = static_cast<std::uint64_t>(reference->second.record.Size);
        fromPair(reference->first, reference->second);
    } else if (form == StoredForm::AgainstPrevious) {
        if (number == 0)
            Damaged("it stores bytes against a content before the first");
        from = static_cast<std::uint64_t>(storedStates_.back().second);
        most(from);
        decode = decode && previous_;
        prefix = decode ? &*previous_ : nullptr;
    }
    // The content is kept to be compressed against by the next, where it is small enough.
    std::vector<unsigned char> kept;
    const bool keep = decode && size <= PrefixMostBytes && size > 0;
    ContentHash found;
    const auto deliver = [&](std::span<const unsigned char> piece) {
        found.Add(piece);
        handler.bytes(number, piece);
        if (keep)
            kept.insert(kept.end(), piece.begin(), piece.end());
    };
    const auto deliverWhole = [&](std::span<const unsigned char> bytes) {
        for (std::size_t at = 0; at < bytes.size(); at += PieceBytes)
            deliver(bytes.subspan(at, std::min<std::size_t>(PieceBytes, bytes.size() - at)));
    };
    // Empty content is told too, so that every stored content is heard of in its turn.
    if (size == 0 && decode)
        handler.bytes(number, {});
    if (form == StoredForm::SameAsSlot) {
        if (size > PrefixMostBytes)
            Damaged("it names more than " + std::to_string(PrefixMostBytes >> 20) + " MiB of a slot's bytes");
        fromPair(reference->first, state);
        if (decode)
            deliverWhole(*held);
    } else if (drawn == Drawn::Mapped) {
        const std::uint64_t mapSize = Varint();
        if (mapSize % 4 != 0 || mapSize > MapMostBytes)
            Damaged("a map of words in it is not as it should be");
        if (from != size)
            Damaged("it maps the words of bytes of another length");
        std::vector<unsigned char> map;
        Pieces(mapSize, nullptr, true,
               [&map](std::span<const unsigned char> piece) { map.insert(map.end(), piece.begin(), piece.end()); });
        std::vector<std::uint16_t> words(65536);
        for (std::uint32_t word = 0; word < words.size(); ++word)
            words[word] = static_cast<std::uint16_t>(word);
        // Each word that changes once, in order, each into another.
        std::uint32_t word = 0;
        for (std::size_t at = 0; at < map.size(); at += 4) {
            const std::uint32_t step = WordAt(map, at / 2);
            const std::uint32_t added = WordAt(map, at / 2 + 1);
            word += step;
            if ((at > 0 && step == 0) || word > 0xFFFF || added == 0)
                Damaged("a map of words in it is not as it should be");
            words[word] = static_cast<std::uint16_t>(word + added);
        }
        if (decode) {
            std::vector<unsigned char> bytes = *prefix;
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                const std::uint16_t becomes = words[WordAt(bytes, i / 2)];
                bytes[i] = static_cast<unsigned char>(becomes);
                bytes[i + 1] = static_cast<unsigned char>(becomes >> 8);
            }
            deliverWhole(bytes);
        }
    } else {
        std::vector<unsigned char> reversed;
        if (drawn == Drawn::PackedReversed && prefix != nullptr) {
            reversed = WordsReversed(*prefix);
            prefix = &reversed;
        }
        Pieces(size, prefix, decode, deliver);
    }
    previous_.reset();
    if (!decode)
        return;
    if (found.Value() != state.hash)
        Damaged("stored bytes do not match their hash");
    if (keep)
        previous_ = std::move(kept);
    if (handler.done)
        handler.done(number);
}

std::optional<PatchEntry> PatchReader::Next(const ContentHandler& handler)
{
    if (ended_)
        return std::nullopt;
    coding_->entry.Reset();
    unsigned char tag = 0;
    Get(&tag, 1);
    if (tag == EndTag) {
        unsigned char counts[8];
        Get(counts, sizeof counts);
        const std::uint64_t expected = coding_->whole.Value();
        unsigned char sum[8];
        if (Take(sum, sizeof sum) != sizeof sum)
            throw PatchError("The " + source_ + " ends early: it was cut short.");
        if (!Matches(Le(sum, 8), expected, 8) || Le(counts, 4) != entries_ || Le(counts + 4, 4) != contents_)
            throw PatchError("The " + source_ + " is damaged: it does not match its checksum.");
        unsigned char more = 0;
        if (Take(&more, 1) != 0)
            throw PatchError("The " + source_ + " is damaged: something follows its end.");
        ended_ = true;
        return std::nullopt;
    }
    if (tag != EntryTag)
        throw PatchError("The " + source_ + " is damaged: an entry is not where one should be.");
    PatchEntry entry;
    if (header_.version >= 3) {
        // The slots skipped since the last entry.
        const std::uint64_t skipped = Varint();
        const std::uint64_t slot = lastSlot_ ? *lastSlot_ + 1 + skipped : skipped;
        if (skipped >= SlotCount || slot >= SlotCount)
            Damaged("an entry is not as it should be");
        entry.slot = static_cast<std::uint32_t>(slot);
    } else {
        unsigned char slot[4] = {};
        Get(slot, header_.version == 1 ? 4 : 2);
        entry.slot = static_cast<std::uint32_t>(Le(slot, header_.version == 1 ? 4 : 2));
    }
    entry.before = State();
    entry.after = State();
    if (entry.slot >= SlotCount || (lastSlot_ && entry.slot <= *lastSlot_))
        throw PatchError("The " + source_ + " is damaged: an entry is not as it should be.");
    const auto content = [&](bool after, std::optional<std::uint32_t>& held) {
        const SlotState& s = after ? entry.after : entry.before;
        unsigned char mode = 0;
        Get(&mode, 1);
        if (mode == NoContent)
            return;
        if (s.kind != BytesKind::Inside || (!after && !header_.reversible))
            Damaged("it stores bytes for a slot that has none");
        if (mode == ContentBefore) {
            std::uint64_t index = 0;
            if (header_.version == 1) {
                unsigned char number[4];
                Get(number, sizeof number);
                index = Le(number, 4);
            } else {
                index = Varint();
            }
            if (index >= contents_)
                Damaged("it names bytes it never stored");
            // Bytes stored before are those of a state with the same hash and Size.
            const auto& [hash, size] = storedStates_.at(static_cast<std::size_t>(index));
            if (hash != s.hash || size != s.record.Size)
                Damaged("it names stored bytes of another content");
            held = static_cast<std::uint32_t>(index);
            return;
        }
        const std::uint32_t newest = header_.version >= 3   ? ContentDrawn
                                     : header_.version == 2 ? ContentAgainstOther
                                                            : ContentHere;
        if (mode != ContentHere && (mode < ContentAgainstOther || mode > newest))
            Damaged("an entry is not as it should be");
        StoredForm form = mode == ContentHere           ? StoredForm::Whole
                          : mode == ContentAgainstOther ? StoredForm::AgainstOther
                          : mode == ContentSameAsSlot   ? StoredForm::SameAsSlot
                                                        : StoredForm::AgainstSlot;
        // A form 5 content names what it is drawn from, and how, first: read as it is stored, so
        // that a content carried on is carried whole.
        struct Gathering {
            Coding& coding;
            ~Gathering() { coding.gathering = nullptr; }
        } gathering{*coding_};
        std::vector<unsigned char> told(1, mode);
        coding_->gathering = [&told](std::span<const unsigned char> bytes) {
            told.insert(told.end(), bytes.begin(), bytes.end());
        };
        Drawn drawn = Drawn::Packed;
        std::optional<std::pair<std::uint32_t, SlotState>> reference;
        if (mode == ContentDrawn) {
            unsigned char how = 0;
            Get(&how, 1);
            const unsigned source = how & 3;
            if (source > FromPrevious || (how >> 2) > static_cast<unsigned>(Drawn::Mapped))
                Damaged("an entry is not as it should be");
            drawn = static_cast<Drawn>(how >> 2);
            form = source == FromOther  ? StoredForm::AgainstOther
                   : source == FromSlot ? StoredForm::AgainstSlot
                                        : StoredForm::AgainstPrevious;
        }
        if (form == StoredForm::SameAsSlot || form == StoredForm::AgainstSlot) {
            const std::uint64_t slot = Varint();
            if (slot >= SlotCount)
                Damaged("it names a slot past the last");
            reference.emplace(static_cast<std::uint32_t>(slot), s);
            if (form == StoredForm::AgainstSlot) {
                const std::uint64_t size = Varint();
                if (size > PrefixMostBytes)
                    Damaged("it stores bytes against more than " + std::to_string(PrefixMostBytes >> 20)
                            + " MiB of other bytes");
                reference->second = {{-1, static_cast<std::int32_t>(size), 0}, BytesKind::Inside, {}};
                Get(reference->second.hash.data(), reference->second.hash.size());
            }
        }
        coding_->gathering = nullptr;
        if (handler.storing)
            handler.storing(contents_, entry, after, form, drawn);
        // A version 1 content is stored raw: one to carry on is read as bytes.
        if (handler.encoded && header_.version > 1) {
            const std::uint32_t number = contents_;
            handler.encoded(number, told);
            coding_->gathering = [&handler, number](std::span<const unsigned char> bytes) {
                handler.encoded(number, bytes);
            };
        }
        auto size = static_cast<std::uint64_t>(s.record.Size);
        if (header_.version == 1) {
            unsigned char fields[12];
            Get(fields, sizeof fields);
            if (Le(fields, 4) != contents_)
                Damaged("its stored bytes are out of order");
            size = Le(fields + 4, 8);
        } else if (form != StoredForm::SameAsSlot) {
            size = Varint();
        }
        if (size != static_cast<std::uint64_t>(s.record.Size))
            Damaged("stored bytes are not as long as their slot");
        ReadContent(contents_, entry, after, form, drawn, reference, handler);
        storedStates_.emplace_back(s.hash, s.record.Size);
        held = contents_++;
    };
    content(true, entry.afterBytes);
    content(false, entry.beforeBytes);
    if (entry.after.kind == BytesKind::Inside && !entry.afterBytes)
        throw PatchError("The " + source_ + " is damaged: a slot's new bytes are missing.");
    if (header_.reversible && entry.before.kind == BytesKind::Inside && !entry.beforeBytes)
        throw PatchError("The " + source_ + " is damaged: a slot's old bytes are missing.");
    const std::uint64_t expected = coding_->entry.Value();
    unsigned char sum[8];
    const int sumBytes = header_.version == 1 ? 8 : 4;
    Get(sum, static_cast<std::size_t>(sumBytes));
    if (!Matches(Le(sum, sumBytes), sumBytes == 8 ? expected : (expected & 0xFFFFFFFF), sumBytes))
        throw PatchError("The " + source_ + " is damaged at " + SlotName(entry.slot)
                         + ": it does not match its checksum.");
    lastSlot_ = entry.slot;
    ++entries_;
    return entry;
}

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
    if (std::ferror(in.get()))
        throw PatchError("Cannot read " + SourceName(file) + ".");
    return {size, hash.Value()};
}

}  // namespace artidx
