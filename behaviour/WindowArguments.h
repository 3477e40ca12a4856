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

inline constexpr const char* WindowHelpText = R"(Usage: artidx-compare [OPTION]... [FILE1 [FILE2]]
Open the window that compares two art index files slot by slot. Given two
files, compare them as soon as the window shows; given one, take it as the
first file; given more, the first two, and say which were left out. Paths of
the last compare that succeeded fill the fields otherwise.

      --data1=DATA   the data file of FILE1, whose bytes its slots point to
      --data2=DATA   the data file of FILE2; given both, the bytes of each
                 slot are compared too
  -h, --help     display this help and exit
      --version  output version information and exit

The toolkit's own options are taken too, such as -platform and -style for Qt.
)";

}  // namespace artidx
