#pragma once

// Runs a program of ours as a process of its own, its outputs caught in files.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace artidx::test {

struct Outcome {
    Outcome() = default;
    Outcome(std::string out, std::string err, int status)
        : out(std::move(out))
        , err(std::move(err))
        , status(status)
    {
    }

    std::string out;
    std::string err;
    int status = -1;

    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& o, std::ostream* s)
    {
        *s << "{out: \"" << o.out.substr(0, 400) << "\", err: \"" << o.err << "\", status: " << o.status << "}";
    }
};

std::string Slurp(const std::filesystem::path& file);

// Runs the program with the arguments (UTF-8), standard input from the file or else from the null
// device, and standard output into the file or else caught; scratch files go into the folder.
Outcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch, const std::filesystem::path* input = nullptr,
                   const std::filesystem::path* output = nullptr);

#ifdef _WIN32
// Runs the program with standard output into a pipe whose reader has gone, as "| head" leaves it.
Outcome RunIntoClosedPipe(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& scratch);
#endif
// A sibling of the running test program, such as "artidx-diff".
std::filesystem::path ProgramBeside(const char* name);

// Text as a program prints it here: Windows ends printed lines with CR LF.
std::string Printed(const std::string& text);

}  // namespace artidx::test
