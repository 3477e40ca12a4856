// The patch reader on input a fuzzer makes, with its checksums off so that mutations reach the
// parser: whatever it reads, it ends with a PatchError or with a patch read to its end, and
// never reads, writes or allocates out of bounds.
#include "patch/Patch.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr)
        return 0;
    try {
        artidx::PatchReader reader(in, "fuzzed patch");
        artidx::ContentHandler handler;
        // Bytes of a made-up base slot, so that contents stored against one are unpacked too.
        handler.slotBytes = [](std::uint32_t,
                               const artidx::SlotState& wanted) -> std::optional<std::vector<unsigned char>> {
            if (wanted.record.Size < 0 || wanted.record.Size > 4096)
                return std::nullopt;
            return std::vector<unsigned char>(static_cast<std::size_t>(wanted.record.Size), 0x5A);
        };
        std::uint64_t bytes = 0;
        handler.bytes = [&bytes](std::uint32_t, std::span<const unsigned char> piece) { bytes += piece.size(); };
        handler.encoded = [&bytes](std::uint32_t, std::span<const unsigned char> piece) { bytes += piece.size(); };
        while (reader.Next(handler)) {
        }
    } catch (const artidx::PatchError&) {
    }
    std::fclose(in);
    return 0;
}
