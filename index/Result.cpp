#include "Result.h"

#include "DataFile.h"
#include "Loader.h"

namespace artidx {

// The base is built before failure_, so it reads the message before the move empties failure.
CompareFailed::CompareFailed(CompareFailure failure, const IndexFileError& cause)
    : IndexFileError(failure.message, cause.File(), cause.Reason())
    , failure_(std::move(failure))
{
}

SharedResult CompareFiles(const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data,
                          const CompareProgress& progress)
{
    const auto say = [&progress](std::string_view text) {
        if (progress.phase)
            progress.phase(text);
    };
    auto result = std::make_shared<CompareResult>();
    // Each index is stamped before it is read, so that a write while it is read shows later.
    const auto read = [&result, &progress](int number, const std::filesystem::path& file, FileStamp& stamp) {
        stamp = StampOf(file);
        try {
            return ReadIndex(file, progress.stop);
        } catch (const IndexFileError& error) {
            throw CompareFailed(
                {number, error.what(), result->table1, {}, error.Reason(), 0, error.Act(), FullPath(error.File())},
                error);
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
    result->comparison.wholeRecords1 = read1.wholeRecords;
    result->comparison.wholeRecords2 = read2.wholeRecords;
    result->comparison.heldRecords1 = read1.heldRecords;
    result->comparison.heldRecords2 = read2.heldRecords;
    return CompareRead(std::move(result), data, progress);
}

SharedResult CompareRead(std::shared_ptr<CompareResult> result, const DataPaths& data, const CompareProgress& progress,
                         bool countAll)
{
    const auto say = [&progress](std::string_view text) {
        if (progress.phase)
            progress.phase(text);
    };
    say("Comparing Files");
    Comparison& comparison = result->comparison;
    const std::size_t whole1 = comparison.wholeRecords1;
    const std::size_t whole2 = comparison.wholeRecords2;
    const std::uint64_t held1 = comparison.heldRecords1;
    const std::uint64_t held2 = comparison.heldRecords2;
    comparison = CompareTables(*result->table1, *result->table2);
    comparison.wholeRecords1 = whole1;
    comparison.wholeRecords2 = whole2;
    comparison.heldRecords1 = held1;
    comparison.heldRecords2 = held2;
    if (data.Given()) {
        say("Comparing Data Files");
        result->data1 = FullPath(data.data1);
        result->data2 = FullPath(data.data2);
        if (progress.indexed) {
            // Shown as a data compare that has not begun, so that its lanes stay where they are.
            auto indexed = std::make_shared<CompareResult>(*result);
            indexed->comparison.dataCompared = true;
            indexed->comparison.partial = DataPartial{};
            progress.indexed(indexed);
        }
        try {
            DataReader reader1(data.data1);
            DataReader reader2(data.data2);
            result->dataStamp1 = reader1.Stamp();
            result->dataStamp2 = reader2.Stamp();
            DataPacing pacing;
            pacing.stop = progress.stop;
            pacing.first = progress.partialFirst;
            pacing.every = progress.partialEvery;
            if (progress.partial) {
                // Each report is a result of its own, sharing the tables: views keep it safely.
                pacing.progress = [&result, &progress](const Comparison& soFar) {
                    auto partial = std::make_shared<CompareResult>(*result);
                    partial->comparison = soFar;
                    progress.partial(partial);
                };
            }
            CompareData(result->comparison, *result->table1, *result->table2, reader1, reader2, countAll, pacing);
        } catch (const DataFileError& error) {
            const int which = SameFile(error.File(), data.data1) ? 1 : SameFile(error.File(), data.data2) ? 2 : 0;
            throw CompareFailed({3, error.what(), result->table1, result->table2, error.Reason(), which, error.Act(),
                                 FullPath(error.File())},
                                error);
        }
    }
    say("Finished comparing");
    return result;
}

}  // namespace artidx
