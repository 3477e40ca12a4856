// Writes two made-up art index files: an "installed" one and a "working" copy of it with a
// handful of changes of every kind the report knows.
#include "index/Record.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

using Record = artidx::IndexEntry;

constexpr int Slots = static_cast<int>(artidx::SlotCount);
constexpr int ArtBase = static_cast<int>(artidx::ArtBase);

std::vector<Record> Installed()
{
    std::vector<Record> records(Slots);
    std::int32_t offset = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        const bool land = slot < ArtBase;
        const bool used = land ? slot % 97 != 13 : slot - ArtBase < 0x2C00 && slot % 11 != 4;
        if (!used) {
            records[slot] = {-1, -1, -1};
            continue;
        }
        const std::int32_t size = land ? 0x800 : 0x180 + (slot * 37) % 0x1E00;
        const std::int32_t extra = land ? 0 : ((44 + slot % 20) << 16) | (44 + slot % 30);
        records[slot] = {offset, size, extra};
        offset += size;
    }
    return records;
}

std::vector<Record> Working(std::vector<Record> records)
{
    auto append = [end = std::int32_t{0x7F000000}](std::int32_t size) mutable {
        const std::int32_t position = end;
        end += size;
        return position;
    };
    records[0x001A] = {-1, -1, -1};                         // Land slot removed
    records[0x0D] = {append(0x800), 0x800, 0};              // Land slot added
    records[0x0150].Size = 0x7F0;                           // Land size changed
    records[ArtBase + 0x000A] = {append(0x2A0), 0x2A0, 0};  // Art slot added
    records[ArtBase + 0x0233] = {-1, -1, -1};               // Art slot removed
    records[ArtBase + 0x0100].Size += 0x20;                 // Art size changed
    records[ArtBase + 0x0101] = {append(records[ArtBase + 0x0101].Size), records[ArtBase + 0x0101].Size,
                                 7};                   // moved only
    records[ArtBase + 0x3000] = {-1, 0, -1};           // still absent, other size
    records[ArtBase + 0x3001] = {-2, 0x40, 0};         // odd marker that still counts as present
    records[Slots - 1] = {append(0x1000), 0x1000, 0};  // last Art slot added
    return records;
}

void Write(const std::filesystem::path& file, const std::vector<Record>& records)
{
    const std::string bytes = artidx::EncodeRecords(records);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make-examples INSTALLED WORKING\n";
        return 2;
    }
    try {
        const auto installed = Installed();
        Write(argv[1], installed);
        Write(argv[2], Working(installed));
    } catch (const std::exception& error) {
        std::cerr << "make-examples: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
