// Writes two made-up art index files: an "installed" one and a "working" copy of it with a
// handful of changes of every kind the report knows; given two more names, the data files the
// indexes point into, where a few slots were redrawn at the same size and one only moved. The
// data files are sparse: what no slot was drawn into reads as zeros and takes no room on disk.
#include "index/Record.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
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

// A slot's picture: bytes that tell it from its neighbours.
std::string Picture(int slot, std::int32_t size, char stroke)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 61)
        bytes[i] = static_cast<char>((slot * 7 + static_cast<int>(i)) | stroke);
    return bytes;
}

// A data file of the given size, zero but for the slots' pictures written into it.
void WriteData(const std::filesystem::path& file, std::uint64_t size,
               const std::vector<std::pair<std::int32_t, std::string>>& pictures)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& [position, bytes] : pictures) {
        out.seekp(position);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    out.close();
    std::filesystem::resize_file(file, size);
}

std::uint64_t End(const std::vector<Record>& records)
{
    std::uint64_t end = 0;
    for (const Record& record : records) {
        if (record.Position >= 0 && record.Size > 0)
            end = std::max(end, static_cast<std::uint64_t>(record.Position) + static_cast<std::uint64_t>(record.Size));
    }
    return end;
}

void WriteDataFiles(const std::filesystem::path& installedData, const std::filesystem::path& workingData,
                    const std::vector<Record>& installed, const std::vector<Record>& working)
{
    std::vector<std::pair<std::int32_t, std::string>> before;
    std::vector<std::pair<std::int32_t, std::string>> after;
    for (const int slot : {0x20, 0x21, ArtBase + 0x5, ArtBase + 0x101}) {
        const Record& was = installed[static_cast<std::size_t>(slot)];
        const Record& is = working[static_cast<std::size_t>(slot)];
        before.emplace_back(was.Position, Picture(slot, was.Size, 0));
        // Land 0x20 and Art 0x5 are redrawn at the same size; Art 0x101 only moved.
        const bool redrawn = slot == 0x20 || slot == ArtBase + 0x5;
        after.emplace_back(is.Position, Picture(slot, is.Size, redrawn ? 0x40 : 0));
    }
    WriteData(installedData, End(installed), before);
    WriteData(workingData, End(working), after);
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
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: make-examples INSTALLED WORKING [INSTALLED-DATA WORKING-DATA]\n";
        return 2;
    }
    try {
        const auto installed = Installed();
        const auto working = Working(installed);
        Write(argv[1], installed);
        Write(argv[2], working);
        if (argc == 5)
            WriteDataFiles(argv[3], argv[4], installed, working);
    } catch (const std::exception& error) {
        std::cerr << "make-examples: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
