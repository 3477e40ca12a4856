#pragma once
// What the patch writer and reader share: the file's constants and forms, the little-endian
// encoder, the checksums and hashes fed as the bytes go by, and the reversed and mapped ways a
// content is drawn from other bytes. docs/patch-format.md describes the file.
#include "Patch.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace artidx::coding {

inline constexpr std::array<unsigned char, 8> Magic = {'A', 'I', 'D', 'X', 'P', 'A', 'T', 0x1A};
// Version 1 stored contents raw; version 2 compresses them and frames entries more tightly;
// version 3 also stores a content as, or against, the bytes of another slot or the content before.
inline constexpr std::uint32_t Version = 3;
inline constexpr std::uint32_t Reversible = 1;
inline constexpr unsigned char EntryTag = 'E';
inline constexpr unsigned char EndTag = 'Z';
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
inline constexpr std::uint64_t MapMostBytes = std::uint64_t{65536} * 4;
enum Piece : unsigned char { RawPiece = 0, PackedPiece = 1 };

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

inline std::uint64_t Le(const unsigned char* at, int count)
{
    std::uint64_t value = 0;
    for (int i = count; i-- > 0;)
        value = (value << 8) | at[i];
    return value;
}

// The bytes with their 16-bit words in reverse order; an odd last byte stays last.
inline std::vector<unsigned char> WordsReversed(std::span<const unsigned char> bytes)
{
    std::vector<unsigned char> reversed(bytes.begin(), bytes.end());
    const std::size_t words = bytes.size() / 2;
    for (std::size_t i = 0; i < words; ++i) {
        reversed[2 * i] = bytes[2 * (words - 1 - i)];
        reversed[2 * i + 1] = bytes[2 * (words - 1 - i) + 1];
    }
    return reversed;
}

inline std::uint16_t WordAt(std::span<const unsigned char> bytes, std::size_t word)
{
    return static_cast<std::uint16_t>(bytes[2 * word] | bytes[2 * word + 1] << 8);
}

// The map of 16-bit words that turns the one into the other, where one does: for each word that
// changes, in order, its step from the one before (from 0) and what is added to it to become the
// new word, each two bytes little-endian. A recolouring adds the same to many words.
inline std::optional<std::vector<unsigned char>> WordMap(std::span<const unsigned char> from,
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

}  // namespace artidx::coding
