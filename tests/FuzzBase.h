#pragma once
// The pair the fuzzer's seed patches are made from, which the fuzz target gives the reader as the
// pair an apply starts from: so contents stored against a slot's bytes are unpacked too, up to the
// 8 MiB a prefix may hold, and contents of several 1 MiB pieces.
#include <cstdint>
#include <random>
#include <vector>

namespace artidx::fuzzbase {

inline constexpr std::uint32_t Slots = 6;

// Slot 0 and 1 bytes of no pattern, 2 few colours, 3 a picture of rows, 4 8 MiB and 5 1.5 MiB of
// bytes that compress well.
inline std::vector<unsigned char> SlotBytes(std::uint32_t slot)
{
    static const std::size_t sizes[Slots] = {3000, 3000, 4000, 5000, std::size_t{8} << 20, std::size_t{3} << 19};
    std::mt19937 random(slot + 1);
    std::vector<unsigned char> bytes(sizes[slot]);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        unsigned word = 0;
        switch (slot) {
        case 0:
        case 1: word = static_cast<unsigned>(random()); break;
        case 2: word = 0x8000 | (random() % 24) * 41; break;
        case 3: word = (i / 100) % 2 == 0 ? 0 : 0x8000 | static_cast<unsigned>(i % 100) * 9; break;
        default: word = static_cast<unsigned>(i / 64 % 251) * 257 + (random() % 64 == 0 ? 1 : 0); break;
        }
        bytes[i] = static_cast<unsigned char>(word);
        if (i + 1 < bytes.size())
            bytes[i + 1] = static_cast<unsigned char>(word >> 8);
    }
    return bytes;
}

}  // namespace artidx::fuzzbase
