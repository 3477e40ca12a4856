// artidx-diff: the compare of two art index files for scripts and terminals.
#include "cli/StreamSinks.h"
#include "index/Compare.h"
#include "index/Loader.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifndef ARTIDX_VERSION
#define ARTIDX_VERSION "0.0"
#endif

namespace {

constexpr std::string_view Program = "artidx-diff";
constexpr int Same = 0;
constexpr int Different = 1;
constexpr int Trouble = 2;

constexpr std::string_view HelpText = R"(Usage: artidx-diff [OPTION]... FILE1 FILE2
  or:  artidx-diff --list [OPTION]... FILE
Compare two art index files slot by slot and print a line for every slot whose
existence or size differs, or "NO DIFFERENZES FOUND!" when none does.

  -l, --list     print the listing of FILE, one line per slot
  -q, --quiet    print nothing; the exit status tells the result
      --help     display this help and exit
      --version  output version information and exit

A file holding fewer than 32767 whole records is compared as if its missing
slots were empty, with a warning on standard error.

Exit status is 0 if no slot differs, 1 if some slot differs, 2 if trouble.
)";

struct UsageError {
    std::string message;
};

struct Options {
    bool list = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<std::filesystem::path> files;
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (operandsOnly || arg.size() < 2 || arg[0] != '-')
            options.files.emplace_back(argv[i]);
        else if (arg == "--")
            operandsOnly = true;
        else if (arg == "-l" || arg == "--list")
            options.list = true;
        else if (arg == "-q" || arg == "--quiet")
            options.quiet = true;
        else if (arg == "--help")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else if (arg.starts_with("--"))
            throw UsageError{"unrecognized option '" + std::string(arg) + "'"};
        else
            throw UsageError{"invalid option -- '" + std::string(arg.substr(1)) + "'"};
    }
    if (options.help || options.version)
        return options;
    const std::size_t wanted = options.list ? 1 : 2;
    if (options.files.size() < wanted)
        throw UsageError{argc > 1 ? "missing operand after '" + std::string(argv[argc - 1]) + "'" : "missing operand"};
    if (options.files.size() > wanted)
        throw UsageError{"extra operand '" + options.files[wanted].string() + "'"};
    return options;
}

void WarnIfShort(const std::filesystem::path& file, std::size_t wholeRecords)
{
    if (wholeRecords < artidx::SlotCount)
        std::cerr << Program << ": EOF on " << file.string() << " after " << wholeRecords << " whole records of "
                  << artidx::SlotCount << "; the missing slots read as empty\n";
}

int Run(const Options& options)
{
    std::ostream nowhere(nullptr);
    std::ostream& out = options.quiet ? nowhere : std::cout;
    int status = Same;
    if (options.list) {
        artidx::StreamListSink list(out);
        auto table = std::make_unique<artidx::IndexTable>();
        WarnIfShort(options.files[0], artidx::LoadIndexFile(list, options.files[0], *table));
    } else {
        artidx::DiscardingStatusSink phases;
        artidx::DiscardingListSink list1;
        artidx::DiscardingListSink list2;
        artidx::StreamReportSink report(out);
        auto tables = std::make_unique<artidx::IndexTable[]>(2);
        const auto summary = artidx::CompareIndexFiles(phases, options.files[0], options.files[1], list1, list2, report,
                                                       tables[0], tables[1]);
        WarnIfShort(options.files[0], summary.wholeRecords1);
        WarnIfShort(options.files[1], summary.wholeRecords2);
        status = summary.Count() == 0 ? Same : Different;
    }
    std::cout.flush();
    if (!std::cout)
        throw std::runtime_error("write error on standard output");
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::cout << HelpText;
            return std::cout.flush() ? Same : Trouble;
        }
        if (options.version) {
            std::cout << Program << " (artidx-compare) " << ARTIDX_VERSION << '\n';
            return std::cout.flush() ? Same : Trouble;
        }
        return Run(options);
    } catch (const UsageError& error) {
        std::cerr << Program << ": " << error.message << "\nTry '" << Program << " --help' for more information.\n";
    } catch (const std::exception& error) {
        std::cerr << Program << ": " << error.what() << '\n';
    }
    return Trouble;
}
