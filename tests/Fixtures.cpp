#include "Fixtures.h"

#include <cerrno>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace artidx {
// Must stand in the namespace of IndexEntry, because GoogleTest finds it by argument-dependent
// lookup; elsewhere a failed comparison would print raw bytes.
void PrintTo(const IndexEntry& entry, std::ostream* out)
{
    *out << '{' << entry.Position << ", " << entry.Size << ", " << entry.Extra << '}';
}
}  // namespace artidx

namespace artidx::test {

std::string NotFound()
{
#ifdef _WIN32
    return WindowsReason(ERROR_FILE_NOT_FOUND);
#else
    return std::generic_category().message(ENOENT);
#endif
}

std::string PathNotFound()
{
#ifdef _WIN32
    return WindowsReason(ERROR_PATH_NOT_FOUND);
#else
    return std::generic_category().message(ENOTDIR);
#endif
}

TempDir::TempDir()
{
    // The counter separates folders made within one process, and the random number those of test
    // programs running at the same time.
    static std::atomic<unsigned> counter{0};
    const auto unique = std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
    path_ = std::filesystem::temp_directory_path() / ("artidx-test-" + unique);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<IndexEntry> Records(std::size_t count, IndexEntry fill) { return std::vector<IndexEntry>(count, fill); }

void WriteFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first matters: the stream buffers, so a full disk might otherwise show only when
    // the file is closed, after this check.
    if (!out.flush())
        throw std::runtime_error("cannot write test file " + file.string());
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path WriteIndex(const std::filesystem::path& file, const std::vector<IndexEntry>& records)
{
    WriteFile(file, EncodeRecords(records));
    return file;
}

std::unique_ptr<IndexTable> MakeTable(IndexEntry fill)
{
    auto table = std::make_unique<IndexTable>();
    table->fill(fill);
    return table;
}

SharedResult ResultOf(const IndexTable& table1, const IndexTable& table2, std::size_t whole1, std::size_t whole2)
{
    auto result = std::make_shared<CompareResult>();
    result->path1 = "/first.mul";
    result->path2 = "/second.mul";
    result->table1 = std::make_shared<const IndexTable>(table1);
    result->table2 = std::make_shared<const IndexTable>(table2);
    result->comparison = CompareTables(table1, table2);
    // Set after CompareTables, whose result replaces the whole comparison, counts included.
    result->comparison.wholeRecords1 = whole1;
    result->comparison.wholeRecords2 = whole2;
    return result;
}

void RecordingList::Clear()
{
    rows.clear();
    journal_.push_back(name_ + " Clear");
}

void RecordingList::BeginUpdate()
{
    // The count restarts with each update, so the closing entry tells the rows of that update
    // only, such as "EndUpdate after 3 rows".
    added_ = 0;
    journal_.push_back(name_ + " BeginUpdate");
}

void RecordingList::Add(std::string_view row)
{
    rows.emplace_back(row);
    ++added_;
}

void RecordingList::EndUpdate() { journal_.push_back(name_ + " EndUpdate after " + std::to_string(added_) + " rows"); }

void RecordingReport::BeginUpdate()
{
    added_ = 0;
    journal_.push_back("report BeginUpdate");
}

void RecordingReport::Clear()
{
    lines.clear();
    journal_.push_back("report Clear");
}

void RecordingReport::Add(std::string_view line)
{
    lines.emplace_back(line);
    ++added_;
}

void RecordingReport::EndUpdate() { journal_.push_back("report EndUpdate after " + std::to_string(added_) + " lines"); }

void WriteTwoPairs(const TempDir& dir)
{
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x1A] = {0, 16, 0};
    records[0x20] = {16, 16, 0};
    records[0x4000] = {32, 8, 0};
    WriteIndex(dir / "a.mul", records);
    WriteFile(dir / "a.dat", std::string(48, 'a'));
    records[0x1A].Position = -1;
    records[0x4000].Size = 4;
    WriteIndex(dir / "b.mul", records);
    std::string data(48, 'a');
    data[20] = 'b';
    WriteFile(dir / "b.dat", data);
}

void WriteMergePairs(const TempDir& dir)
{
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x10] = {0, 8, 0};
    records[0x11] = {8, 8, 0};
    for (const char* name : {"base.mul", "friend.mul", "mine.mul"})
        WriteIndex(dir / name, records);
    WriteFile(dir / "base.dat", std::string(16, 'a'));
    WriteFile(dir / "friend.dat", std::string(8, 'f') + std::string(8, 'a'));
    WriteFile(dir / "mine.dat", std::string(8, 'a') + std::string(8, 'm'));
}

}  // namespace artidx::test
