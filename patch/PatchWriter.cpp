// The patch writer: a patch as a stream, each content stored in the fewest bytes the pair an
// apply starts from and the patch itself allow.
#include "Patch.h"

#include "Coding.h"

#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace artidx {

using namespace coding;

namespace {

// Level 19 stores a modder's redraws about a quarter smaller than level 6. Past this many bytes of
// content a patch is more a new release than an edit, and level 6, four times as quick, keeps its
// making quick.
constexpr std::uint64_t CarefulBytes = std::uint64_t{16} << 20;
constexpr int CarefulLevel = 19;
constexpr int QuickLevel = 6;
// The ways a content may be stored are weighed at a middle level, or above this size a quick
// one, and the one kept is packed carefully: the order they come in is much the same.
constexpr std::size_t WeighedCarefully = std::size_t{64} << 10;
constexpr int Weighing = 9;
constexpr int QuickWeighing = 3;

}  // namespace

// The writer's coding state: the checksums fed as the bytes go by, and zstd's.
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

StoredForm PatchWriter::Head(Encoder& e, const ContentSource::Reference* reference, bool previous, Drawn drawn)
{
    if (reference == nullptr && !previous) {
        e.U8(ContentHere);
        return StoredForm::Whole;
    }
    // Form 3, a byte shorter than form 5, and the form a version 2 patch carried on has.
    if (reference != nullptr && !reference->slot && drawn == Drawn::Packed) {
        e.U8(ContentAgainstOther);
        return StoredForm::AgainstOther;
    }
    const Source from = previous ? FromPrevious : reference->slot ? FromSlot : FromOther;
    e.U8(ContentDrawn);
    e.U8(static_cast<unsigned char>(from | static_cast<unsigned>(drawn) << 2));
    if (from == FromSlot) {
        e.Varint(*reference->slot);
        e.Varint(static_cast<std::uint64_t>(reference->state.record.Size));
        e.Raw(reference->state.hash);
    }
    return from == FromPrevious ? StoredForm::AgainstPrevious
           : from == FromSlot   ? StoredForm::AgainstSlot
                                : StoredForm::AgainstOther;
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
        const StoredForm form = Head(e, best.reference, best.previous, best.drawn);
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

    const StoredForm form = Head(e, streamedAgainst, false, Drawn::Packed);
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

}  // namespace artidx
