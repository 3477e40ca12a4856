// fuzz-patch-seeds: writes the fuzzer's seed patches into a folder, one for each way a content is
// stored, made from the pair the fuzz target gives the reader, so that every form is unpacked.
// Usage: fuzz-patch-seeds FOLDER
#include "FuzzBase.h"
#include "index/Result.h"
#include "patch/Apply.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Pair {
    std::vector<artidx::IndexEntry> records = std::vector<artidx::IndexEntry>(artidx::SlotCount, {-1, 0, 0});
    Bytes data;

    Pair& Put(std::uint32_t slot, const Bytes& bytes)
    {
        records[slot] = {static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(bytes.size()), 0};
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    void Write(const std::filesystem::path& index, const std::filesystem::path& file) const
    {
        std::ofstream out(index, std::ios::binary);
        for (const artidx::IndexEntry& r : records)
            for (const std::int32_t field : {r.Position, r.Size, r.Extra})
                for (int i = 0; i < 4; ++i)
                    out.put(static_cast<char>(static_cast<std::uint32_t>(field) >> (8 * i)));
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
};

Bytes Touched(Bytes bytes, std::size_t at)
{
    for (std::size_t i = at; i < at + 16 && i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ 0x5A);
    return bytes;
}

Bytes Mirrored(const Bytes& bytes)
{
    Bytes mirrored = bytes;
    for (std::size_t row = 0; row + 200 <= bytes.size(); row += 200)
        for (std::size_t x = 0; x < 100; ++x) {
            mirrored[row + 2 * x] = bytes[row + 198 - 2 * x];
            mirrored[row + 2 * x + 1] = bytes[row + 199 - 2 * x];
        }
    return mirrored;
}

Bytes Recoloured(Bytes bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto word = static_cast<std::uint16_t>((bytes[i] | bytes[i + 1] << 8) + 0x0421);
        bytes[i] = static_cast<unsigned char>(word);
        bytes[i + 1] = static_cast<unsigned char>(word >> 8);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: fuzz-patch-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::filesystem::path work = folder / ".work";
    std::filesystem::create_directories(work);
    Pair base;
    std::vector<Bytes> slots;
    for (std::uint32_t slot = 0; slot < artidx::fuzzbase::Slots; ++slot) {
        slots.push_back(artidx::fuzzbase::SlotBytes(slot));
        base.Put(slot, slots.back());
    }
    base.Write(work / "base.mul", work / "base.dat");
    const std::vector<std::pair<const char*, std::function<void(Pair&)>>> edits = {
        {"whole", [](Pair& p) { p.Put(0x40, Touched(artidx::fuzzbase::SlotBytes(0), 0)); }},
        {"against-other", [&](Pair& p) { p.Put(0, Touched(slots[0], 100)); }},
        {"as-a-slot", [&](Pair& p) { p.Put(0, slots[1]).Put(1, slots[0]); }},
        {"against-a-slot", [&](Pair& p) { p.Put(0x41, Touched(slots[1], 700)); }},
        {"against-previous",
         [&](Pair& p) {
             Bytes frame = Touched(slots[2], 40);
             for (std::uint32_t slot = 0x50; slot < 0x53; ++slot)
                 p.Put(slot, frame = Touched(frame, 300 * (slot - 0x4F)));
         }},
        {"reversed", [&](Pair& p) { p.Put(3, Mirrored(slots[3])); }},
        {"mapped", [&](Pair& p) { p.Put(2, Recoloured(slots[2])).Put(0x42, Recoloured(slots[3])); }},
        {"pieces-against-8-mib",
         [&](Pair& p) { p.Put(4, Touched(slots[4], 5000000)).Put(5, Touched(slots[5], 1 << 20)); }},
    };
    for (const bool reversible : {false, true}) {
        for (const auto& [name, edit] : edits) {
            Pair target = base;
            edit(target);
            target.Write(work / "target.mul", work / "target.dat");
            const artidx::SharedResult compared =
                artidx::CompareFiles(work / "base.mul", work / "target.mul", {work / "base.dat", work / "target.dat"});
            const std::filesystem::path patch =
                folder / (std::string(name) + (reversible ? "-reversible" : "") + ".aip");
            std::filesystem::remove(patch);
            artidx::CreatePatch({work / "base.mul", work / "target.mul", work / "base.dat", work / "target.dat",
                                 compared->table1.get(), compared->table2.get(), &compared->comparison},
                                patch, reversible, "fuzz-patch-seeds");
        }
    }
    std::filesystem::remove_all(work);
    return 0;
}
