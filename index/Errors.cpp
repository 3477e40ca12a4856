/*
 * Builds the errors of opening and reading files and the words in them. The constructors that take
 * a file put the full message together through Message and SourceName, and also keep the path, the
 * bare reason and the act, so a caller can word the error anew. The reasons come from SystemReason
 * for errno values and WindowsReason for Windows codes.
 */
#include "Errors.h"

#include "Utf8Paths.h"

#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace artidx {

namespace {

std::string Message(const char* verb, const std::filesystem::path& file, const std::string& reason)
{
    return std::string("Cannot ") + verb + " " + SourceName(file) + ". " + reason;
}

}  // namespace

std::string SystemReason(int error) { return std::generic_category().message(error); }

std::string SourceName(const std::filesystem::path& fileName)
{
    return "file \"" + Utf8Text(FullPath(fileName)) + "\"";
}

IndexFileError::IndexFileError(const std::string& message, std::filesystem::path file, std::string reason, FileAct act)
    : std::runtime_error(message)
    , file_(std::move(file))
    , reason_(std::move(reason))
    , act_(act)
{
}

FileOpenError::FileOpenError(const std::filesystem::path& file, const std::string& reason)
    : IndexFileError(Message("open", file, reason), file, reason, FileAct::Open)
{
}

FileReadError::FileReadError(const std::filesystem::path& file, const std::string& reason)
    : IndexFileError(Message("read", file, reason), file, reason, FileAct::Read)
{
}

FileReadError::FileReadError(const std::string& message)
    : IndexFileError(message)
{
}

// The reason goes into the message alone: File() and Reason() stay empty and Act() is Other, as
// there is no file to name.
FileReadError FileReadError::Of(const std::string& source, const std::string& reason)
{
    return FileReadError("Cannot read " + source + ". " + reason);
}

// Not an IndexFileError, so a handler for file errors does not catch a stop.
ReadStopped::ReadStopped()
    : std::runtime_error("The compare was stopped.")
{
}

#ifdef _WIN32
std::string WindowsReason(unsigned long code)
{
    wchar_t* text = nullptr;
    // Windows allocates the text, which LocalFree has to release. On failure length is 0, so words
    // is empty and the code's number is said instead.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
        words.pop_back();
    if (words.empty())
        return "Windows error " + std::to_string(code);
    // The first call only measures. Given an explicit length, it counts no terminating null, so
    // the string has exactly the size the second call fills.
    std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(
                         CP_UTF8, 0, words.data(), static_cast<int>(words.size()), nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, words.data(), static_cast<int>(words.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}
#endif

}  // namespace artidx
