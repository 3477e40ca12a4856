#pragma once
// A new file written whole or not at all: it is written under a temporary name in its own
// folder, flushed to the disk and renamed into place only once complete, so that a program
// killed at any moment leaves the old state or the new one, never half of it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace artidx {

class AtomicOutput {
public:
    explicit AtomicOutput(std::filesystem::path file);
    // Removes the temporary file unless it was committed.
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    void Write(std::span<const unsigned char> bytes);
    // Copies a whole file in, sharing its blocks where the file system can.
    void CopyFrom(const std::filesystem::path& source);
    std::uint64_t Size() const { return size_; }
    // Cuts what was written back to size.
    void Truncate(std::uint64_t size);
    // Flushes to the disk; the written file may then be read back under TemporaryPath().
    void Flush();
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Renames the file into place.
    void Commit();

private:
    std::filesystem::path file_;
    std::filesystem::path temporary_;
    std::FILE* out_ = nullptr;
    std::uint64_t size_ = 0;
    bool committed_ = false;
};

}  // namespace artidx
