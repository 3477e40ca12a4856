#pragma once
// A new file written whole or not at all: it is written under a temporary name in its own
// folder, flushed to the disk and renamed into place only once complete, so that a program
// killed at any moment leaves the old state or the new one, never half of it.
#include "Patch.h"
#include "index/DataFile.h"
#include "index/Errors.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace artidx {

// A new file that could not be written; it names the file as the user named it, never the
// temporary one.
class OutputError : public IndexFileError {
public:
    OutputError(const std::filesystem::path& file, const std::string& reason);
};

// Refuses (with an OutputError) an output that exists and is no regular file: a device, a pipe
// or a folder is never replaced.
void RefuseSpecialOutput(const std::filesystem::path& out);

// A new name in the temporary folder for a file of work: stem, this process's number, a random
// number, then ending. Files of that stem and ending that a process no longer running left there
// are removed first, so that one killed leaves nothing for long.
std::filesystem::path ScratchPath(const std::string& stem, const std::string& ending);

// Whether the path names the file the stream reads, such as standard input's.
bool SameFileAsStream(const std::filesystem::path& file, std::FILE* stream);

// Holds the folders of a new pair for one writer at a time, from before the first file is
// written until the last is renamed; a second writer is refused rather than mixing the pairs.
class FolderLock {
public:
    explicit FolderLock(const std::vector<std::filesystem::path>& files);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::vector<std::intptr_t> held_;
};

class AtomicOutput {
public:
    // Errors name the file as namedAs, where given: a file of work beside an output names the
    // output. An output that exists must be a regular file.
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
    // Hands the bytes written from offset on, length of them, to the sink a block at a time.
    void ReadAt(std::uint64_t offset, std::uint64_t length,
                const std::function<void(std::span<const unsigned char>)>& sink);
    // Cuts the file to size or grows it with a hole.
    void Resize(std::uint64_t size);
    // Flushes to the disk; the written file may then be read back under TemporaryPath().
    void Flush();
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Flushes the file to the disk and closes it under a name of its own beside the output,
    // which PartPath() then gives; until then the file may have no name at all.
    void Ready();
    const std::filesystem::path& PartPath() const { return temporary_; }
    // The file it becomes.
    const std::filesystem::path& Target() const { return file_; }
    // Renames the file into place.
    void Commit();
    // Renames into place a file of work that is no result, such as one a view reads: it reaches
    // the system, not the disk.
    void CommitScratch();

private:
    [[noreturn]] void Fail(int error) const;
    std::filesystem::path PartName(const std::string& unique) const;
    // Copies the stream from where it stands, as the offset in this file, up to length.
    void CopyBuffered(std::FILE* in, const std::filesystem::path& source, std::uint64_t offset, std::uint64_t length);

    std::filesystem::path file_;
    std::filesystem::path namedAs_;
    std::filesystem::path temporary_;
    std::filesystem::path folder_;
    // The file was made without a name, which it takes when Ready.
    bool unnamed_ = false;
    std::FILE* out_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;  // where the stream stands, to seek only when it must
    bool committed_ = false;
};

// Renames a new index and its data file into place as one: a note beside the index names both
// until both are in place, so that a stop between the renames is finished by the next writer of
// that index (FinishPairCommit), and the old pair stays whole until the new one is.
void CommitPair(AtomicOutput& data, AtomicOutput& index);

// Finishes the renames of a pair's commit broken off, where its note is beside the index.
void FinishPairCommit(const std::filesystem::path& index);

// The bytes of a state Inside its data file, whole.
std::vector<unsigned char> BytesOf(const SlotState& state, DataReader& data);

}  // namespace artidx
