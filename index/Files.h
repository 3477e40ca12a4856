#pragma once
// What a file looked like when it was read, and opening a file to read as every reader here does.
#include "Utf8Paths.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace artidx {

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
