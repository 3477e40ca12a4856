#pragma once

#include "IndexTable.h"
#include "Sinks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace artidx {

// What was done to a file when it failed, so that a front end can say it in its own words.
enum class FileAct : std::uint8_t { Other, Open, Read, Use, Change };

// An index file that cannot be opened or read; the message names its full path and the reason.
class IndexFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    IndexFileError(const std::string& message, std::filesystem::path file, std::string reason,
                   FileAct act = FileAct::Other);

    // The file as it was named, empty where the error is of no one file.
    const std::filesystem::path& File() const { return file_; }
    // The system's reason alone, for a message that names the file otherwise.
    const std::string& Reason() const { return reason_; }
    FileAct Act() const { return act_; }

private:
    std::filesystem::path file_;
    std::string reason_;
    FileAct act_ = FileAct::Other;
};

class FileOpenError : public IndexFileError {
public:
    FileOpenError(const std::filesystem::path& file, const std::string& reason);
};

// The file opened but reading it failed part way.
class FileReadError : public IndexFileError {
public:
    FileReadError(const std::filesystem::path& file, const std::string& reason);
    // "Cannot read <source>. <reason>", for a source that is no named file.
    static FileReadError Of(const std::string& source, const std::string& reason);

private:
    explicit FileReadError(const std::string& message);
};

// A read given up because it was asked to stop.
class ReadStopped : public std::runtime_error {
public:
    ReadStopped();
};

// Turns path text as a user typed it (UTF-8) into a path, untrimmed.
std::filesystem::path PathFromUtf8(std::string_view text);
// The path as UTF-8 text, whatever the platform's own encoding.
std::string Utf8Text(const std::filesystem::path& file);
// The absolute, normalised path that messages name.
std::filesystem::path FullPath(const std::filesystem::path& file);
// Whether two paths name one file, by any of its names (a symbolic or hard link included), or
// would once it exists.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A table read afresh, and how many whole records the file gave for it.
struct ReadTable {
    std::unique_ptr<IndexTable> table;
    std::size_t wholeRecords = 0;
    // All the whole records a plain file holds, past the slots too; a pipe's are not known.
    std::uint64_t heldRecords = 0;
};

// Reads the file into a new table, every slot filled as ReadIndexFile fills it.
ReadTable ReadIndex(const std::filesystem::path& fileName);
// The same, giving up with ReadStopped once asked to stop, even while a pipe waits for its writer.
ReadTable ReadIndex(const std::filesystem::path& fileName, const std::stop_token& stop);
// The same from a stream already open, such as standard input; errors name the source, as in
// "file \"/full/path\"" or "standard input".
ReadTable ReadIndex(std::FILE* file, const std::string& source);

// Fills every slot of the table from the file; a slot whose record the file does not
// wholly hold reads as EmptyEntry. Returns how many whole records the file gave.
// A file that cannot be opened or read leaves the table as it was.
std::size_t ReadIndexFile(const std::filesystem::path& fileName, IndexTable& table);

// What a file looked like when it was read, so that a later change on disk can be told apart.
struct FileStamp {
    bool exists = false;
    bool regular = false;  // a plain file; pipes and devices cannot be watched for changes
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    std::uintmax_t identity = 0;  // the file's inode or index, so that a replaced file differs

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const std::filesystem::path& file);

#ifdef _WIN32
// Windows' own words for one of its error codes, as its other programs say them.
std::string WindowsReason(unsigned long code);
#endif

struct FileCloser {
    void operator()(std::FILE* file) const;
};
using IndexFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens an index file as the reader does: read-only, shared with other programs' reads and writes.
IndexFile OpenIndex(const std::filesystem::path& fileName);
// How errors name the file: file "/full/path".
std::string SourceName(const std::filesystem::path& fileName);

// Reads a file into a table as ReadIndexFile does; a front end may read elsewhere meanwhile.
using IndexReader = std::function<std::size_t(const std::filesystem::path& fileName, IndexTable& table)>;

// Empties the list, reads the file into the table and lists every slot.
// Returns how many whole records the file gave (at most SlotCount).
std::size_t LoadIndexFile(ListSink& list, const std::filesystem::path& fileName, IndexTable& table,
                          const IndexReader& read = ReadIndexFile);

}  // namespace artidx
