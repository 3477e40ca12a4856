#pragma once

#include "Compare.h"
#include "Errors.h"
#include "Files.h"
#include "IndexTable.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>

namespace artidx {

using SharedTable = std::shared_ptr<const IndexTable>;

// One finished compare: both files' tables and what differs between them. Once made it never
// changes, so views may keep it as long as they like while a new compare runs.
struct CompareResult {
    CompareResult() = default;
    CompareResult(const CompareResult&) = default;
    CompareResult(CompareResult&&) = default;
    CompareResult& operator=(const CompareResult&) = default;
    CompareResult& operator=(CompareResult&&) = default;
    // A front end may make a result that carries more, and tell it by its type.
    virtual ~CompareResult() = default;

    std::filesystem::path path1;  // absolute, as compared
    std::filesystem::path path2;
    FileStamp stamp1;  // taken before each file was read
    FileStamp stamp2;
    SharedTable table1;
    SharedTable table2;
    Comparison comparison;
    // The data files compared too, absolute, and their stamps before they were read; empty
    // paths when only the indexes were compared.
    std::filesystem::path data1;
    std::filesystem::path data2;
    FileStamp dataStamp1;
    FileStamp dataStamp2;
};

using SharedResult = std::shared_ptr<const CompareResult>;

// A compare that failed part way; the first table is there when only the second file failed,
// and both when a data file failed (file 3) or the base both were made from (file 4).
struct CompareFailure {
    int file = 1;
    std::string message;
    SharedTable table1;
    SharedTable table2;
    std::string reason;  // the system's reason alone, for a message that names the file otherwise
    int dataFile = 0;    // with file 3, which data file failed, where known
    // What was done to which file, for a front end to say the message in its own words.
    FileAct act = FileAct::Other;
    std::filesystem::path path;
};

// Reads both files and compares them, naming each phase as it starts ("Loading File 1", ...,
// "Finished comparing"). A file that cannot be opened or read ends it with an IndexFileError
// whose failure() says which file and what is known.
class CompareFailed : public IndexFileError {
public:
    // The cause's file and reason stay with it.
    CompareFailed(CompareFailure failure, const IndexFileError& cause);
    const CompareFailure& failure() const { return failure_; }

private:
    CompareFailure failure_;
};

// The two data files an index compare may take, both or neither.
struct DataPaths {
    std::filesystem::path data1;
    std::filesystem::path data2;
    bool Given() const { return !data1.empty() && !data2.empty(); }
};

// What a running compare tells as it goes, and what stops it.
struct CompareProgress {
    // "Loading File 1", "Loading File 2", "Comparing Files", "Comparing Data Files", "Finished comparing".
    std::function<void(std::string_view phase)> phase;
    // With data files, the indexes' result as soon as it is known, before any data is read.
    std::function<void(const SharedResult&)> indexed;
    // The data compare so far, marked partial; the first after half a second, then every quarter.
    std::function<void(const SharedResult&)> partial;
    // A stop while an index is read ends the compare with ReadStopped; while the data files are
    // compared, it ends it with the result so far, marked stopped.
    std::stop_token stop;
    // When the data compare so far is first told, and how often after that.
    std::chrono::milliseconds partialFirst{500};
    std::chrono::milliseconds partialEvery{250};
};

// Given data files, their bytes are compared as well; a data file that fails is failure 3, its
// message naming which.
SharedResult CompareFiles(const std::filesystem::path& file1, const std::filesystem::path& file2,
                          const DataPaths& data = {}, const CompareProgress& progress = {});

// What CompareFiles does once both indexes are read, for a caller that reads them its own way,
// such as from standard input: read holds both paths (empty for a stream), stamps and tables, and
// the records each file gave in its comparison's counts. The indexes are compared, then the data
// files where given; unless countAll, a content compare stops at the first differing byte.
SharedResult CompareRead(std::shared_ptr<CompareResult> read, const DataPaths& data, const CompareProgress& progress,
                         bool countAll = true);

}  // namespace artidx
