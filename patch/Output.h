#pragma once
// A new file written whole or not at all: it is written under a temporary name in its own
// folder, flushed to the disk and renamed into place only once complete, so that a program
// killed at any moment leaves the old state or the new one, never half of it.
#include "index/Loader.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace artidx {

// A new file that could not be written; it names the file as the user named it, never the
// temporary one.
class OutputError : public IndexFileError {
public:
    OutputError(const std::filesystem::path& file, const std::string& reason);
};

class AtomicOutput {
public:
    // Errors name the file as namedAs, where given: a file of work beside an output names the output.
    explicit AtomicOutput(std::filesystem::path file, std::filesystem::path namedAs = {});
    // Removes the temporary file unless it was committed.
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Writes at the end.
    void Write(std::span<const unsigned char> bytes);
    // Writes at the offset, which may lie inside what is written already.
    void WriteAt(std::uint64_t offset, std::span<const unsigned char> bytes);
    // Copies a file's first length bytes into a file still empty, sharing its blocks where the file
    // system can, and leaving its holes holes.
    void CopyFrom(const std::filesystem::path& source, std::uint64_t length);
    std::uint64_t Size() const { return size_; }
    // Cuts the file to size or grows it with a hole.
    void Resize(std::uint64_t size);
    // Flushes to the disk; the written file may then be read back under TemporaryPath().
    void Flush();
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Renames the file into place.
    void Commit();

private:
    [[noreturn]] void Fail(int error) const;

    std::filesystem::path file_;
    std::filesystem::path namedAs_;
    std::filesystem::path temporary_;
    std::FILE* out_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;  // where the stream stands, to seek only when it must
    bool committed_ = false;
};

}  // namespace artidx
