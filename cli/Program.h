#pragma once

#include "Output.h"

#include <cstdio>
#include <exception>
#include <string>

namespace artidx {

// Wrong usage: said with a pointer to --help.
struct UsageError {
    std::string message;
};

// "PROGRAM: message" on standard error.
inline void SayAs(const char* program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// Runs a program's body and ends it as GNU programs end: wrong usage, any other error and a
// failed write of standard output are said on standard error with status 2; otherwise the
// body's status, also where the reader of a pipe stopped reading. Where keepOutput is set, what the body gathered is
// written before an error.
template <class Body>
int RunProgram(const char* program, Output& out, bool keepOutput, Body body)
{
    constexpr int Trouble = 2;
    int status = Trouble;
    try {
        status = body();
    } catch (const UsageError& error) {
        SayAs(program, error.message);
        std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return Trouble;
    } catch (const std::exception& error) {
        if (keepOutput)
            out.Flush();
        SayAs(program, ErrorText(error));
        return Trouble;
    }
    if (!out.Flush() && !out.ReaderGone()) {
        SayAs(program, out.Failure());
        return Trouble;
    }
    return status;
}

}  // namespace artidx
