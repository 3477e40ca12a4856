#pragma once

#include "index/Files.h"
#include "index/IndexTable.h"
#include "index/Record.h"
#include "index/Result.h"
#include "index/Sinks.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace artidx {
void PrintTo(const IndexEntry& entry, std::ostream* out);
}

namespace artidx::test {

#ifdef _WIN32
inline constexpr bool OnWindows = true;
#else
inline constexpr bool OnWindows = false;
#endif

// A fresh folder for one test's files, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / PathFromUtf8(name); }

private:
    std::filesystem::path path_;
};

// What the system says of a file that is not there (or of a path through a file), in its words.
std::string NotFound();
std::string PathNotFound();

std::vector<IndexEntry> Records(std::size_t count, IndexEntry fill);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);
std::filesystem::path WriteIndex(const std::filesystem::path& file, const std::vector<IndexEntry>& records);

std::unique_ptr<IndexTable> MakeTable(IndexEntry fill = {});

// Two pairs in the folder, a.mul with a.dat and b.mul with b.dat, whose indexes differ at Land
// 0x1A (existence) and Art 0x0 (size), and whose data files differ in Land 0x20's bytes.
void WriteTwoPairs(const TempDir& dir);
// base, friend and mine (.mul and .dat), one picture each at Land 0x10 and 0x11: the friend
// redrew the first, the user the second.
void WriteMergePairs(const TempDir& dir);

// A finished compare of two tables, as if read from two files with so many whole records.
SharedResult ResultOf(const IndexTable& table1, const IndexTable& table2, std::size_t whole1 = SlotCount,
                      std::size_t whole2 = SlotCount);

// Sinks that note every call in one shared journal, so tests can assert the order of a run.
using Journal = std::vector<std::string>;

class RecordingList final : public ListSink {
public:
    RecordingList(std::string name, Journal& journal)
        : name_(std::move(name))
        , journal_(journal)
    {
    }
    void Clear() override;
    void BeginUpdate() override;
    void Add(std::string_view row) override;
    void EndUpdate() override;
    std::vector<std::string> rows;

private:
    std::string name_;
    Journal& journal_;
    std::size_t added_ = 0;
};

class RecordingReport final : public ReportSink {
public:
    explicit RecordingReport(Journal& journal)
        : journal_(journal)
    {
    }
    void BeginUpdate() override;
    void Clear() override;
    void Add(std::string_view line) override;
    void EndUpdate() override;
    std::vector<std::string> lines;

private:
    Journal& journal_;
    std::size_t added_ = 0;
};

}  // namespace artidx::test
