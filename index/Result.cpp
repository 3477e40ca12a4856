#include "Result.h"

#include "DataFile.h"

namespace artidx {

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
    // Each index is stamped before it is read, so that a write while it is read shows later.
    const auto read = [&result](int number, const std::filesystem::path& file, FileStamp& stamp) {
        stamp = StampOf(file);
        try {
            return ReadIndex(file);
        } catch (const IndexFileError& error) {
            throw CompareFailed({number, error.what(), result->table1, {}});
        }
    };
    result->path1 = FullPath(file1);
    result->path2 = FullPath(file2);
    say("Loading File 1");
    ReadTable read1 = read(1, file1, result->stamp1);
    result->table1 = std::move(read1.table);
    say("Loading File 2");
    ReadTable read2 = read(2, file2, result->stamp2);
    result->table2 = std::move(read2.table);
    say("Comparing Files");
    result->comparison = CompareTables(*result->table1, *result->table2);
    result->comparison.wholeRecords1 = read1.wholeRecords;
    result->comparison.wholeRecords2 = read2.wholeRecords;
    if (data.Given()) {
        say("Comparing Data Files");
        result->data1 = FullPath(data.data1);
        result->data2 = FullPath(data.data2);
        try {
            DataReader reader1(data.data1);
            DataReader reader2(data.data2);
            result->dataStamp1 = reader1.Stamp();
            result->dataStamp2 = reader2.Stamp();
            CompareData(result->comparison, *result->table1, *result->table2, reader1, reader2);
        } catch (const DataFileError& error) {
            throw CompareFailed({3, error.what(), result->table1, result->table2});
        }
    }
    say("Finished comparing");
    return result;
}

}  // namespace artidx
