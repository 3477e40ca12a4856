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
// Version 1 stored contents raw; version 2 compresses them and frames entries more tightly.
constexpr std::uint32_t Version = 2;
constexpr std::uint32_t Reversible = 1;
constexpr unsigned char EntryTag = 'E';
constexpr unsigned char EndTag = 'Z';
enum Stored : unsigned char { NoContent = 0, ContentHere = 1, ContentBefore = 2, ContentAgainstOther = 3 };
enum Piece : unsigned char { RawPiece = 0, PackedPiece = 1 };
#ifdef ARTIDX_FUZZING
// Mutated input would rarely get past a checksum: the fuzzer's build reads on regardless.
constexpr bool CheckSums = false;
#else
constexpr bool CheckSums = true;
#endif
// Measured on picture-like art: level 6 stores little more than 19 does (about 10 %), at a
// quarter of its time, so that making a patch stays within twice the compare it rests on.
constexpr int CompressionLevel = 6;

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
        ZSTD_CCtx_setParameter(zstd, ZSTD_c_compressionLevel, CompressionLevel);
    }
    ~Coding() { ZSTD_freeCCtx(zstd); }
    Coding(const Coding&) = delete;
    Coding& operator=(const Coding&) = delete;
};

PatchWriter::PatchWriter(ByteSink out, const PatchHeader& header)
    : out_(std::move(out))
    , reversible_(header.reversible)
    , coding_(std::make_unique<Coding>())
{
    Encoder e;
    e.Raw(Magic);
    e.U32(Version);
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
    if (const auto known = stored_.find(key); known != stored_.end()) {
        e.U8(ContentBefore);
        e.Varint(known->second);
        Put(e.bytes);
        return;
    }
    const ContentSource content = source(after);
    if (content.encoded) {
        content.encoded([this](std::span<const unsigned char> bytes) { Put(bytes); });
        stored_.emplace(key, static_cast<std::uint32_t>(stored_.size()));
        return;
    }
    std::vector<unsigned char> prefix = content.prefix ? content.prefix() : std::vector<unsigned char>();
    if (prefix.size() > PrefixMostBytes)
        prefix.clear();
    e.U8(prefix.empty() ? ContentHere : ContentAgainstOther);
    e.Varint(size);
    Put(e.bytes);

    Coding& c = *coding_;
    ContentHash hash;
    std::uint64_t written = 0;
    const auto emit = [&] {
        if (c.piece.empty())
            return;
        c.packed.resize(ZSTD_compressBound(c.piece.size()));
        ZSTD_CCtx_reset(c.zstd, ZSTD_reset_session_only);
        // The level's own tables for a large piece would take over 80 MB; these keep them near
        // 30 MB. A small piece keeps the level's, which are smaller still and quick to clear.
        const bool large = c.piece.size() + prefix.size() > (std::size_t{256} << 10);
        ZSTD_CCtx_setParameter(c.zstd, ZSTD_c_chainLog, large ? 22 : 0);
        ZSTD_CCtx_setParameter(c.zstd, ZSTD_c_hashLog, large ? 21 : 0);
        if (!prefix.empty())
            ZSTD_CCtx_refPrefix(c.zstd, prefix.data(), prefix.size());
        const std::size_t packed =
            ZSTD_compress2(c.zstd, c.packed.data(), c.packed.size(), c.piece.data(), c.piece.size());
        Encoder head;
        // A piece that compression does not make smaller is stored as it is.
        const bool raw = ZSTD_isError(packed) != 0 || packed >= c.piece.size();
        head.U8(raw ? RawPiece : PackedPiece);
        head.Varint(raw ? c.piece.size() : packed);
        Put(head.bytes);
        Put(raw ? std::span<const unsigned char>(c.piece) : std::span<const unsigned char>(c.packed.data(), packed));
        c.piece.clear();
    };
    content.bytes([&](std::span<const unsigned char> bytes) {
        hash.Add(bytes);
        written += bytes.size();
        if (written > size)
            return;
        while (!bytes.empty()) {
            const std::size_t take = std::min(bytes.size(), PieceBytes - c.piece.size());
            c.piece.insert(c.piece.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
            bytes = bytes.subspan(take);
            if (c.piece.size() == PieceBytes)
                emit();
        }
    });
    // A data file written to since its slot was hashed would carry other bytes than promised.
    if (written != size || hash.Value() != state.hash)
        throw PatchError("A data file changed while the patch was made; make it again.");
    emit();
    stored_.emplace(key, static_cast<std::uint32_t>(stored_.size()));
}

void PatchWriter::Finish()
{
    Encoder e;
    e.U8(EndTag);
    e.U32(entries_);
    e.U32(static_cast<std::uint32_t>(stored_.size()));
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
                         + ", made by a newer artidx-diff; this one reads versions 1 and " + std::to_string(Version)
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
    if (Le(sum, 8) != expected && CheckSums)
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
        if ((byte & 0x80) == 0)
            return value;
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

void PatchReader::ReadContent(std::uint32_t number, const PatchEntry& entry, bool after, bool against,
                              const ContentHandler& handler)
{
    const SlotState& state = after ? entry.after : entry.before;
    const auto size = static_cast<std::uint64_t>(state.record.Size);
    Coding& c = *coding_;
    std::optional<std::vector<unsigned char>> prefix;
    bool decode = static_cast<bool>(handler.bytes);
    if (header_.version > 1 && against) {
        const SlotState& other = after ? entry.before : entry.after;
        if (other.kind != BytesKind::Inside)
            throw PatchError("The " + source_ + " is damaged: it stores bytes against a slot that has none.");
        if (static_cast<std::uint64_t>(other.record.Size) > PrefixMostBytes)
            throw PatchError("The " + source_ + " is damaged: it stores bytes against more than "
                             + std::to_string(PrefixMostBytes >> 20) + " MiB of other bytes.");
        if (decode) {
            prefix = handler.prefix ? handler.prefix(entry, after) : std::nullopt;
            decode = prefix && prefix->size() == static_cast<std::size_t>(other.record.Size);
        }
    }
    ContentHash found;
    // Empty content is told too, so that every stored content is heard of in its turn.
    if (size == 0 && decode)
        handler.bytes(number, {});
    for (std::uint64_t done = 0; done < size;) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, PieceBytes));
        std::span<const unsigned char> piece;
        if (header_.version == 1) {
            c.piece.resize(length);
            Get(c.piece.data(), length);
            piece = c.piece;
        } else {
            unsigned char method = 0;
            Get(&method, 1);
            const std::uint64_t stored = Varint();
            if ((method == RawPiece && stored != length)
                || (method == PackedPiece && stored > ZSTD_compressBound(length)) || method > PackedPiece)
                throw PatchError("The " + source_ + " is damaged: stored bytes are not as long as their slot.");
            c.stored.resize(static_cast<std::size_t>(stored));
            Get(c.stored.data(), c.stored.size());
            storedBytes_ += stored;
            if (!decode) {
                done += length;
                continue;
            }
            if (method == RawPiece) {
                piece = c.stored;
            } else {
                c.piece.resize(length);
                ZSTD_DCtx_reset(c.zstd, ZSTD_reset_session_only);
                if (prefix)
                    ZSTD_DCtx_refPrefix(c.zstd, prefix->data(), prefix->size());
                // One frame a piece, and nothing after it.
                if (ZSTD_findFrameCompressedSize(c.stored.data(), c.stored.size()) != c.stored.size())
                    throw PatchError("The " + source_ + " is damaged: a piece of stored bytes is not one whole frame.");
                const std::size_t got =
                    ZSTD_decompressDCtx(c.zstd, c.piece.data(), length, c.stored.data(), c.stored.size());
                if (ZSTD_isError(got) != 0 || got != length)
                    throw PatchError("The " + source_
                                     + " is damaged: stored bytes do not unpack to their slot's size.");
                piece = c.piece;
            }
        }
        if (header_.version == 1)
            storedBytes_ += length;
        if (decode) {
            found.Add(piece);
            handler.bytes(number, piece);
        }
        done += length;
    }
    if (!decode)
        return;
    if (found.Value() != state.hash)
        throw PatchError("The " + source_ + " is damaged: stored bytes do not match their hash.");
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
        if ((Le(sum, 8) != expected && CheckSums) || Le(counts, 4) != entries_ || Le(counts + 4, 4) != contents_)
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
    unsigned char slot[4] = {};
    Get(slot, header_.version == 1 ? 4 : 2);
    entry.slot = static_cast<std::uint32_t>(Le(slot, header_.version == 1 ? 4 : 2));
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
            throw PatchError("The " + source_ + " is damaged: it stores bytes for a slot that has none.");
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
                throw PatchError("The " + source_ + " is damaged: it names bytes it never stored.");
            // Bytes stored before are those of a state with the same hash and Size.
            const auto& [hash, size] = storedStates_.at(static_cast<std::size_t>(index));
            if (hash != s.hash || size != s.record.Size)
                throw PatchError("The " + source_ + " is damaged: it names stored bytes of another content.");
            held = static_cast<std::uint32_t>(index);
            return;
        }
        if (mode != ContentHere && (header_.version == 1 || mode != ContentAgainstOther))
            throw PatchError("The " + source_ + " is damaged: an entry is not as it should be.");
        if (handler.storing)
            handler.storing(contents_, entry, after, mode == ContentAgainstOther);
        // A version 1 content is stored raw: one to carry on is read as bytes.
        struct Gathering {
            Coding& coding;
            ~Gathering() { coding.gathering = nullptr; }
        } gathering{*coding_};
        if (handler.encoded && header_.version > 1) {
            const std::uint32_t number = contents_;
            handler.encoded(number, std::span(&mode, 1));
            coding_->gathering = [&handler, number](std::span<const unsigned char> bytes) {
                handler.encoded(number, bytes);
            };
        }
        std::uint64_t size = 0;
        if (header_.version == 1) {
            unsigned char fields[12];
            Get(fields, sizeof fields);
            if (Le(fields, 4) != contents_)
                throw PatchError("The " + source_ + " is damaged: its stored bytes are out of order.");
            size = Le(fields + 4, 8);
        } else {
            size = Varint();
        }
        if (size != static_cast<std::uint64_t>(s.record.Size))
            throw PatchError("The " + source_ + " is damaged: stored bytes are not as long as their slot.");
        ReadContent(contents_, entry, after, mode == ContentAgainstOther, handler);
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
    if (Le(sum, sumBytes) != (sumBytes == 8 ? expected : (expected & 0xFFFFFFFF)) && CheckSums)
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
