#include "Patch.h"

#include "index/Describe.h"
#include "index/Lines.h"
#include "index/Loader.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace artidx {

namespace {

constexpr std::array<unsigned char, 8> Magic = {'A', 'I', 'D', 'X', 'P', 'A', 'T', 0x1A};
constexpr std::uint32_t Version = 1;
constexpr std::uint32_t Reversible = 1;
constexpr unsigned char EntryTag = 'E';
constexpr unsigned char EndTag = 'Z';
enum Stored : unsigned char { NoContent = 0, ContentHere = 1, ContentBefore = 2 };

// Little-endian, whatever the machine.
class Encoder {
public:
    void U8(unsigned char value) { bytes.push_back(value); }
    void U16(std::uint16_t value) { Le(value, 2); }
    void U32(std::uint32_t value) { Le(value, 4); }
    void U64(std::uint64_t value) { Le(value, 8); }
    void Raw(std::span<const unsigned char> raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }
    void State(const SlotState& state)
    {
        for (const std::int32_t field : {state.record.Position, state.record.Size, state.record.Extra})
            U32(static_cast<std::uint32_t>(field));
        U8(static_cast<unsigned char>(state.kind));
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

std::string PatchEntry::Line() const
{
    DifferenceKind kind = DifferenceKind::Content;
    if ((before.kind == BytesKind::Absent) != (after.kind == BytesKind::Absent))
        kind = DifferenceKind::Existence;
    else if (before.record.Size != after.record.Size)
        kind = DifferenceKind::Size;
    else if (before.kind != after.kind)
        kind = DifferenceKind::Outside;
    else if (before.kind == BytesKind::Inside && before.hash == after.hash)
        return std::string(IsLandSlot(slot) ? "Land" : "Art")
               + ": Difference in Extra :" + std::string(HexText(ItemNumber(slot)));
    return std::string(ReportLine({slot, kind}));
}

struct PatchWriter::Hashing {
    Checksum whole;
    Checksum entry;
};

PatchWriter::PatchWriter(ByteSink out, const PatchHeader& header)
    : out_(std::move(out))
    , reversible_(header.reversible)
    , hashing_(std::make_unique<Hashing>())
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
    hashing_->whole.Add(bytes);
    hashing_->entry.Add(bytes);
    out_(bytes);
}

void PatchWriter::Add(const PatchEntry& entry, DataReader* afterData, DataReader* beforeData)
{
    Add(entry, [&](bool after, const ByteSink& sink) {
        DataReader* data = after ? afterData : beforeData;
        const SlotState& state = after ? entry.after : entry.before;
        if (data == nullptr)
            throw PatchError("No data file to take the bytes of " + SlotName(entry.slot) + " from.");
        data->ReadRange(static_cast<std::uint64_t>(state.record.Position),
                        static_cast<std::uint64_t>(state.record.Size), sink);
    });
}

void PatchWriter::Add(const PatchEntry& entry, const std::function<void(bool after, const ByteSink&)>& bytes)
{
    if (entries_ > 0 && entry.slot <= lastSlot_)
        throw PatchError("A patch holds its slots in order, each once.");
    hashing_->entry.Reset();
    Encoder e;
    e.U8(EntryTag);
    e.U32(entry.slot);
    e.State(entry.before);
    e.State(entry.after);
    Put(e.bytes);
    PutContent(true, entry.after, static_cast<std::uint64_t>(std::max(entry.after.record.Size, 0)), bytes);
    PutContent(false, entry.before, static_cast<std::uint64_t>(std::max(entry.before.record.Size, 0)), bytes);
    Encoder sum;
    sum.U64(hashing_->entry.Value());
    Put(sum.bytes);
    lastSlot_ = entry.slot;
    ++entries_;
}

void PatchWriter::PutContent(bool after, const SlotState& state, std::uint64_t size,
                             const std::function<void(bool after, const ByteSink&)>& bytes)
{
    Encoder e;
    if (state.kind != BytesKind::Inside || (!after && !reversible_)) {
        e.U8(NoContent);
        Put(e.bytes);
        return;
    }
    const auto known = std::find_if(stored_.begin(), stored_.end(),
                                    [&](const Stored& s) { return s.hash == state.hash && s.size == size; });
    if (known != stored_.end()) {
        e.U8(ContentBefore);
        e.U32(static_cast<std::uint32_t>(known - stored_.begin()));
        Put(e.bytes);
        return;
    }
    e.U8(ContentHere);
    e.U32(static_cast<std::uint32_t>(stored_.size()));
    e.U64(size);
    Put(e.bytes);
    ContentHash hash;
    std::uint64_t written = 0;
    bytes(after, [&](std::span<const unsigned char> piece) {
        hash.Add(piece);
        written += piece.size();
        Put(piece);
    });
    // A data file written to since its slot was hashed would carry other bytes than promised.
    if (written != size || hash.Value() != state.hash)
        throw PatchError("A data file changed while the patch was made; make it again.");
    stored_.push_back({state.hash, size});
}

void PatchWriter::Finish()
{
    Encoder e;
    e.U8(EndTag);
    e.U32(entries_);
    e.U32(static_cast<std::uint32_t>(stored_.size()));
    Put(e.bytes);
    Encoder sum;
    sum.U64(hashing_->whole.Value());
    out_(sum.bytes);
}

struct PatchReader::Hashing {
    Checksum whole;
    Checksum entry;
};

PatchReader::PatchReader(std::FILE* in, std::string source)
    : in_(in)
    , source_(std::move(source))
    , hashing_(std::make_unique<Hashing>())
{
    std::array<unsigned char, 8> magic{};
    Get(magic.data(), magic.size());
    if (magic != Magic)
        throw PatchError("The " + source_ + " is no artidx patch.");
    unsigned char fixed[10];
    Get(fixed, sizeof fixed);
    const auto version = static_cast<std::uint32_t>(Le(fixed, 4));
    if (version > Version)
        throw PatchError("The " + source_ + " is a patch of version " + std::to_string(version)
                         + ", made by a newer artidx-diff; this one reads version " + std::to_string(Version) + ".");
    header_.reversible = (Le(fixed + 4, 4) & Reversible) != 0;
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
    const std::uint64_t expected = hashing_->whole.Value();
    unsigned char sum[8];
    Get(sum, sizeof sum);
    if (Le(sum, 8) != expected)
        throw PatchError("The " + source_ + " is damaged: its header does not match its checksum.");
}

PatchReader::~PatchReader() = default;

void PatchReader::Get(void* into, std::size_t count)
{
    if (count == 0)
        return;
    if (std::fread(into, 1, count, in_) != count) {
        if (std::ferror(in_))
            throw PatchError("Cannot read the " + source_ + ".");
        throw PatchError("The " + source_ + " ends early: it was cut short.");
    }
    const std::span bytes(static_cast<const unsigned char*>(into), count);
    hashing_->whole.Add(bytes);
    hashing_->entry.Add(bytes);
}

void PatchReader::ReadContent(std::uint32_t number, std::uint64_t size, const Hash128& hash,
                              const ContentSink& contents)
{
    ContentHash found;
    // Empty content is told too, so that every stored content is heard of in its turn.
    if (size == 0 && contents)
        contents(number, {});
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, DataReader::BlockBytes)));
    for (std::uint64_t done = 0; done < size;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, buffer.size()));
        Get(buffer.data(), chunk);
        const std::span piece(buffer.data(), chunk);
        found.Add(piece);
        if (contents)
            contents(number, piece);
        done += chunk;
    }
    if (found.Value() != hash)
        throw PatchError("The " + source_ + " is damaged: stored bytes do not match their hash.");
}

std::optional<PatchEntry> PatchReader::Next(const ContentSink& contents)
{
    if (ended_)
        return std::nullopt;
    hashing_->entry.Reset();
    unsigned char tag = 0;
    Get(&tag, 1);
    if (tag == EndTag) {
        unsigned char counts[8];
        Get(counts, sizeof counts);
        const std::uint64_t expected = hashing_->whole.Value();
        unsigned char sum[8];
        if (std::fread(sum, 1, sizeof sum, in_) != sizeof sum)
            throw PatchError("The " + source_ + " ends early: it was cut short.");
        if (Le(sum, 8) != expected || Le(counts, 4) != entries_ || Le(counts + 4, 4) != contents_)
            throw PatchError("The " + source_ + " is damaged: it does not match its checksum.");
        if (std::fgetc(in_) != EOF)
            throw PatchError("The " + source_ + " is damaged: something follows its end.");
        ended_ = true;
        return std::nullopt;
    }
    if (tag != EntryTag)
        throw PatchError("The " + source_ + " is damaged: an entry is not where one should be.");
    unsigned char fixed[4 + 2 * 29];
    Get(fixed, sizeof fixed);
    PatchEntry entry;
    entry.slot = static_cast<std::uint32_t>(Le(fixed, 4));
    const auto state = [&fixed](int at) {
        SlotState s;
        const unsigned char* p = fixed + at;
        s.record = {static_cast<std::int32_t>(Le(p, 4)), static_cast<std::int32_t>(Le(p + 4, 4)),
                    static_cast<std::int32_t>(Le(p + 8, 4))};
        s.kind = static_cast<BytesKind>(p[12]);
        std::memcpy(s.hash.data(), p + 13, s.hash.size());
        return s;
    };
    entry.before = state(4);
    entry.after = state(4 + 29);
    const auto content = [&](bool after, const SlotState& s, std::optional<std::uint32_t>& held) {
        unsigned char mode = 0;
        Get(&mode, 1);
        if (mode == NoContent)
            return;
        unsigned char number[4];
        Get(number, sizeof number);
        const auto index = static_cast<std::uint32_t>(Le(number, 4));
        if (s.kind != BytesKind::Inside || (!after && !header_.reversible))
            throw PatchError("The " + source_ + " is damaged: it stores bytes for a slot that has none.");
        if (mode == ContentBefore) {
            if (index >= contents_)
                throw PatchError("The " + source_ + " is damaged: it names bytes it never stored.");
        } else if (mode == ContentHere) {
            if (index != contents_)
                throw PatchError("The " + source_ + " is damaged: its stored bytes are out of order.");
            unsigned char size[8];
            Get(size, sizeof size);
            if (Le(size, 8) != static_cast<std::uint64_t>(s.record.Size))
                throw PatchError("The " + source_ + " is damaged: stored bytes are not as long as their slot.");
            ReadContent(index, Le(size, 8), s.hash, contents);
            ++contents_;
        } else {
            throw PatchError("The " + source_ + " is damaged: an entry is not as it should be.");
        }
        held = index;
    };
    const bool kindsKnown = [&] {
        for (const SlotState* s : {&entry.before, &entry.after})
            if (static_cast<unsigned char>(s->kind) > 2)
                return false;
        return true;
    }();
    if (entry.slot >= SlotCount || !kindsKnown || (lastSlot_ && entry.slot <= *lastSlot_))
        throw PatchError("The " + source_ + " is damaged: an entry is not as it should be.");
    content(true, entry.after, entry.afterBytes);
    content(false, entry.before, entry.beforeBytes);
    if (entry.after.kind == BytesKind::Inside && !entry.afterBytes)
        throw PatchError("The " + source_ + " is damaged: a slot's new bytes are missing.");
    if (header_.reversible && entry.before.kind == BytesKind::Inside && !entry.beforeBytes)
        throw PatchError("The " + source_ + " is damaged: a slot's old bytes are missing.");
    const std::uint64_t expected = hashing_->entry.Value();
    unsigned char sum[8];
    Get(sum, sizeof sum);
    if (Le(sum, 8) != expected)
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
