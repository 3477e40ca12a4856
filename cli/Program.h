#pragma once

#include "Output.h"

#include <getopt.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace artidx {

// Wrong usage: said with a pointer to --help.
struct UsageError {
    std::string message;
};

// "/?" asks for help on Windows, as it does of every program there; elsewhere it is a file's name.
inline bool AsksForHelpTheWindowsWay(int argc, char** argv)
{
#ifdef _WIN32
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (std::string_view(argv[i]) == "/?")
            return true;
    }
#else
    (void)argc;
    (void)argv;
#endif
    return false;
}

// What is wrong with the option getopt_long refused, in getopt's words, naming the long option
// that was meant where an abbreviation or an argument is at fault.
inline UsageError OptionError(const option* options, std::string_view arg, int shortOption)
{
    if (!arg.starts_with("--"))
        return {"invalid option -- '" + std::string(1, static_cast<char>(shortOption)) + "'"};
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    std::vector<std::string_view> meant;
    for (const option* o = options; o->name != nullptr; ++o) {
        if (std::string_view(o->name) == name) {
            meant = {o->name};
            break;
        }
        if (std::string_view(o->name).starts_with(name))
            meant.emplace_back(o->name);
    }
    if (meant.size() > 1) {
        std::string message = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
        for (const std::string_view option : meant)
            message += " '--" + std::string(option) + "'";
        return {message};
    }
    if (meant.size() == 1 && arg.find('=') == std::string_view::npos)
        return {"option '--" + std::string(meant.front()) + "' requires an argument"};
    if (meant.size() == 1)
        return {"option '--" + std::string(meant.front()) + "' doesn't allow an argument"};
    return {"unrecognized option '" + std::string(arg) + "'"};
}

#ifdef _WIN32
// The console shows what it is given in its own code page; ours is UTF-8, so for the run the
// console takes UTF-8 too, and gets its own back at the end.
inline void SpeakUtf8ToTheConsole()
{
    static const UINT previous = GetConsoleOutputCP();
    if (previous == 0 || previous == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    std::atexit([] { SetConsoleOutputCP(previous); });
}
#endif

// "PROGRAM: message" on standard error.
inline void SayAs(const char* program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// Runs a program's body and ends it as GNU programs end; on Windows the console speaks UTF-8 meanwhile: wrong usage,
// any other error and a failed write of standard output are said on standard error with status 2; otherwise the body's
// status, also where the reader of a pipe stopped reading. Where keepOutput is set, what the body gathered is written
// before an error.
template <class Body>
int RunProgram(const char* program, Output& out, bool keepOutput, Body body)
{
#ifdef _WIN32
    SpeakUtf8ToTheConsole();
#endif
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
