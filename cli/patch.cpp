// artidx-patch: shows, applies and merges the patches artidx-diff --patch makes.
#include "Output.h"
#include "Program.h"
#include "artidx/Version.h"
#include "index/Files.h"
#include "patch/Apply.h"
#include "report/PatchReport.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr int Done = 0;
constexpr int Conflicts = 1;

constexpr std::string_view HelpText = R"(Usage: artidx-patch show [--json] PATCH
  or:  artidx-patch apply [OPTION]... PATCH INDEX DATA OUT_INDEX OUT_DATA
  or:  artidx-patch merge [--ours|--theirs] PATCH1 PATCH2 OUT_PATCH
Show, apply or merge a patch that artidx-diff --patch made: the change from one
art index and data file pair to another, carried slot by slot.
A PATCH of - is read from standard input.

show lists the slots the patch carries as the report names them, each with the
bytes it carries.

apply writes a new index and a new data file: the base data, with each changed
slot's new bytes where its old ones were when they fit, else in room no slot
points to, else after the end. A slot the patch changes must be as the patch
found it (it is changed) or as the patch leaves it (it is left); otherwise it is
a conflict ("Land: Conflict :0x1A"), and nothing is written.
      --dry-run         say what would be done, and write nothing
      --check           only find out whether the patch applies, and write
                        nothing; the exit status tells
      --skip-conflicts  apply the slots that apply, and list the others
      --overwrite       replace OUT_INDEX and OUT_DATA where they exist (the old
                        index is taken away before the new data takes its name)
  -R, --reverse         take back a patch made with --reversible
  -v, --verbose         follow each line with what the slot was, is and becomes
  -q, --quiet           print nothing; the exit status tells the result

merge makes one patch of two made against the same base; a slot both change
differently is a conflict, and then nothing is written, unless one patch is
chosen to win every conflict.
      --ours            a conflict takes the first patch's change
      --theirs          a conflict takes the second patch's change

  -h, --help     display this help and exit
      --version  output version information and exit

Exit status is 0 if done, 1 if some slot conflicts, 2 if trouble.
)";

constexpr const char* VersionText = "artidx-patch (artidx-compare) " ARTIDX_VERSION "\n" ARTIDX_VERSION_NOTICE;

using artidx::UsageError;

enum LongOnly {
    DryRunOption = 0x100,
    CheckOption,
    SkipOption,
    OverwriteOption,
    JsonOption,
    VersionOption,
    OursOption,
    TheirsOption
};

constexpr option LongOptions[] = {{"dry-run", no_argument, nullptr, DryRunOption},
                                  {"check", no_argument, nullptr, CheckOption},
                                  {"skip-conflicts", no_argument, nullptr, SkipOption},
                                  {"overwrite", no_argument, nullptr, OverwriteOption},
                                  {"reverse", no_argument, nullptr, 'R'},
                                  {"verbose", no_argument, nullptr, 'v'},
                                  {"quiet", no_argument, nullptr, 'q'},
                                  {"json", no_argument, nullptr, JsonOption},
                                  {"ours", no_argument, nullptr, OursOption},
                                  {"theirs", no_argument, nullptr, TheirsOption},
                                  {"help", no_argument, nullptr, 'h'},
                                  {"version", no_argument, nullptr, VersionOption},
                                  {nullptr, 0, nullptr, 0}};

struct Options {
    std::string command;
    std::vector<std::string> operands;
    bool dryRun = false;
    bool check = false;
    bool skipConflicts = false;
    bool overwrite = false;
    bool reverse = false;
    bool verbose = false;
    bool quiet = false;
    bool json = false;
    artidx::MergeChoice choice = artidx::MergeChoice::None;
    bool help = false;
    bool version = false;
};

Options Parse(int argc, char** argv)
{
    Options options;
    if (artidx::AsksForHelpTheWindowsWay(argc, argv)) {
        options.help = true;
        return options;
    }
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, "Rvqh", LongOptions, nullptr)) != -1;) {
        switch (c) {
        case DryRunOption: options.dryRun = true; break;
        case CheckOption: options.check = true; break;
        case SkipOption: options.skipConflicts = true; break;
        case OverwriteOption: options.overwrite = true; break;
        case 'R': options.reverse = true; break;
        case 'v': options.verbose = true; break;
        case 'q': options.quiet = true; break;
        case JsonOption: options.json = true; break;
        case OursOption:
        case TheirsOption: {
            const auto choice = c == OursOption ? artidx::MergeChoice::Ours : artidx::MergeChoice::Theirs;
            if (options.choice != artidx::MergeChoice::None && options.choice != choice)
                throw UsageError{"--ours and --theirs exclude each other"};
            options.choice = choice;
            break;
        }
        case 'h': options.help = true; break;
        case VersionOption: options.version = true; break;
        default: throw artidx::OptionError(LongOptions, argv[optind - 1], optopt);
        }
    }
    if (options.help || options.version)
        return options;
    if (optind >= argc)
        throw UsageError{"missing command: show, apply or merge"};
    options.command = argv[optind];
    for (int i = optind + 1; i < argc; ++i)
        options.operands.emplace_back(argv[i]);
    const auto want = [&options](std::size_t count, std::size_t least) {
        if (options.operands.size() < least)
            throw UsageError{"missing operand after '"
                             + (options.operands.empty() ? options.command : options.operands.back()) + "'"};
        if (options.operands.size() > count)
            throw UsageError{"extra operand '" + options.operands[count] + "'"};
    };
    if (options.command == "show")
        want(1, 1);
    else if (options.command == "apply")
        want(5, options.check || options.dryRun ? 3 : 5);
    else if (options.command == "merge")
        want(3, 3);
    else
        throw UsageError{"unknown command '" + options.command + "': show, apply or merge"};
    if (options.json && options.command != "show")
        throw UsageError{"--json goes with show only"};
    if (options.choice != artidx::MergeChoice::None && options.command != "merge")
        throw UsageError{std::string(options.choice == artidx::MergeChoice::Ours ? "--ours" : "--theirs")
                         + " goes with merge only"};
    if ((options.skipConflicts || options.overwrite || options.reverse || options.dryRun || options.check)
        && options.command != "apply")
        throw UsageError{"--skip-conflicts, --overwrite, --reverse, --dry-run and --check go with apply only"};
    return options;
}

// An open patch: standard input for "-", else the named file.
struct PatchIn {
    artidx::IndexFile file;
    std::FILE* stream = nullptr;
    std::string source;
    std::filesystem::path path;

    explicit PatchIn(const std::string& text)
    {
        if (text == "-") {
#ifdef _WIN32
            _setmode(_fileno(stdin), _O_BINARY);
#endif
            stream = stdin;
            source = "patch on standard input";
            return;
        }
        path = artidx::PathFromUtf8(text);
        file = artidx::OpenIndex(path);
        stream = file.get();
        source = "patch \"" + artidx::Utf8Text(artidx::FullPath(path)) + "\"";
    }
};

int Show(const Options& options, artidx::Output& out)
{
    PatchIn in(options.operands[0]);
    artidx::PatchReader reader(in.stream, in.source);
    std::vector<artidx::ShownEntry> entries;
    while (auto entry = reader.Next()) {
        const std::uint64_t bytes =
            entry->after.kind == artidx::BytesKind::Inside ? static_cast<std::uint64_t>(entry->after.record.Size) : 0;
        entries.push_back({*entry, bytes});
    }
    if (options.quiet)
        return Done;
    out << (options.json ? artidx::PatchJson(reader.Header(), entries, reader.StoredBytes())
                         : artidx::PatchText(reader.Header(), entries, reader.StoredBytes()));
    return Done;
}

int Apply(const Options& options, artidx::Output& out)
{
    PatchIn in(options.operands[0]);
    const bool write = !options.check && !options.dryRun;
    const auto path = [&options](std::size_t i) {
        return i < options.operands.size() ? artidx::PathFromUtf8(options.operands[i]) : std::filesystem::path();
    };
    const artidx::Applied applied = artidx::ApplyPatch(
        {in.stream, in.source, in.path, path(1), path(2), path(3), path(4)}, {.reverse = options.reverse,
                                                                              .skipConflicts = options.skipConflicts,
                                                                              .write = write,
                                                                              .replace = options.overwrite,
                                                                              .patchWins = nullptr,
                                                                              .contents = {}});
    const bool conflicts = applied.Count(artidx::SlotOutcome::Conflict) > 0;
    if (options.quiet || (options.check && !conflicts))
        return conflicts ? Conflicts : Done;
    for (const artidx::SlotApplied& slot : applied.outcomes) {
        if (!options.check || slot.outcome == artidx::SlotOutcome::Conflict)
            out << artidx::AppliedLine(slot, options.skipConflicts, options.verbose) << "\n";
    }
    if (!options.check)
        out << artidx::AppliedSummary(applied, write) << "\n";
    return conflicts ? Conflicts : Done;
}

int Merge(const Options& options, artidx::Output& out)
{
    PatchIn first(options.operands[0]);
    PatchIn second(options.operands[1]);
    const std::filesystem::path target = artidx::PathFromUtf8(options.operands[2]);
    artidx::RefuseToWriteOver(target, first.path, "first patch");
    artidx::RefuseToWriteOver(target, second.path, "second patch");
    const auto conflicts =
        artidx::MergePatches(first.stream, first.source, second.stream, second.source, target, options.choice);
    const bool settled = options.choice != artidx::MergeChoice::None;
    if (!options.quiet) {
        for (const artidx::MergeConflict& conflict : conflicts)
            out << artidx::MergeConflictLine(conflict, options.choice, options.verbose) << "\n";
        if (!conflicts.empty() && !settled)
            out << "Nothing was written.\n";
    }
    return conflicts.empty() || settled ? Done : Conflicts;
}

}  // namespace

int main(int argc, char** argv)
{
    artidx::Output out(stdout);
    // Lines printed before an error, such as show's slots before a damaged entry, stay printed.
    return artidx::RunProgram("artidx-patch", out, true, [&] {
        const Options options = Parse(argc, argv);
        if (options.help)
            out << HelpText;
        else if (options.version)
            out << VersionText;
        if (options.help || options.version)
            return Done;
        if (options.command == "show")
            return Show(options, out);
        if (options.command == "apply")
            return Apply(options, out);
        return Merge(options, out);
    });
}
