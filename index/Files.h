#pragma once
// Paths as the user and the messages see them, what a file looked like when it was read, and
// opening a file to read as every reader here does.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace artidx {

// Turns path text as a user typed it (UTF-8) into a path, untrimmed.
std::filesystem::path PathFromUtf8(std::string_view text);
// The path as UTF-8 text, whatever the platform's own encoding.
std::string Utf8Text(const std::filesystem::path& file);
// The absolute, normalised path that messages name.
std::filesystem::path FullPath(const std::filesystem::path& file);
// Whether two paths name one file, by any of its names (a symbolic or hard link included), or
// would once it exists.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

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

struct FileCloser {
    void operator()(std::FILE* file) const;
};
using IndexFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file to read as every reader here does: unbuffered, read-only, and shared with other
// programs' reads and writes.
IndexFile OpenIndex(const std::filesystem::path& fileName);

}  // namespace artidx
