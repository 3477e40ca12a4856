// artidx-diff: the compare of two art index files for scripts, terminals and git.
#include "Output.h"
#include "Program.h"
#include "StreamSinks.h"
#include "artidx/Version.h"
#include "index/Compare.h"
#include "index/DataFile.h"
#include "index/Describe.h"
#include "index/Loader.h"
#include "index/Result.h"
#include "index/ThreeWay.h"
#include "patch/Apply.h"
#include "report/Json.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// The statuses a body returns; the third, 2 for trouble, comes from RunProgram when the body
// throws or the output cannot be written.
constexpr int Same = 0;
constexpr int Different = 1;

constexpr std::string_view HelpText = R"(Usage: artidx-diff [OPTION]... FILE1 FILE2
  or:  artidx-diff --list [OPTION]... FILE
Compare two art index files slot by slot and print a line for every slot whose
existence or size differs, or "NO DIFFERENZES FOUND!" when none does.
A FILE of - is read from standard input; one FILE at most can be.

  -l, --list     print the listing of FILE, one line per slot
  -v, --verbose  follow each report line, after a tab, with the slot's two
                 records as the listing shows them, and for a content line
                 where the bytes first differ and how many differ
      --json     print one JSON document: the files, every differing slot with
                 both records, and the counts (with --list, every slot)
      --data1=DATA   the data file of FILE1, whose bytes its slots point to
      --data2=DATA   the data file of FILE2; given both, a slot present in
                 both files with the same size differs in content when its
                 bytes differ, and lies outside when they lie inside one
                 data file only
      --patch=PATCH  with the data files, also write a patch that carries the
                 change from the first pair to the second slot by slot, for
                 artidx-patch to apply to another copy of the first pair
      --reversible   make the patch carry the old bytes too, so that
                 artidx-patch apply -R can take it back
      --base=BASE    the index both files were made from: print a line for every
                 slot that either file changed since BASE, saying which file
                 changed it, or both alike, or both each their own way
                 (a conflict); a record that only moved is no change
      --data-base=DATA  the data file of BASE; given with --data1 and --data2,
                 a slot's bytes count as well as its record
      --progress show how far the data compare is on standard error, from the
                 start; without it, progress shows only on a terminal, once
                 the compare has run for a second, and never with --json
  -q, --quiet    print nothing, warnings included; the exit status tells the result
  -h, --help     display this help and exit
      --version  output version information and exit

A file holding fewer than 32767 whole records is compared as if its missing
slots were empty, with a warning on standard error.

Exit status is 0 if no slot differs, 1 if some slot differs, 2 if trouble.
With --base, a slot differs where either file changed it since BASE.
Interrupted (Ctrl+C), it ends at once with 130 and prints no report.
)";

using artidx::UsageError;

struct Options {
    bool list = false;
    bool quiet = false;
    bool verbose = false;
    bool json = false;
    bool help = false;
    bool version = false;
    bool progress = false;
    bool reversible = false;
    std::optional<std::string> patch;
    std::vector<artidx::Operand> files;
    std::optional<std::string> data1;
    std::optional<std::string> data2;
    std::optional<artidx::Operand> base;
    std::optional<std::string> dataBase;
};

enum LongOnly {
    JsonOption = 0x100,
    VersionOption,
    Data1Option,
    Data2Option,
    ProgressOption,
    PatchOption,
    ReversibleOption,
    BaseOption,
    DataBaseOption
};

constexpr option LongOptions[] = {{"list", no_argument, nullptr, 'l'},
                                  {"quiet", no_argument, nullptr, 'q'},
                                  {"verbose", no_argument, nullptr, 'v'},
                                  {"json", no_argument, nullptr, JsonOption},
                                  {"help", no_argument, nullptr, 'h'},
                                  {"version", no_argument, nullptr, VersionOption},
                                  {"data1", required_argument, nullptr, Data1Option},
                                  {"data2", required_argument, nullptr, Data2Option},
                                  {"progress", no_argument, nullptr, ProgressOption},
                                  {"patch", required_argument, nullptr, PatchOption},
                                  {"reversible", no_argument, nullptr, ReversibleOption},
                                  {"base", required_argument, nullptr, BaseOption},
                                  {"data-base", required_argument, nullptr, DataBaseOption},
                                  {nullptr, 0, nullptr, 0}};

constexpr const char* VersionText = "artidx-diff (artidx-compare) " ARTIDX_VERSION "\n" ARTIDX_VERSION_NOTICE;

Options ParseOptions(int argc, char** argv)
{
    Options options;
    if (artidx::AsksForHelpTheWindowsWay(argc, argv)) {
        options.help = true;
        return options;
    }
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, "lqvh", LongOptions, nullptr)) != -1;) {
        switch (c) {
        case 'l': options.list = true; break;
        case 'q': options.quiet = true; break;
        case 'v': options.verbose = true; break;
        case 'h': options.help = true; break;
        case JsonOption: options.json = true; break;
        case VersionOption: options.version = true; break;
        case Data1Option: options.data1 = optarg; break;
        case Data2Option: options.data2 = optarg; break;
        case ProgressOption: options.progress = true; break;
        case PatchOption: options.patch = optarg; break;
        case ReversibleOption: options.reversible = true; break;
        case BaseOption: options.base = artidx::Operand{optarg, artidx::PathFromUtf8(optarg), false}; break;
        case DataBaseOption: options.dataBase = optarg; break;
        default: throw artidx::OptionError(LongOptions, argv[optind - 1], optopt);
        }
    }
    if (options.help || options.version)
        return options;
    for (int i = optind; i < argc; ++i) {
        const std::string_view text = argv[i];
        options.files.push_back({std::string(text), artidx::PathFromUtf8(text), text == "-"});
    }
    const std::size_t wanted = options.list ? 1 : 2;
    if (options.files.size() < wanted)
        throw UsageError{argc > 1 ? "missing operand after '" + std::string(argv[argc - 1]) + "'" : "missing operand"};
    if (options.files.size() > wanted)
        throw UsageError{"extra operand '" + options.files[wanted].text + "'"};
    if (wanted == 2 && options.files[0].standardInput && options.files[1].standardInput)
        throw UsageError{"standard input can be read for one file only"};
    if (options.data1.has_value() != options.data2.has_value())
        throw UsageError{"--data1 and --data2 go together"};
    if (options.data1 && options.list)
        throw UsageError{"--data1 and --data2 do not go with --list"};
    if (options.patch && (!options.data1 || options.list))
        throw UsageError{"--patch needs the data files, --data1 and --data2: a patch carries bytes"};
    if (options.reversible && !options.patch)
        throw UsageError{"--reversible goes with --patch"};
    if (options.base && options.list)
        throw UsageError{"--base does not go with --list"};
    if (options.base && options.patch)
        throw UsageError{
            "--patch does not go with --base: a patch carries one change, from the first pair to the second"};
    if (options.base && options.base->text == "-")
        throw UsageError{"--base names a file: the base is not read from standard input"};
    if (options.dataBase && !options.base)
        throw UsageError{"--data-base goes with --base"};
    if (options.base && options.dataBase.has_value() != options.data1.has_value())
        throw UsageError{"with --base, --data-base goes with --data1 and --data2"};
    if (options.patch && (options.files[0].standardInput || options.files[1].standardInput))
        throw UsageError{"--patch needs both index files named"};
    if (options.data1 == "-" || options.data2 == "-")
        throw UsageError{"a data file cannot be read from standard input: its bytes are read at offsets"};
    return options;
}

artidx::ReadTable ReadStandardInput()
{
#ifdef _WIN32
    // In text mode Windows would change CR LF pairs and take a byte 0x1A for the end, which would
    // spoil binary records.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return artidx::ReadIndex(stdin, "standard input");
}

// Also notes the record counts in the operand: WarnOfLength reads both of them later, so it must
// be called after this.
artidx::ReadTable Read(artidx::Operand& file)
{
    artidx::ReadTable read = file.standardInput ? ReadStandardInput() : artidx::ReadIndex(file.path);
    file.records = read.wholeRecords;
    file.held = read.heldRecords;
    return read;
}

// 15902067 as "15,902,067".
std::string Grouped(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so an insertion does not move the places still to come. For 15902067
    // the commas go in at 5 and then at 2. The index is signed because a number of up to three
    // digits starts at 0 or below and must skip the loop.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// A short file reads as empty past its end; a long one (a data file given for an index) is read
// only as far as the slots go, which would otherwise pass silently as "no change".
void WarnOfLength(const Options& options, const artidx::Operand& file)
{
    if (options.quiet)
        return;
    // A file of exactly SlotCount records meets neither branch. The counts must be filled in by
    // now, by Read or by ReportStreamed, or a full file would be reported as short.
    if (file.records < artidx::SlotCount)
        std::fprintf(stderr, "artidx-diff: EOF on %s after %zu whole records of %zu; the missing slots read as empty\n",
                     file.text.c_str(), file.records, artidx::SlotCount);
    else if (file.held > artidx::SlotCount)
        std::fprintf(stderr, "artidx-diff: %s: %s records; only the first %s are read\n", file.text.c_str(),
                     Grouped(file.held).c_str(), Grouped(artidx::SlotCount).c_str());
}

bool Terminal(std::FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

// How far the data compare is, on standard error: one line written over in place on a
// terminal, and gone once the compare ends; elsewhere a line a second and one at the end.
class ProgressLine {
public:
    explicit ProgressLine(bool terminal)
        : terminal_(terminal)
    {
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    // Overwrites the line with width_ spaces, with the cursor brought back to the start before and
    // after. As a destructor it also runs when the compare throws, so the error message then
    // starts on a clean line.
    ~ProgressLine()
    {
        if (terminal_ && width_ > 0)
            std::fprintf(stderr, "\r%*s\r", width_, "");
    }

    // Keeps the total for Finish, which is given no partial of its own.
    void Show(const artidx::DataPartial& partial)
    {
        Write(artidx::DataProgressText(partial));
        total_ = partial.bytesTotal;
    }

    // Elsewhere than on a terminal, a last line says the compare reached the end.
    void Finish()
    {
        // total_ is still empty when Show was never called, as in a compare that ends before its
        // first report is due; then no last line is printed either.
        if (!terminal_ && total_)
            Write(artidx::Amount(*total_) + " of " + artidx::Amount(*total_) + " (100%)");
    }

private:
    void Write(const std::string& done)
    {
        const std::string text = "artidx-diff: comparing data files: " + done;
        const int width = static_cast<int>(text.size());
        // A shorter text is padded to cover what the longer one left: after 60 characters, a text
        // of 52 gets 8 spaces. The max with 0 matters, because printf takes a negative width as
        // left alignment and would still pad.
        if (terminal_)
            std::fprintf(stderr, "\r%s%*s", text.c_str(), std::max(width_ - width, 0), "");
        else
            std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        width_ = std::max(width_, width);
    }

    bool terminal_;
    // The widest text written so far, which is what the destructor has to wipe.
    int width_ = 0;
    std::optional<std::uint64_t> total_;
};

// Two pairs against the base both were made from: a line for every slot either changed, saying who.
int ReportThreeWay(Options& options, artidx::Output& out)
{
    artidx::Operand& base = *options.base;
    const artidx::ReadTable readBase = Read(base);
    const artidx::ReadTable read1 = Read(options.files[0]);
    const artidx::ReadTable read2 = Read(options.files[1]);
    const artidx::IndexTable& baseTable = *readBase.table;
    const artidx::IndexTable& table1 = *read1.table;
    const artidx::IndexTable& table2 = *read2.table;
    artidx::ThreeWayComparison comparison;
    std::vector<artidx::DataOperand> data;
    if (options.dataBase) {
        artidx::DataReader baseData(artidx::PathFromUtf8(*options.dataBase));
        artidx::DataReader data1(artidx::PathFromUtf8(*options.data1));
        artidx::DataReader data2(artidx::PathFromUtf8(*options.data2));
        comparison = artidx::CompareThreePairs(baseTable, table1, table2, {baseData, data1, data2});
        data = {{*options.dataBase, baseData.Path(), baseData.Size()},
                {*options.data1, data1.Path(), data1.Size()},
                {*options.data2, data2.Path(), data2.Size()}};
    } else {
        comparison = artidx::CompareThreeTables(baseTable, table1, table2);
    }
    if (options.json && !options.quiet) {
        out << artidx::ThreeWayJson(base, options.files[0], options.files[1], comparison, baseTable, table1, table2,
                                    data);
    } else if (!options.quiet) {
        for (const artidx::SlotChange& change : comparison.changes) {
            out << artidx::ThreeWayLine(change);
            // The base's record, then the first's and the second's, as the listing shows them.
            if (options.verbose)
                out << '\t' << artidx::ListingState(baseTable[change.slot]) << ' '
                    << artidx::ListingState(table1[change.slot]) << ' ' << artidx::ListingState(table2[change.slot]);
            out << '\n';
        }
        if (comparison.changes.empty())
            out << artidx::NoDifferencesLine << '\n';
    }
    for (const artidx::Operand* file : {&base, &options.files[0], &options.files[1]})
        WarnOfLength(options, *file);
    return comparison.changes.empty() ? Same : Different;
}

// The plain report needs no records kept: both files are compared block by block as they are
// read, and quiet stops at the first difference, as cmp -s does.
int ReportStreamed(Options& options, artidx::Output& out)
{
    // Owns the files opened here, while streams only borrows their handles, so it must live until
    // the compare is done. Standard input goes into streams alone and is not closed here.
    std::vector<artidx::IndexFile> opened;
    std::vector<artidx::IndexStream> streams;
    for (const artidx::Operand& file : options.files) {
        if (file.standardInput) {
#ifdef _WIN32
            _setmode(_fileno(stdin), _O_BINARY);
#endif
            streams.push_back({stdin, "standard input"});
        } else {
            opened.push_back(artidx::OpenIndex(file.path));
            streams.push_back({opened.back().get(), artidx::SourceName(file.path)});
        }
    }
    const artidx::Comparison comparison = artidx::CompareIndexStreams(streams[0], streams[1], options.quiet);
    // The report goes into the buffer of out, which is written once it reaches 65536 bytes or when
    // RunProgram flushes it after the body. The warnings below go straight to standard error and
    // can therefore show up first.
    if (!options.quiet) {
        artidx::StreamReportSink report(out);
        artidx::WriteReport(report, comparison);
    }
    // The compare counts the records as it reads, so the operands get their counts only now. Under
    // quiet it may have stopped early, but WarnOfLength then returns without looking at them.
    options.files[0].records = comparison.wholeRecords1;
    options.files[1].records = comparison.wholeRecords2;
    options.files[0].held = comparison.heldRecords1;
    options.files[1].held = comparison.heldRecords2;
    WarnOfLength(options, options.files[0]);
    WarnOfLength(options, options.files[1]);
    return comparison.Count() == 0 ? Same : Different;
}

int Run(Options& options, artidx::Output& out)
{
    if (options.list) {
        artidx::Operand& file = options.files[0];
        const artidx::ReadTable read = Read(file);
        if (options.json && !options.quiet) {
            out << artidx::ListJson(file, *read.table);
        } else if (!options.quiet) {
            artidx::StreamListSink list(out);
            list.AddSlots(*read.table);
        }
        WarnOfLength(options, file);
        return Same;
    }

    if (options.base)
        return ReportThreeWay(options, out);
    if (!options.json && !options.verbose && !options.data1)
        return ReportStreamed(options, out);

    // Both indexes read as given, standard input too; the rest is the compare every front end runs.
    auto read = std::make_shared<artidx::CompareResult>();
    for (std::size_t i = 0; i < 2; ++i) {
        artidx::Operand& file = options.files[i];
        const artidx::FileStamp stamp = file.standardInput ? artidx::FileStamp{} : artidx::StampOf(file.path);
        artidx::ReadTable table = Read(file);
        (i == 0 ? read->path1 : read->path2) = file.standardInput ? std::filesystem::path() : file.path;
        (i == 0 ? read->stamp1 : read->stamp2) = stamp;
        (i == 0 ? read->table1 : read->table2) = std::move(table.table);
        (i == 0 ? read->comparison.wholeRecords1 : read->comparison.wholeRecords2) = table.wholeRecords;
        (i == 0 ? read->comparison.heldRecords1 : read->comparison.heldRecords2) = table.heldRecords;
    }
    artidx::DataPaths paths;
    if (options.data1)
        paths = {artidx::PathFromUtf8(*options.data1), artidx::PathFromUtf8(*options.data2)};
    // Where the bytes differ, and how many, is only printed by -v and --json.
    const bool countAll = (options.verbose || options.json) && !options.quiet;
    const bool terminal = Terminal(stderr);
    std::optional<ProgressLine> progress;
    artidx::CompareProgress told;
    if (options.data1 && !options.quiet && (options.progress || (terminal && !options.json))) {
        progress.emplace(terminal);
        told.partialFirst = options.progress ? std::chrono::milliseconds(0) : std::chrono::seconds(1);
        told.partialEvery = terminal ? std::chrono::milliseconds(250) : std::chrono::seconds(1);
        told.partial = [&progress](const artidx::SharedResult& soFar) { progress->Show(*soFar->comparison.partial); };
    }
    const artidx::SharedResult result = artidx::CompareRead(std::move(read), paths, told, countAll);
    if (progress)
        progress->Finish();
    progress.reset();
    const artidx::IndexTable& table1 = *result->table1;
    const artidx::IndexTable& table2 = *result->table2;
    const artidx::Comparison& comparison = result->comparison;
    std::vector<artidx::DataOperand> data;
    if (options.data1) {
        data = {{*options.data1, result->data1, result->dataStamp1.size},
                {*options.data2, result->data2, result->dataStamp2.size}};
        if (options.patch) {
            artidx::CreatePatch({options.files[0].path, options.files[1].path, result->data1, result->data2, &table1,
                                 &table2, &comparison},
                                artidx::PathFromUtf8(*options.patch), options.reversible,
                                "artidx-diff " ARTIDX_VERSION);
        }
        if (!options.quiet && comparison.outsideBoth > 0)
            std::fprintf(
                stderr, "artidx-diff: %zu slot%s with the same size in both files lie%s outside both data files\n",
                comparison.outsideBoth, comparison.outsideBoth == 1 ? "" : "s", comparison.outsideBoth == 1 ? "s" : "");
    }
    if (options.json && !options.quiet) {
        out << artidx::CompareJson(options.files[0], options.files[1], comparison, table1, table2, data);
    } else if (!options.quiet) {
        artidx::StreamReportSink plain(out);
        artidx::StreamReportSink verbose(out, comparison, table1, table2);
        artidx::WriteReport(options.verbose ? verbose : plain, comparison);
    }
    WarnOfLength(options, options.files[0]);
    WarnOfLength(options, options.files[1]);
    return comparison.Count() == 0 ? Same : Different;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Ctrl+C ends the program at once with the status a shell gives an interrupted one; the
    // report, written only at the end, is never half printed.
    SetConsoleCtrlHandler(
        [](DWORD event) -> BOOL {
            if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
                return FALSE;
            ExitProcess(130);
        },
        TRUE);
#endif
    // Text mode stays: on Windows, printed lines end in CR LF as other programs' lines do there.
    artidx::Output out(stdout);
    return artidx::RunProgram("artidx-diff", out, false, [&] {
        Options options = ParseOptions(argc, argv);
        if (options.help)
            out << HelpText;
        else if (options.version)
            out << VersionText;
        return options.help || options.version ? Same : Run(options, out);
    });
}
