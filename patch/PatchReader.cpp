// The patch reader: a patch as it comes, every entry and content checked as it is read.
#include "Patch.h"

#include "Coding.h"
#include "index/Describe.h"

#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace artidx {

using namespace coding;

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
        // The handler holds the bytes to the hash; the content's own hash is checked once unpacked.
        decode = decode && held && held->size() == static_cast<std::size_t>(wanted.record.Size);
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

}  // namespace artidx
