#pragma once

#include "index/Errors.h"
#include "index/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace artidx {

// Text for standard output, gathered and written in large pieces. Keeps the first error of a
// write, so that the program can say so and exit with trouble. With no stream, it only gathers.
class Output {
public:
    explicit Output(std::FILE* file)
        : file_(file)
    {
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    Output& operator<<(std::string_view text)
    {
        buffer_ += text;
        if (file_ != nullptr && buffer_.size() >= 1 << 16)
            WriteOut();
        return *this;
    }
    Output& operator<<(char c) { return *this << std::string_view(&c, 1); }

    // Writes what is gathered; false once any write has failed.
    bool Flush()
    {
        if (file_ != nullptr) {
            WriteOut();
            errno = 0;
            if (!failed_ && std::fflush(file_) != 0)
                Fail();
        }
        return !failed_;
    }
    // The system's reason for the first failed write, or 0.
    int Error() const { return error_; }
    // The first failed write met a pipe whose reader had gone, as "| head" leaves it: not
    // trouble, only the end of what anyone reads.
    bool ReaderGone() const { return readerGone_; }
    // "write error on standard output: No space left on device", to say after Flush failed.
    std::string Failure() const
    {
        return std::string("write error on standard output: ") + std::strerror(error_ != 0 ? error_ : EIO);
    }
    const std::string& Text() const { return buffer_; }

private:
    void WriteOut()
    {
        errno = 0;
        if (!failed_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            Fail();
        buffer_.clear();
    }
    void Fail()
    {
        failed_ = true;
        error_ = errno;
#ifdef _WIN32
        // The C library says EINVAL; Windows itself tells why (wine: the pipe is not connected).
        const DWORD why = GetLastError();
        readerGone_ = why == ERROR_NO_DATA || why == ERROR_BROKEN_PIPE || why == ERROR_PIPE_NOT_CONNECTED;
#else
        readerGone_ = error_ == EPIPE;
#endif
    }

    std::FILE* file_;
    std::string buffer_;
    bool failed_ = false;
    bool readerGone_ = false;
    int error_ = 0;
};

// What the command line says of an error: "FILE: reason" where it is of one file, the file as
// it was named, as other command-line programs say it.
inline std::string ErrorText(const std::exception& error)
{
    if (const auto* fileError = dynamic_cast<const IndexFileError*>(&error); fileError && !fileError->File().empty())
        return Utf8Text(fileError->File()) + ": " + fileError->Reason();
    return error.what();
}

}  // namespace artidx
