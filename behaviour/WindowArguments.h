#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace artidx {

// What the window program was asked on its command line.
struct Arguments {
    bool help = false;
    bool version = false;
    // Positions in argv of the files to compare: two are, and the window says of any more.
    std::vector<int> files;
    // The data files as given, empty for none.
    std::string data1;
    std::string data2;
    // A patch to review against the one file given, with its data file as data1.
    std::string patch;
    // The base both files were made from, and its data file, for a merge.
    std::string base;
    std::string dataBase;
};

// A command line the program cannot follow; the message says why, for standard error.
struct ArgumentError {
    std::string message;
};

// The options a toolkit takes for itself, such as Qt's -platform and -style: left for it, with
// their values, given with one dash or two.
struct ToolkitOptions {
    std::vector<std::string> withValue;
    std::vector<std::string> flags;
};

Arguments ParseArguments(int argc, const char* const* argv, const ToolkitOptions& toolkit = {});

// The window's --help, in the user's language where the face has set one; within 80 columns.
std::string WindowHelp();
// The line a face adds to it for its toolkit's own options.
std::string ToolkitHelpLine(const std::string& options);

}  // namespace artidx
