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
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// Conflicts is a result, not an error: a body returns it normally and its lines are still printed.
// Status 2 comes from RunProgram alone.
constexpr int Done = 0;
constexpr int Conflicts = 1;

constexpr std::string_view HelpText = R"(Usage: artidx-patch show [--json] PATCH
  or:  artidx-patch apply [OPTION]... PATCH INDEX DATA OUT_INDEX OUT_DATA
  or:  artidx-patch apply --base BASE_INDEX BASE_DATA [OPTION]... PATCH INDEX DATA
                          OUT_INDEX OUT_DATA
  or:  artidx-patch merge [--ours|--theirs] PATCH1 PATCH2 OUT_PATCH
  or:  artidx-patch merge-pairs [OPTION]... MINE_INDEX MINE_DATA BASE_INDEX
                          BASE_DATA THEIRS_INDEX THEIRS_DATA OUT_INDEX OUT_DATA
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
      --base BASE_INDEX BASE_DATA
                        the pair the patch was made from, where INDEX and DATA
                        have changes of their own: a slot's new bytes stored as
                        a change from its old ones are unpacked against the
                        base's; a BASE that is not the patch's is refused
  -v, --verbose         follow each line with what the slot was, is and becomes
  -q, --quiet           print nothing; the exit status tells the result

merge makes one patch of two made against the same base; a slot both change
differently is a conflict, and then nothing is written, unless one patch is
chosen to win every conflict.

merge-pairs merges two pairs made from one base, as git merge-file merges three
texts, and writes a new pair: mine, with every slot that only theirs changed
since the base taken from theirs. A slot both changed differently is a conflict
("Art: Conflict :0x100"), and then nothing is written, unless --ours (keep
mine) or --theirs (take theirs) settles every conflict. It takes --dry-run,
--overwrite and -q as apply does.

A conflict of apply, merge or merge-pairs is settled for the whole run with:
      --ours            keep the first's: the pair's own slot, the first patch's
                        change, or mine
      --theirs          take the second's: the patch's slot, the second patch's
                        change, or theirs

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
    TheirsOption,
    BaseOption,
    DataBaseOption
};

// What getopt_long gives for an operand, in order, when the option letters begin with "-".
constexpr int OperandFound = 1;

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
                                  {"base", required_argument, nullptr, BaseOption},
                                  {"data-base", required_argument, nullptr, DataBaseOption},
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
    std::string baseIndex;
    std::string baseData;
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
    // "--base INDEX DATA" names two files: the operand right after the option is its data file.
    bool baseDataNext = false;
    for (int c; (c = getopt_long(argc, argv, "-Rvqh", LongOptions, nullptr)) != -1;) {
        const bool dataOfBase = std::exchange(baseDataNext, false) && c == OperandFound && options.baseData.empty();
        switch (c) {
        case OperandFound:
            if (dataOfBase)
                options.baseData = optarg;
            else if (options.command.empty())
                options.command = optarg;
            else
                options.operands.emplace_back(optarg);
            break;
        case BaseOption:
            options.baseIndex = optarg;
            baseDataNext = true;
            break;
        case DataBaseOption: options.baseData = optarg; break;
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
    // What follows "--" is operands alone.
    for (int i = optind; i < argc; ++i)
        (options.command.empty() ? options.command : options.operands.emplace_back()) = argv[i];
    if (options.command.empty())
        throw UsageError{"missing command: show, apply, merge or merge-pairs"};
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
    else if (options.command == "merge-pairs")
        want(8, options.dryRun ? 6 : 8);
    else
        throw UsageError{"unknown command '" + options.command + "': show, apply, merge or merge-pairs"};
    if (options.json && options.command != "show")
        throw UsageError{"--json goes with show only"};
    if (options.choice != artidx::MergeChoice::None && options.command == "show")
        throw UsageError{std::string(options.choice == artidx::MergeChoice::Ours ? "--ours" : "--theirs")
                         + " goes with apply, merge and merge-pairs only"};
    if (options.choice != artidx::MergeChoice::None && options.skipConflicts)
        throw UsageError{"--skip-conflicts and --ours or --theirs exclude each other"};
    if (!options.baseIndex.empty() || !options.baseData.empty()) {
        if (options.command != "apply")
            throw UsageError{"--base goes with apply only"};
        if (options.baseIndex.empty())
            throw UsageError{"--data-base needs --base"};
        if (options.baseData.empty())
            throw UsageError{"--base needs the base's data file: --base BASE_INDEX BASE_DATA"};
    }
    const bool pairs = options.command == "merge-pairs";
    if ((options.skipConflicts || options.reverse || options.check) && options.command != "apply")
        throw UsageError{"--skip-conflicts, --reverse and --check go with apply only"};
    if ((options.overwrite || options.dryRun) && options.command != "apply" && !pairs)
        throw UsageError{"--overwrite and --dry-run go with apply and merge-pairs only"};
    return options;
}

// An open patch: standard input for "-", else the named file.
struct PatchIn {
    // Stays empty for standard input, so stdin is not closed with this object.
    artidx::IndexFile file;
    // Borrowed from file or from stdin, so it is good only while this object lives.
    std::FILE* stream = nullptr;
    // How the patch is named to the code that reads it.
    std::string source;
    // Left empty for standard input; Apply and Merge pass it on as it is.
    std::filesystem::path path;

    explicit PatchIn(const std::string& text)
    {
        if (text == "-") {
#ifdef _WIN32
            // A patch carries raw bytes, which text mode on Windows would alter.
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
    // Each content stored whole is unpacked and held to its hash, as apply holds it.
    artidx::ContentHandler unpack;
    unpack.bytes = [](std::uint32_t, std::span<const unsigned char>) {};
    while (auto entry = reader.Next(unpack)) {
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
    const bool ours = options.choice == artidx::MergeChoice::Ours;
    const artidx::Applied applied =
        artidx::ApplyPatch({in.stream, in.source, in.path, path(1), path(2), path(3), path(4),
                            artidx::PathFromUtf8(options.baseIndex), artidx::PathFromUtf8(options.baseData)},
                           {.reverse = options.reverse,
                            .skipConflicts = options.skipConflicts || ours,
                            .write = write,
                            .replace = options.overwrite,
                            .patchWins = nullptr,
                            .patchWinsAll = options.choice == artidx::MergeChoice::Theirs,
                            .contents = {}});
    const bool conflicts = applied.Count(artidx::SlotOutcome::Conflict) > 0 && !ours;
    if (options.quiet || (options.check && !conflicts))
        return conflicts ? Conflicts : Done;
    for (const artidx::SlotApplied& slot : applied.outcomes) {
        if (!options.check || slot.outcome == artidx::SlotOutcome::Conflict)
            out << artidx::AppliedLine(slot,
                                       ours                    ? artidx::ConflictsKept::Ours
                                       : options.skipConflicts ? artidx::ConflictsKept::Skipped
                                                               : artidx::ConflictsKept::No,
                                       options.verbose)
                << "\n";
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

int MergePairs(const Options& options, artidx::Output& out)
{
    const auto pair = [&options](std::size_t first) {
        return first < options.operands.size() ? artidx::PairFiles{artidx::PathFromUtf8(options.operands[first]),
                                                                   artidx::PathFromUtf8(options.operands[first + 1])}
                                               : artidx::PairFiles{};
    };
    const artidx::PairsMerged merged =
        artidx::MergePairs(pair(0), pair(2), pair(4), pair(6), options.choice, !options.dryRun, options.overwrite);
    const std::size_t conflicts = merged.comparison.CountOf(artidx::Change::Conflict);
    const bool settled = options.choice != artidx::MergeChoice::None;
    if (!options.quiet) {
        for (const artidx::SlotChange& change : merged.comparison.changes)
            if (const auto line = artidx::PairsMergedLine(change, options.choice, options.verbose))
                out << *line << "\n";
        out << artidx::PairsMergedSummary(merged, !options.dryRun) << "\n";
    }
    return conflicts == 0 || settled ? Done : Conflicts;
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
        if (options.command == "merge-pairs")
            return MergePairs(options, out);
        return Merge(options, out);
    });
}
