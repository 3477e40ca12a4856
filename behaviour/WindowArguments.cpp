#include "WindowArguments.h"

#include <string_view>

namespace artidx {

namespace {

// "/?" asks for help on Windows, as it does of every program there.
#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

}  // namespace

Arguments ParseArguments(int argc, const char* const* argv)
{
    Arguments arguments;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!operandsOnly && (arg == "-h" || arg == "--help" || (OnWindows && arg == "/?"))) {
            arguments.help = true;
        } else if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            if (arguments.files.size() == 2)
                throw ArgumentError{"extra operand '" + std::string(arg) + "'"};
            arguments.files.push_back(i);
        } else if (arg == "--") {
            operandsOnly = true;
        } else if (arg == "--version") {
            arguments.version = true;
        } else if (arg.starts_with("--data1") || arg.starts_with("--data2")) {
            const std::string name(arg.substr(0, 7));
            std::string& data = arg[6] == '1' ? arguments.data1 : arguments.data2;
            if (arg.size() > 7 && arg[7] != '=')
                throw ArgumentError{"unrecognized option '" + std::string(arg) + "'"};
            if (arg.size() > 7) {
                data = arg.substr(8);
            } else if (i + 1 < argc) {
                data = argv[++i];
            } else {
                throw ArgumentError{"option '" + name + "' requires an argument"};
            }
        } else if (arg.starts_with("--")) {
            throw ArgumentError{"unrecognized option '" + std::string(arg) + "'"};
        } else {
            throw ArgumentError{"invalid option -- '" + std::string(arg.substr(1, 1)) + "'"};
        }
    }
    return arguments;
}

}  // namespace artidx
