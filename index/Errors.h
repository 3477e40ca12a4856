#pragma once
// The errors of reading files, which name the file and keep the system's reason apart, and the
// words they are said in.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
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

// How errors name a file: file "/full/path".
std::string SourceName(const std::filesystem::path& fileName);
// The C library's words for an errno value.
std::string SystemReason(int error);

#ifdef _WIN32
// Windows' own words for one of its error codes, as its other programs say them.
std::string WindowsReason(unsigned long code);
#endif

}  // namespace artidx
