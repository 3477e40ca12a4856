// The patch reader on input a fuzzer makes: whatever it reads, it ends with a PatchError or with a
// patch read to its end, and never reads, writes or allocates out of bounds. Every checksum is
// checked; the mutator mends those of each mutation, so that it reaches the parser behind them.
#include "FuzzBase.h"
#include "patch/Patch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// Reads the whole patch, unpacking what it can against the seeds' base.
void Read(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr)
        return;
    try {
        artidx::PatchReader reader(in, "fuzzed patch");
        artidx::ContentHandler handler;
        handler.slotBytes = [](std::uint32_t slot,
                               const artidx::SlotState& wanted) -> std::optional<std::vector<unsigned char>> {
            static std::vector<std::vector<unsigned char>> base;
            if (base.empty())
                for (std::uint32_t s = 0; s < artidx::fuzzbase::Slots; ++s)
                    base.push_back(artidx::fuzzbase::SlotBytes(s));
            if (slot >= base.size() || base[slot].size() != static_cast<std::size_t>(wanted.record.Size)
                || artidx::HashOf(base[slot]) != wanted.hash)
                return std::nullopt;
            return base[slot];
        };
        std::uint64_t bytes = 0;
        handler.bytes = [&bytes](std::uint32_t, std::span<const unsigned char> piece) { bytes += piece.size(); };
        handler.encoded = [&bytes](std::uint32_t, std::span<const unsigned char> piece) { bytes += piece.size(); };
        while (reader.Next(handler)) {
        }
    } catch (const artidx::PatchError&) {
    }
    std::fclose(in);
}

std::vector<std::pair<std::uint64_t, std::pair<std::uint64_t, int>>> mends;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Read(data, size);
    return 0;
}

// Mutates, then mends the checksums the mutation broke: a second reading mends the file's own,
// which covers the entries' mended ones.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    for (int pass = 0; pass < 3; ++pass) {
        mends.clear();
        artidx::fuzzing::Mend = [](std::uint64_t offset, std::uint64_t sum, int bytes) {
            mends.push_back({offset, {sum, bytes}});
        };
        Read(data, size);
        artidx::fuzzing::Mend = nullptr;
        if (mends.empty())
            break;
        for (const auto& [offset, mend] : mends)
            for (int i = 0; i < mend.second && offset + static_cast<std::uint64_t>(i) < size; ++i)
                data[offset + static_cast<std::uint64_t>(i)] = static_cast<std::uint8_t>(mend.first >> (8 * i));
    }
    return size;
}
