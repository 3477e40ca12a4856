#include "WindowArguments.h"

#include "Words.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace artidx {

namespace {

// "/?" asks for help on Windows, as it does of every program there.
#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

}  // namespace

Arguments ParseArguments(int argc, const char* const* argv, const ToolkitOptions& toolkit)
{
    Arguments arguments;
    bool operandsOnly = false;
    // "-style", "--style" and "-style=fusion" all name the toolkit's option "style".
    const auto toolkitOption = [](std::string_view arg, const std::vector<std::string>& names) {
        if (!arg.starts_with('-') || arg == "-" || arg == "--")
            return false;
        arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
        arg = arg.substr(0, arg.find('='));
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    // "--patch=P" or "--patch P": where the value goes, and the option's name.
    const auto valued = [&arguments](std::string_view arg) -> std::pair<std::string*, std::string_view> {
        for (const auto& [name, value] : {std::pair<std::string_view, std::string*>{"--patch", &arguments.patch},
                                          {"--base", &arguments.base},
                                          {"--data-base", &arguments.dataBase}})
            if (arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '='))
                return {value, name};
        return {nullptr, {}};
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!operandsOnly && toolkitOption(arg, toolkit.flags))
            continue;
        if (!operandsOnly && toolkitOption(arg, toolkit.withValue)) {
            if (arg.find('=') == std::string_view::npos)
                ++i;
            continue;
        }
        if (!operandsOnly && (arg == "-h" || arg == "--help" || (OnWindows && arg == "/?"))) {
            arguments.help = true;
        } else if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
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
        } else if (const auto named = valued(arg); named.first != nullptr) {
            if (arg.size() > named.second.size()) {
                *named.first = arg.substr(named.second.size() + 1);
            } else if (i + 1 < argc) {
                *named.first = argv[++i];
            } else {
                throw ArgumentError{"option '" + std::string(named.second) + "' requires an argument"};
            }
        } else if (arg.starts_with("--")) {
            throw ArgumentError{"unrecognized option '" + std::string(arg) + "'"};
        } else {
            throw ArgumentError{"invalid option -- '" + std::string(arg.substr(1, 1)) + "'"};
        }
    }
    if (!arguments.patch.empty() && (arguments.files.size() != 1 || !arguments.data2.empty()))
        throw ArgumentError{"option '--patch' takes one FILE to review the patch against, and no '--data2'"};
    return arguments;
}

std::string WindowHelp()
{
    return Tr("WindowHelp", "Usage: artidx-compare [OPTION]... [FILE1 [FILE2]]\n"
                            "Open the window that compares two art index files slot by slot. Given two\n"
                            "files, compare them as soon as the window shows; given one, take it as the\n"
                            "first file; given more, the first two, and say which were left out. Paths of\n"
                            "the last compare that succeeded fill the fields otherwise.\n"
                            "\n"
                            "      --data1=DATA   the data file of FILE1, whose bytes its slots point to\n"
                            "      --data2=DATA   the data file of FILE2; given both, the bytes of each\n"
                            "                 slot are compared too\n"
                            "      --patch=PATCH  review the patch against FILE1 and its data file: the\n"
                            "                 second side shows what the patch would make of them\n"
                            "      --base=BASE    the index both files were made from, such as the\n"
                            "                 installed one: each difference says whose change it is\n"
                            "      --data-base=DATA  the base's data file\n"
                            "  -h, --help     display this help and exit\n"
                            "      --version  output version information and exit\n");
}

std::string ToolkitHelpLine(const std::string& options)
{
    // The leading line break sets this apart by a blank line when it follows WindowHelp, whose
    // text ends in one.
    return Filled(Tr("WindowHelp", "\nThe toolkit's own options are taken too, such as %1.\n"), {options});
}

}  // namespace artidx
