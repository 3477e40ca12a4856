#include "Result.h"

#include "DataFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace artidx {

FileStamp StampOf(const std::filesystem::path& file)
{
    FileStamp stamp;
#ifdef _WIN32
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status))
        return stamp;
    stamp.exists = true;
    stamp.regular = std::filesystem::is_regular_file(status);
    if (!stamp.regular)
        return stamp;
    stamp.size = std::filesystem::file_size(file, error);
    stamp.modified =
        static_cast<std::int64_t>(std::filesystem::last_write_time(file, error).time_since_epoch().count());
#else
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    stamp.size = static_cast<std::uintmax_t>(status.st_size);
    stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.identity = static_cast<std::uintmax_t>(status.st_ino);
#endif
    return stamp;
}

CompareFailed::CompareFailed(CompareFailure failure)
    : IndexFileError(failure.message)
    , failure_(std::move(failure))
{
}

SharedResult CompareFiles(const std::filesystem::path& file1, const std::filesystem::path& file2,
                          const std::function<void(std::string_view phase)>& phase, const DataPaths& data)
{
    const auto say = [&phase](std::string_view text) {
        if (phase)
            phase(text);
    };
    auto result = std::make_shared<CompareResult>();
    result->path1 = FullPath(file1);
    result->path2 = FullPath(file2);
    say("Loading File 1");
    result->stamp1 = StampOf(file1);
    ReadTable read1;
    try {
        read1 = ReadIndex(file1);
    } catch (const IndexFileError& error) {
        throw CompareFailed({1, error.what(), {}, {}});
    }
    result->table1 = std::move(read1.table);
    say("Loading File 2");
    result->stamp2 = StampOf(file2);
    ReadTable read2;
    try {
        read2 = ReadIndex(file2);
    } catch (const IndexFileError& error) {
        throw CompareFailed({2, error.what(), result->table1, {}});
    }
    result->table2 = std::move(read2.table);
    say("Comparing Files");
    result->comparison = CompareTables(*result->table1, *result->table2);
    result->comparison.wholeRecords1 = read1.wholeRecords;
    result->comparison.wholeRecords2 = read2.wholeRecords;
    if (data.Given()) {
        say("Comparing Data Files");
        result->data1 = FullPath(data.data1);
        result->data2 = FullPath(data.data2);
        result->dataStamp1 = StampOf(data.data1);
        result->dataStamp2 = StampOf(data.data2);
        int failing = 3;
        try {
            DataReader reader1(data.data1);
            failing = 4;
            DataReader reader2(data.data2);
            failing = 0;
            CompareData(result->comparison, *result->table1, *result->table2, reader1, reader2);
        } catch (const DataFileError& error) {
            throw CompareFailed({failing == 0 ? 3 : failing, error.what(), result->table1, result->table2});
        }
    }
    say("Finished comparing");
    return result;
}

}  // namespace artidx
