#include "BenchFiles.h"

#include "index/IndexTable.h"
#include "index/Record.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace artidx::bench {
namespace {

struct Files {
    Files()
    {
        dir = std::filesystem::temp_directory_path() / ("artidx-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Write("a.mul", 0x40);
        Write("same.mul", 0x40);
        Write("other.mul", 0x41);
    }
    ~Files() { std::filesystem::remove_all(dir); }

    void Write(const char* name, std::int32_t size) const
    {
        std::vector<IndexEntry> records(SlotCount);
        // Slot 8 gets size 0x41 in "a.mul" and 0x42 in "other.mul": the remainder varies the sizes
        // but keeps the two files one apart in each slot.
        for (std::size_t slot = 0; slot < SlotCount; ++slot)
            records[slot] = {static_cast<std::int32_t>(slot * 0x40), size + static_cast<std::int32_t>(slot % 7), 0};
        const std::string bytes = EncodeRecords(records);
        // The unnamed stream closes as the statement ends, so the file is whole before it is read.
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir;
};

}  // namespace

std::filesystem::path ScratchFolder(const char* name)
{
    // Removed as the program ends, after every benchmark.
    static struct Folders {
        std::map<std::string, std::filesystem::path> made;
        ~Folders()
        {
            for (const auto& [name, folder] : made) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        }
    } folders;
    auto& folder = folders.made[name];
    if (folder.empty()) {
        folder = std::filesystem::temp_directory_path()
                 / ("artidx-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    return folder;
}

std::filesystem::path BenchFile(const char* name)
{
    static const Files files;
    return files.dir / name;
}

}  // namespace artidx::bench
