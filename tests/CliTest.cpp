#include "Fixtures.h"
#include "RunProgram.h"
#include "artidx/Version.h"
#include "index/Lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#endif

namespace artidx::test {
namespace {

// Runs artidx-diff with the given arguments and standard input (none by default), both outputs
// caught; standard output may go elsewhere instead.
Outcome RunDiff(const TempDir& dir, const std::vector<std::string>& args, const char* input = nullptr,
                const char* output = nullptr)
{
    // RunProgram gets the addresses of these two locals, so they have to stay alive until it
    // returns. A null argument is passed on as a null pointer and not as the empty path built
    // here.
    const std::filesystem::path in = input != nullptr ? PathFromUtf8(input) : std::filesystem::path();
    const std::filesystem::path out = output != nullptr ? PathFromUtf8(output) : std::filesystem::path();
    return RunProgram(ProgramBeside(ARTIDX_DIFF), args, dir.path(), input != nullptr ? &in : nullptr,
                      output != nullptr ? &out : nullptr);
}

// What a run should give, its printed lines ended as the platform ends them.
struct Expected : Outcome {
    // Both texts go through Printed here, so callers pass plain line feeds. Text that already
    // carries the platform's line ends must be turned back first, or it would be converted twice.
    Expected(const std::string& out, const std::string& err, int status)
        : Outcome(Printed(out), Printed(err), status)
    {
    }
    // Without this overload GoogleTest's generic PrintTo template would be the better match for an
    // Expected than the one taking an Outcome, and a failed check would print the two sides in
    // different forms.
    friend void PrintTo(const Expected& e, std::ostream* s) { PrintTo(static_cast<const Outcome&>(e), s); }
};

// The lines of a program's output, each without its platform's line end.
std::vector<std::string> LinesOf(const std::string& out)
{
    const std::string end = Printed("\n");
    std::vector<std::string> lines;
    // A line end closes a line and opens none: "a\nb\n" gives "a" and "b", and so does "a\nb".
    // Empty output gives no lines, so front() and back() may be called on the result only when
    // something was printed.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t next = out.find(end, at);
        // When no line end is left, next is npos and next - at is still larger than the rest of
        // the text. substr cuts the count down to what is there, which yields the unended last
        // line.
        lines.push_back(out.substr(at, next - at));
        at = next == std::string::npos ? out.size() : next + end.size();
    }
    return lines;
}

// Position, size and extra, in that order. It is listed as "(S:0x40)", and the JSON test expects
// the same three numbers as the first record of each difference.
constexpr IndexEntry Present{0x100, 0x40, 0};
constexpr const char* Usage = "Try 'artidx-diff --help' for more information.\n";

// The files every case can name: "same.mul" equals "base.mul"; "changed.mul" differs at four slots.
class CliTest : public ::testing::Test {
protected:
    CliTest()
    {
        const auto base = Records(SlotCount, Present);
        WriteIndex(dir / "base.mul", base);
        WriteIndex(dir / "same.mul", base);
        // The edits go into a copy, after base has been written. They sit at the group borders on
        // purpose of coverage: 0x3FFF is the last Land slot, 0x4000 is Art 0x0, and 0x7FFE, the
        // last slot, is Art 0x3FFE.
        auto changed = base;
        // A position of -1 alone makes a slot empty, though its size stays 0x40; it is reported as
        // a difference in existence. A size of 0 with a valid position, as in the next line, still
        // counts as present and is reported as a difference in size.
        changed[0x1A].Position = -1;
        changed[0x3FFF].Size = 0;
        changed[0x4000].Size = 0x120;
        changed[0x7FFE].Position = -1;
        WriteIndex(dir / "changed.mul", changed);
        WriteIndex(dir / "absent.mul", Records(SlotCount, EmptyEntry));
        // Five whole records and six bytes of a sixth. The broken tail must not count as a record,
        // so the warning says 5, and the slots from there on read like those of "absent.mul".
        WriteFile(dir / "short.mul", EncodeRecords(Records(5, EmptyEntry)) + "\xFF\xFF\xFF\xFF\xFF\xFF");
        WriteFile(dir / "empty.mul", "");
        // Data files given for indexes: longer than an index, equal in the bytes an index holds.
        WriteFile(dir / "art.mul", EncodeRecords(base) + std::string(RecordBytes * 7233, 'a'));
        // The tails of the two data files differ in their letter, and this one ends in 5 bytes
        // that make no whole record. Both still count 32,767 + 7,233 = 40,000 records, and
        // comparing them finds no difference because nothing past the first 32,767 is compared.
        WriteFile(dir / "art2.mul", EncodeRecords(base) + std::string(RecordBytes * 7233 + 5, 'b'));
        std::filesystem::create_directory(dir / "folder");
    }

    // The text serves both as an argument and inside expected messages, because the program
    // repeats a path as it was given. Full gives the absolute form, which the JSON output carries
    // in "fullPath".
    std::string At(const char* name) const { return Utf8Text(dir / name); }
    std::string Full(const char* name) const { return Utf8Text(std::filesystem::absolute(dir / name)); }

    Outcome Run(const std::vector<std::string>& args) const { return RunDiff(dir, args); }

    TempDir dir;
};

TEST_F(CliTest, PrintsTheReportAndExitsLikeCmp)
{
    const std::string noDifferences = "NO DIFFERENZES FOUND!\n";
    // Output is compared byte for byte, spelling included, so these literals change only together
    // with the program's own. Numbers count within the group: slot 0x4000 prints as Art 0x0 and
    // slot 0x7FFE as Art 0x3FFE.
    const std::string fourLines = "Land: Difference in existance :0x1A\n"
                                  "Land: Difference in SIZE :0x3FFF\n"
                                  "Art: Difference in SIZE :0x0\n"
                                  "Art: Difference in existance :0x3FFE\n";
    const std::string shortWarning =
        "artidx-diff: EOF on " + At("short.mul") + " after 5 whole records of 32767; the missing slots read as empty\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Expected expected;
    };
    // The inner braces call the three-argument constructor of Expected: standard output, standard
    // error, status. Warnings about short or long files leave the status at 0 or 1, and -q drops
    // them, while errors are still printed and give 2. Usage follows only the mistakes in the
    // arguments, not a file that cannot be opened.
    const std::vector<Case> cases = {
        {"equal files", {At("base.mul"), At("same.mul")}, {noDifferences, "", 0}},
        {"same path twice", {At("base.mul"), At("base.mul")}, {noDifferences, "", 0}},
        {"four slots differ", {At("base.mul"), At("changed.mul")}, {fourLines, "", 1}},
        {"quiet, equal", {"-q", At("base.mul"), At("same.mul")}, {"", "", 0}},
        {"quiet, different", {"--quiet", At("base.mul"), At("changed.mul")}, {"", "", 1}},
        {"short file reads as empty", {At("absent.mul"), At("short.mul")}, {noDifferences, shortWarning, 0}},
        {"quiet means no warning either", {"-q", At("short.mul"), At("absent.mul")}, {"", "", 0}},
        {"data files given for indexes are said to be too long",
         {At("art.mul"), At("art2.mul")},
         {noDifferences,
          "artidx-diff: " + At("art.mul") + ": 40,000 records; only the first 32,767 are read\n"
              + "artidx-diff: " + At("art2.mul") + ": 40,000 records; only the first 32,767 are read\n",
          0}},
        {"read whole, as --verbose reads them",
         {"-v", At("base.mul"), At("art.mul")},
         {noDifferences, "artidx-diff: " + At("art.mul") + ": 40,000 records; only the first 32,767 are read\n", 0}},
        {"options after operands", {At("base.mul"), At("changed.mul"), "-q"}, {"", "", 1}},
        {"missing first file",
         {At("missing.mul"), At("base.mul")},
         {"", "artidx-diff: " + At("missing.mul") + ": " + NotFound() + "\n", 2}},
        {"missing second file",
         {At("base.mul"), At("missing.mul")},
         {"", "artidx-diff: " + At("missing.mul") + ": " + NotFound() + "\n", 2}},
        {"directory", {At("base.mul"), At("folder")}, {"", "artidx-diff: " + At("folder") + ": Is a directory\n", 2}},
        {"no operands", {}, {"", std::string("artidx-diff: missing operand\n") + Usage, 2}},
        {"one operand",
         {At("base.mul")},
         {"", "artidx-diff: missing operand after '" + At("base.mul") + "'\n" + Usage, 2}},
        {"three operands",
         {At("base.mul"), At("same.mul"), "x.mul"},
         {"", "artidx-diff: extra operand 'x.mul'\n" + std::string(Usage), 2}},
        {"unknown long option",
         {"--fast", At("base.mul"), At("same.mul")},
         {"", "artidx-diff: unrecognized option '--fast'\n" + std::string(Usage), 2}},
        {"unknown short option",
         {"-x", At("base.mul"), At("same.mul")},
         {"", "artidx-diff: invalid option -- 'x'\n" + std::string(Usage), 2}},
        {"double dash ends options", {"--", At("base.mul"), "-q"}, {"", "artidx-diff: -q: " + NotFound() + "\n", 2}},
        {"version",
         {"--version"},
         {"artidx-diff (artidx-compare) " ARTIDX_VERSION "\nCopyright (C) 2026 The artidx-compare authors.\n"
          "License MIT: the LICENSE file that comes with the program.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n",
          "", 0}},
        {"two standard inputs",
         {"-", "-"},
         {"", "artidx-diff: standard input can be read for one file only\n" + std::string(Usage), 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.args), c.expected) << c.name;
}

// An empty file reads as 32,767 empty slots and base.mul fills them all, so the report has one
// existence line for each slot, in slot order. This also covers a warning that counts 0 whole
// records.
TEST_F(CliTest, EverySlotDiffers)
{
    std::string expected;
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        (expected += ExistenceLine(slot)) += '\n';
    const Outcome outcome = Run({At("empty.mul"), At("base.mul")});
    EXPECT_EQ(outcome, (Expected{expected,
                                 "artidx-diff: EOF on " + At("empty.mul")
                                     + " after 0 whole records of 32767; the missing slots read as empty\n",
                                 1}));
}

// A listing has one row for each slot, so a row's index is its slot: row 0x7FFE is Art 0x7FFE -
// 0x4000 = 0x3FFE. The status is 0 because listing compares nothing. The count is asserted first
// since the rows are then indexed directly.
TEST_F(CliTest, ListsOneFile)
{
    const Outcome outcome = Run({"--list", At("changed.mul")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> rows = LinesOf(outcome.out);
    ASSERT_EQ(rows.size(), SlotCount);
    EXPECT_EQ(
        (std::vector<std::string>{rows[0], rows[0x1A], rows[0x4000], rows[0x7FFE]}),
        (std::vector<std::string>{"Land: 0x0(S:0x40)", "Land: 0x1A(leer)", "Art: 0x0(S:0x120)", "Art: 0x3FFE(leer)"}));
}

TEST_F(CliTest, OpensPathsWithBlanksAndNonAsciiLetters)
{
    std::filesystem::create_directory(dir / "Kunst Ördner");
    std::filesystem::copy_file(dir / "changed.mul", dir / "Kunst Ördner/ärt ïdx.mul");
    const std::string path = At("Kunst Ördner/ärt ïdx.mul");
    // The copy holds the content of changed.mul, so status 1 shows that the file was opened and
    // compared. A path mangled on the way to the program would give 2.
    EXPECT_EQ(Run({"-q", At("base.mul"), path}), (Expected{"", "", 1}));
    EXPECT_EQ(Run({"-q", At("base.mul"), path + " "}).status, OnWindows ? 1 : 2)
        << "Windows drops a trailing blank from a file name";
    // Letters outside any one ANSI code page, in the arguments and in the messages.
    for (const char* name : {"Ω.mul", "日本.mul", "€ art.mul"}) {
        std::filesystem::copy_file(dir / "changed.mul", dir / name);
        EXPECT_EQ(Run({"-q", At("base.mul"), At(name)}), (Expected{"", "", 1})) << name;
        const std::string missing = std::string("missing ") + name;
        // Here a bare string is compared instead of an Expected, so Printed has to be called by
        // hand.
        EXPECT_EQ(Run({At(missing.c_str()), At("base.mul")}).err,
                  Printed("artidx-diff: " + At(missing.c_str()) + ": " + NotFound() + "\n"));
    }
}

TEST_F(CliTest, HelpDescribesUsageAndExitStatus)
{
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with(Printed("Usage: artidx-diff [OPTION]... FILE1 FILE2\n"))) << outcome.out;
    EXPECT_NE(outcome.out.find("Exit status is 0 if no slot differs, 1 if some slot differs, 2 if trouble."),
              std::string::npos);
}

TEST_F(CliTest, SlashQuestionMarkAsksForHelpOnWindows)
{
    // On Windows "/?" must give help from both programs, with status 0. Elsewhere it is an
    // ordinary path, so there is nothing to check.
    if (!OnWindows)
        GTEST_SKIP() << "elsewhere \"/?\" names a file";
    const Outcome outcome = Run({"/?"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with(Printed("Usage: artidx-diff [OPTION]... FILE1 FILE2\n"))) << outcome.out;
    const Outcome patch = RunProgram(ProgramBeside(ARTIDX_PATCH), {"/?"}, dir.path());
    EXPECT_EQ(patch.status, 0);
    EXPECT_TRUE(patch.out.starts_with(Printed("Usage: artidx-patch show"))) << patch.out;
}

// Both programs say a wrong option in the same words.
TEST_F(CliTest, BothProgramsSayAWrongOptionAlike)
{
    for (const char* program : {ARTIDX_DIFF, ARTIDX_PATCH}) {
        SCOPED_TRACE(program);
        // The stem drops an extension such as ".exe", because the messages begin with the bare
        // program name.
        const std::string name = std::filesystem::path(program).stem().string();
        const Outcome outcome = RunProgram(ProgramBeside(program), {"--quiet=1"}, dir.path());
        EXPECT_EQ(outcome.status, 2);
        // rfind with start 0 can match only at the beginning, so this checks a prefix. What
        // follows the first line may differ between the two programs.
        EXPECT_EQ(outcome.err.rfind(Printed(name + ": option '--quiet' doesn't allow an argument\n"), 0), 0U)
            << outcome.err;
    }
}

TEST_F(CliTest, TakesOptionsTheGnuWay)
{
    // Turns captured output back to plain line feeds. The texts below go into an Expected, which
    // applies Printed again, and unconverted text would then get its line ends doubled on Windows.
    const auto unprinted = [](const std::string& printed) {
        std::string text;
        for (const std::string& line : LinesOf(printed))
            text += line + "\n";
        return text;
    };
    const std::string fourLines = unprinted(Run({At("base.mul"), At("changed.mul")}).out);
    const std::string listing = unprinted(Run({"--list", At("changed.mul")}).out);
    // The captured standard output of the latest run lies in "stdout.txt", so this check has to
    // stay right behind the --list run. It guards against an empty or cut listing, which would let
    // the cases below compare two equally wrong texts.
    ASSERT_EQ(LinesOf(Slurp(dir / "stdout.txt")).size(), SlotCount);
    struct Case {
        std::vector<std::string> args;
        Expected expected;
    };
    // Covers short options joined in one argument, options after operands, and long names cut
    // short. "--qui" fits one option and is taken; "--ver" fits both --verbose and --version and
    // is refused. An error for a shortened name gives the full one, so "--jso=1" is answered with
    // '--json'. In "-lx" the valid l does not save the wrong x.
    const std::vector<Case> cases = {
        {{"-lq", At("changed.mul")}, {"", "", 0}},
        {{"-ql", At("changed.mul")}, {"", "", 0}},
        {{"-l", "-q", At("changed.mul")}, {"", "", 0}},
        {{"--list", At("changed.mul")}, {listing, "", 0}},
        {{At("changed.mul"), "-l"}, {listing, "", 0}},
        {{"--quiet", At("base.mul"), At("changed.mul")}, {"", "", 1}},
        {{"--qui", At("base.mul"), At("changed.mul")}, {"", "", 1}},
        {{"--", At("base.mul"), At("changed.mul")}, {fourLines, "", 1}},
        {{"--quiet=yes", At("base.mul"), At("changed.mul")},
         {"", "artidx-diff: option '--quiet' doesn't allow an argument\n" + std::string(Usage), 2}},
        {{"-lx", At("base.mul")}, {"", "artidx-diff: invalid option -- 'x'\n" + std::string(Usage), 2}},
        {{"--jso=1", At("base.mul"), At("same.mul")},
         {"", "artidx-diff: option '--json' doesn't allow an argument\n" + std::string(Usage), 2}},
        {{"--li=1", At("base.mul")},
         {"", "artidx-diff: option '--list' doesn't allow an argument\n" + std::string(Usage), 2}},
        {{"--ver", At("base.mul"), At("same.mul")},
         {"", "artidx-diff: option '--ver' is ambiguous; possibilities: '--verbose' '--version'\n" + std::string(Usage),
          2}},
        {{"--bogus", At("base.mul")}, {"", "artidx-diff: unrecognized option '--bogus'\n" + std::string(Usage), 2}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& arg : c.args)
            joined += arg + " ";
        EXPECT_EQ(Run(c.args), c.expected) << joined;
    }
    for (const char* help : {"-h", "--help", "--he"})
        EXPECT_TRUE(Run({help}).out.starts_with("Usage: artidx-diff")) << help;
}

TEST_F(CliTest, ReadsOneFileFromStandardInput)
{
    const std::string input = At("changed.mul");
    // "-" is tried as the second and as the first operand. In the next check the same content
    // comes from standard input and from the file, so the result must be no difference; the
    // listing must likewise equal that of the named file.
    EXPECT_EQ(RunDiff(dir, {"-q", At("base.mul"), "-"}, input.c_str()).status, 1);
    EXPECT_EQ(RunDiff(dir, {"-", At("changed.mul")}, input.c_str()), (Expected{"NO DIFFERENZES FOUND!\n", "", 0}));
    EXPECT_EQ(RunDiff(dir, {"-l", "-"}, input.c_str()).out, Run({"-l", At("changed.mul")}).out);
    // Warnings name standard input by the "-" it was given as, since there is no path to show.
    const std::string shortInput = At("short.mul");
    EXPECT_EQ(RunDiff(dir, {"-", At("absent.mul")}, shortInput.c_str()).err,
              Printed("artidx-diff: EOF on - after 5 whole records of 32767; the missing slots read as empty\n"));
}

TEST_F(CliTest, VerboseFollowsEachLineWithBothRecords)
{
    // The two records follow the report line after a tab, first file first. An empty slot shows
    // "(leer)" even though its size field still holds 0x40, while a size of 0 at a valid position
    // shows "(S:0x0)".
    EXPECT_EQ(Run({"-v", At("base.mul"), At("changed.mul")}),
              (Expected{"Land: Difference in existance :0x1A\t(S:0x40) (leer)\n"
                        "Land: Difference in SIZE :0x3FFF\t(S:0x40) (S:0x0)\n"
                        "Art: Difference in SIZE :0x0\t(S:0x40) (S:0x120)\n"
                        "Art: Difference in existance :0x3FFE\t(S:0x40) (leer)\n",
                        "", 1}));
    EXPECT_EQ(Run({"--verbose", At("base.mul"), At("same.mul")}), (Expected{"NO DIFFERENZES FOUND!\n", "", 0}));
}

TEST_F(CliTest, JsonGivesTheFilesTheDifferencesAndTheCounts)
{
    const Outcome outcome = Run({"--json", At("base.mul"), At("changed.mul")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    // The output is parsed before it is compared, so layout and the order of keys are free, while
    // names, values and the order of array elements are fixed.
    const auto json = nlohmann::json::parse(outcome.out);
    const auto record = [](int position, int size, int extra) {
        return nlohmann::json{{"position", position}, {"size", size}, {"extra", extra}};
    };
    // Every slot that differs held {0x100, 0x40, 0} in the first file.
    const auto difference = [&](int slot, const char* group, int number, const char* kind, nlohmann::json second) {
        // "slot" counts through the whole index and "number" within the group, so slot 0x7FFE has
        // number 0x3FFE in "Art". The record values stay raw: an emptied slot gives position -1
        // with its size 0x40 still in place.
        return nlohmann::json{{"slot", slot},
                              {"group", group},
                              {"number", number},
                              {"kind", kind},
                              {"first", record(0x100, 0x40, 0)},
                              {"second", std::move(second)}};
    };
    // nlohmann reads a brace list as an object if its elements are pairs that begin with a string,
    // and as an array otherwise. So the lists of two files and four differences become arrays,
    // while "counts" becomes an object.
    const nlohmann::json expected = {
        {"files",
         {{{"path", At("base.mul")}, {"fullPath", Full("base.mul")}, {"records", SlotCount}},
          {{"path", At("changed.mul")}, {"fullPath", Full("changed.mul")}, {"records", SlotCount}}}},
        {"differences",
         {difference(0x1A, "Land", 0x1A, "existence", record(-1, 0x40, 0)),
          difference(0x3FFF, "Land", 0x3FFF, "size", record(0x100, 0, 0)),
          difference(0x4000, "Art", 0, "size", record(0x100, 0x120, 0)),
          difference(0x7FFE, "Art", 0x3FFE, "existence", record(-1, 0x40, 0))}},
        {"counts", {{"existence", 2}, {"size", 2}, {"total", 4}}}};
    EXPECT_EQ(json, expected);

    const auto same = nlohmann::json::parse(Run({"--json", At("base.mul"), At("same.mul")}).out);
    // Equal files must still give an empty array, not null, so that a reader can loop over it
    // without a special case.
    EXPECT_EQ(same["differences"], nlohmann::json::array());
    EXPECT_EQ(Run({"--json", "-q", At("base.mul"), At("changed.mul")}), (Expected{"", "", 1}));
}

// Two files against the base both were made from: a line for each slot either changed, saying
// who; the three records behind it with -v, and in JSON; what does not go with --base is refused.
TEST_F(CliTest, WithABaseEachLineSaysWhoChangedTheSlot)
{
    // "changed.mul" changed four slots of "base.mul"; "mine.mul" two of them alike and its own way,
    // and one more.
    auto mine = Records(SlotCount, Present);
    mine[0x1A].Position = -1;
    mine[0x3FFF].Size = 0x10;
    mine[0x20].Extra = 5;
    mine[0x30].Position = 0x800;  // moved only: no change
    WriteIndex(dir / "mine.mul", mine);
    const std::string base = "--base=" + At("base.mul");
    EXPECT_EQ(Run({base, At("changed.mul"), At("mine.mul")}), (Expected{"Land: Changed in both alike :0x1A\n"
                                                                        "Land: Changed in the second only :0x20\n"
                                                                        "Land: Conflict :0x3FFF\n"
                                                                        "Art: Changed in the first only :0x0\n"
                                                                        "Art: Changed in the first only :0x3FFE\n",
                                                                        "", 1}));
    EXPECT_EQ(LinesOf(Run({"-v", base, At("changed.mul"), At("mine.mul")}).out).front(),
              "Land: Changed in both alike :0x1A\t(S:0x40) (leer) (leer)");
    EXPECT_EQ(Run({base, At("same.mul"), At("base.mul")}), (Expected{"NO DIFFERENZES FOUND!\n", "", 0}));
    EXPECT_EQ(Run({"-q", base, At("changed.mul"), At("base.mul")}), (Expected{"", "", 1}));

    const auto json = nlohmann::json::parse(Run({"--json", base, At("changed.mul"), At("mine.mul")}).out);
    EXPECT_EQ(json["base"]["path"], At("base.mul"));
    EXPECT_EQ(json["changes"][2], (nlohmann::json{{"slot", 0x3FFF},
                                                  {"group", "Land"},
                                                  {"number", 0x3FFF},
                                                  {"change", "conflict"},
                                                  {"base", {{"position", 0x100}, {"size", 0x40}, {"extra", 0}}},
                                                  {"first", {{"position", 0x100}, {"size", 0}, {"extra", 0}}},
                                                  {"second", {{"position", 0x100}, {"size", 0x10}, {"extra", 0}}}}));
    EXPECT_EQ(json["counts"],
              (nlohmann::json{{"firstOnly", 2}, {"secondOnly", 1}, {"bothAlike", 1}, {"conflict", 1}, {"total", 5}}));
    const auto withData =
        nlohmann::json::parse(Run({"--json", base, "--data-base=" + At("art.mul"), "--data1=" + At("art.mul"),
                                   "--data2=" + At("art2.mul"), At("same.mul"), At("base.mul")})
                                  .out);
    EXPECT_EQ(withData["dataFiles"].size(), 3U);
    EXPECT_EQ(withData["changes"], nlohmann::json::array()) << "the same bytes where every record points";

    struct Refused {
        std::vector<std::string> args;
        std::string said;
    };
    for (const Refused& c : std::vector<Refused>{
             {{"--data-base=" + At("art.mul"), At("base.mul"), At("same.mul")}, "--data-base goes with --base"},
             {{base, "--list", At("base.mul")}, "--base does not go with --list"},
             {{"--base=-", At("base.mul"), At("same.mul")},
              "--base names a file: the base is not read from standard input"},
             {{base, "--data1=" + At("art.mul"), "--data2=" + At("art2.mul"), At("base.mul"), At("same.mul")},
              "with --base, --data-base goes with --data1 and --data2"},
             {{base, "--data-base=" + At("art.mul"), "--data1=" + At("art.mul"), "--data2=" + At("art2.mul"),
               "--patch=" + At("p.aip"), At("base.mul"), At("same.mul")},
              "--patch does not go with --base: a patch carries one change, from the first pair to the second"}}) {
        EXPECT_EQ(Run(c.args), (Expected{"", "artidx-diff: " + c.said + "\n" + Usage, 2})) << c.said;
    }
}

TEST_F(CliTest, JsonListsEverySlotAndNamesStandardInputWithoutAPath)
{
    const std::string input = At("short.mul");
    // The file has 5 whole records, and "records" reports that number although "slots" still lists
    // the full index. Slot 0x4001 lies past the end, so its three fields read as -1 and it is
    // listed as empty. Standard input has no full path, hence the null.
    const Outcome outcome = RunDiff(dir, {"--list", "--json", "-"}, input.c_str());
    const auto json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["file"], (nlohmann::json{{"path", "-"}, {"fullPath", nullptr}, {"records", 5}}));
    ASSERT_EQ(json["slots"].size(), SlotCount);
    EXPECT_EQ(json["slots"][0x4001], (nlohmann::json{{"slot", 0x4001},
                                                     {"group", "Art"},
                                                     {"number", 1},
                                                     {"listed", "Art: 0x1(leer)"},
                                                     {"position", -1},
                                                     {"size", -1},
                                                     {"extra", -1}}));
}

TEST_F(CliTest, JsonStaysValidForAPathThatIsNotUtf8)
{
    if (OnWindows)
        GTEST_SKIP() << "Windows file names are UTF-16 and cannot hold such bytes";
    // Two bytes that cannot occur in UTF-8, then a quote and a backslash, which JSON has to
    // escape. In the output each bad byte becomes one U+FFFD, while the quote and the backslash
    // come back unchanged after parsing. The file itself must still be opened under its raw name.
    const std::string odd = At("base.mul") + "\xFF\xFE\"\\";
    std::filesystem::copy_file(dir / "base.mul", std::filesystem::path(odd));
    const Outcome outcome = Run({"--json", odd, At("same.mul")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto json = nlohmann::json::parse(outcome.out);  // throws on invalid UTF-8
    EXPECT_EQ(json["files"][0]["path"], At("base.mul") + "\uFFFD\uFFFD\"\\");
}

TEST_F(CliTest, AFailedWriteIsTroubleEvenForHelp)
{
    if (OnWindows)
        GTEST_SKIP() << "needs a device that refuses writes";
    // Writes to /dev/full fail with "No space left on device". The third run compares files that
    // differ and would otherwise end with 1, so it shows that a failed write outranks the result
    // of the comparison.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--version"},
                                                 {At("base.mul"), At("changed.mul")},
                                                 {"--list", At("base.mul")}}) {
        const Outcome outcome = RunDiff(dir, args, "/dev/null", "/dev/full");
        EXPECT_EQ(outcome.status, 2) << args[0];
        EXPECT_EQ(outcome.err, "artidx-diff: write error on standard output: No space left on device\n") << args[0];
    }
}

#ifdef _WIN32
// "| head" closes the pipe early: the program ends quietly, as SIGPIPE ends it elsewhere.
TEST_F(CliTest, APipeWhoseReaderWentEndsItQuietly)
{
    // Both runs print a line for each slot: one lists them, the other reports each as a difference
    // in existence. A status of 2 would mean that the closed pipe was treated as an ordinary write
    // error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list", At("base.mul")}, {At("absent.mul"), At("base.mul")}}) {
        const Outcome outcome = RunIntoClosedPipe(ProgramBeside(ARTIDX_DIFF), args, dir.path());
        EXPECT_EQ(outcome.err, "") << args[0];
        EXPECT_NE(outcome.status, 2) << args[0];
    }
}
#endif

// Runs a shell command line in the folder; its standard output, or a failure.
std::string Shell(const std::filesystem::path& folder, const std::string& command)
{
    // The folder stands in single quotes, so its name must not contain one. Standard error is
    // caught too and shows up in the failure message. "git-out.txt" is written into the same
    // folder, so a command that collects the folder's files finds it there.
    const std::string line = "cd '" + folder.string() + "' && " + command + " > git-out.txt 2>&1";
    const int status = std::system(line.c_str());
    std::string out = Slurp(folder / "git-out.txt");
    // An expectation, not an assertion: a failed command marks the test as failed, and the caller
    // still gets the output and goes on.
    EXPECT_EQ(status, 0) << command << ": " << out;
    return out;
}

#ifdef _WIN32
// The version resource and the manifest of a program.
void CarriesItsVersionAndAManifest(const std::wstring& exe)
{
    DWORD ignored = 0;
    // A size of 0 means that the program has no version resource, and nothing after this could
    // work. The assertions leave only this function, so the calling test goes on to its next
    // program; they also need the return type to be void.
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0U);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    void* value = nullptr;
    UINT length = 0;
    // value points into info, so it is usable only as long as that buffer lives. The middle part
    // of the key names the language and code page of the string table and must match the one in
    // the resource.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));
    const std::string version = ARTIDX_VERSION;
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), std::wstring(version.begin(), version.end()));

    // Loaded as a data file, the program is mapped for reading its resources and none of its code
    // is run.
    const HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Type 24 is RT_MANIFEST, and 1 is the id under which an executable carries the manifest for
    // its process.
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    // The resource has no terminating zero, so its length must come from SizeofResource. The text
    // is copied here because the mapped bytes go away with FreeLibrary below.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                               SizeofResource(module, found));
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos) << manifest;
    FreeLibrary(module);
}

TEST_F(CliTest, EveryProgramCarriesItsVersionAndAManifestThatAllowsLongPaths)
{
    for (const char* program : {ARTIDX_DIFF, ARTIDX_PATCH}) {
        SCOPED_TRACE(program);
        CarriesItsVersionAndAManifest(ProgramBeside(program).wstring());
    }
}
#endif

TEST_F(CliTest, ComparesTheBytesOfTheDataFilesWhenBothAreNamed)
{
    // Three slots are filled: 0x1A holds bytes 0 to 15, 0x4000 bytes 16 to 31, and 0x4001 starts
    // at 4,096, past the end of both data files. The last is not reported as a difference but
    // counted in the warning.
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x1A] = {0, 16, 0};
    records[0x4000] = {16, 16, 0};
    records[0x4001] = {0x1000, 4, 0};  // outside both data files
    WriteIndex(dir / "i1.mul", records);
    records[0x4000].Position = 32;  // the same bytes, moved
    WriteIndex(dir / "i2.mul", records);
    std::string data = "0123456789abcdefGHIJKLMNOPQRSTUV";
    WriteFile(dir / "a.dat", data);
    data[3] = 'x';
    data[5] = 'y';
    // The second file is the changed 32 bytes followed by a copy of its last 16, 48 in all. Slot
    // 0x4000 points to 32 in the second index and finds there the bytes that the first file has at
    // 16, so moving it makes no difference. In slot 0x1A bytes 3 and 5 differ: first at 0x3, 2 of
    // 16.
    WriteFile(dir / "b.dat", data + data.substr(16));

    // One option is given with its value as a separate argument and the other with an equals sign,
    // so both forms are covered by the runs below.
    const std::vector<std::string> files = {"--data1", At("a.dat"), "--data2=" + At("b.dat"), At("i1.mul"),
                                            At("i2.mul")};
    const auto with = [&files](std::vector<std::string> first) {
        first.insert(first.end(), files.begin(), files.end());
        return first;
    };
    const std::string warning = "artidx-diff: 1 slot with the same size in both files lies outside both data files\n";
    EXPECT_EQ(Run(with({})), Expected("Land: Difference in CONTENT :0x1A\n", warning, 1));
    EXPECT_EQ(Run(with({"-v"})),
              Expected("Land: Difference in CONTENT :0x1A\t(S:0x10) (S:0x10)\tfirst difference at byte 0x3, 2 of 16 "
                       "bytes differ\n",
                       warning, 1));
    EXPECT_EQ(Run(with({"-q"})), Expected("", "", 1));
    const Outcome json = Run(with({"--json"}));
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["differences"][0]["kind"], "content");
    EXPECT_EQ(document["differences"][0]["firstDifference"], 3);
    EXPECT_EQ(document["differences"][0]["differingBytes"], 2);
    EXPECT_EQ(document["dataFiles"][1]["size"], 48);
    EXPECT_EQ(document["counts"]["outsideBoth"], 1);
    // Without data files the same two indexes count as equal: sizes agree everywhere, and the
    // changed position of slot 0x4000 alone is not a difference.
    EXPECT_EQ(Run({At("i1.mul"), At("i2.mul")}), Expected("NO DIFFERENZES FOUND!\n", "", 0)) << "the index alone";

    EXPECT_EQ(Run({"--data1", At("a.dat"), At("i1.mul"), At("i2.mul")}),
              Expected("", "artidx-diff: --data1 and --data2 go together\n" + std::string(Usage), 2));
    EXPECT_EQ(Run({"--data1=-", "--data2", At("b.dat"), At("i1.mul"), At("i2.mul")}),
              Expected("",
                       "artidx-diff: a data file cannot be read from standard input: its bytes are read at offsets\n"
                           + std::string(Usage),
                       2));
    EXPECT_EQ(Run({"--data1", At("gone.dat"), "--data2", At("b.dat"), At("i1.mul"), At("i2.mul")}),
              Expected("", "artidx-diff: " + At("gone.dat") + ": " + NotFound() + "\n", 2));
}

TEST_F(CliTest, ProgressGoesToStandardErrorWhenAskedForAndNeverWithQuiet)
{
    auto records = Records(SlotCount, {-1, 0, 0});
    // The slot is 300 KiB so that the comparison takes more than one step. The first line comes at
    // 128 KiB, and 128 / 300 = 42.67 percent is printed as 42, rounded down. The same files stand
    // on both sides, so the comparison runs to the end.
    records[0x20] = {0, 300 * 1024, 0};
    WriteIndex(dir / "i.mul", records);
    WriteFile(dir / "a.dat", std::string(std::size_t{300} * 1024, 'a'));
    const std::vector<std::string> files = {"--data1", At("a.dat"), "--data2", At("a.dat"), At("i.mul"), At("i.mul")};
    const auto with = [&files](std::vector<std::string> first) {
        first.insert(first.end(), files.begin(), files.end());
        return first;
    };
    const Outcome shown = Run(with({"--progress"}));
    EXPECT_EQ(shown.out, Printed("NO DIFFERENZES FOUND!\n"));
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(LinesOf(shown.err).front(), "artidx-diff: comparing data files: 128 KiB of 300 KiB (42%)")
        << "off a terminal, a line a second from the start";
    EXPECT_EQ(LinesOf(shown.err).back(), "artidx-diff: comparing data files: 300 KiB of 300 KiB (100%)")
        << "and a last line at the end";
    // -q wins over --progress, so standard error stays empty even though progress was asked for.
    EXPECT_EQ(Run(with({"--progress", "-q"})), Expected("", "", 0));
    EXPECT_EQ(Run(with({})).err, "") << "not asked for, and standard error is no terminal";
}

#ifndef _WIN32
TEST_F(CliTest, CtrlCEndsItAtOnceWith130AndNoReport)
{
    // Nobody opens this pipe for writing, so the program waits on it and is certain to be
    // unfinished when the signal comes.
    ASSERT_EQ(::mkfifo((dir / "p").c_str(), 0600), 0);
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // As a terminal's Ctrl+C finds it: SIGINT as the system leaves it, whatever the test runner did.
    posix_spawnattr_t attributes{};
    posix_spawnattr_init(&attributes);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // The set names the signals to reset, but it takes effect only with the flag on the next line.
    // An ignored SIGINT is inherited by a child; the program could then stay on the pipe, and
    // waitpid below would not return.
    posix_spawnattr_setsigdefault(&attributes, &interrupt);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const std::string program = ProgramBeside(ARTIDX_DIFF).string();
    const std::string pipe = At("p");
    const std::string same = At("same.mul");
    // posix_spawn wants pointers to non-const char and a null pointer at the end. The vector only
    // borrows the texts, so the three strings above must outlive the call.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(pipe.c_str()),
                               const_cast<char*>(same.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Gives the child time to start and reach the pipe before the signal is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Accepts both ways to end: a plain exit with 130, or death by the signal, which a shell
    // reports as 128 + 2 = 130.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), 130);
    EXPECT_EQ(Slurp(dir / "out.txt"), "");
}
#endif

TEST_F(CliTest, ANamedPipeIsReadOnceItsWriterComesAsCmpReadsIt)
{
    if (OnWindows)
        GTEST_SKIP() << "named pipes are a POSIX matter";
    // The writer opens the pipe a moment after artidx-diff has started.
    const std::string script = "mkfifo p; (sleep 0.3; cat base.mul > p) & '" + ProgramBeside(ARTIDX_DIFF).string()
                               + "' p same.mul > diff-out.txt; echo $? > diff-status.txt";
    Shell(dir.path(), "sh -c \"" + script + "\"");
    EXPECT_EQ(Slurp(dir / "diff-out.txt"), "NO DIFFERENZES FOUND!\n");
    EXPECT_EQ(Slurp(dir / "diff-status.txt"), "0\n");
}

// The README's recipe, as it stands there, in a repository that holds an index and a data file.
#ifndef _WIN32
// A data file piped in for an index is told as one read from a file is: the pipe is read on.
TEST_F(CliTest, ALongIndexOnAPipeIsSaidToBeTooLong)
{
    const std::string said =
        Shell(dir.path(), "cat art.mul | '" + ProgramBeside(ARTIDX_DIFF).string() + "' - base.mul");
    EXPECT_NE(said.find(": 40,000 records; only the first 32,767 are read"), std::string::npos) << said;
}
#endif

// The README's recipe, as it stands there, in a repository that holds an index and a data file.
TEST_F(CliTest, GitDiffShowsTheListingLinesOfChangedIndexesAndLeavesDataFilesBinary)
{
    if (OnWindows)
        GTEST_SKIP() << "runs git and a shell";
    std::string attributes;
    std::string textconv;
    std::istringstream readme(ReadFile(ARTIDX_README));
    for (std::string line; std::getline(readme, line);) {
        // Cuts the text between the quotes: "echo '" has 6 characters and "' >> .gitattributes"
        // has 19. The README line must keep this form, since the cut goes by length and does not
        // look for the quotes.
        if (line.ends_with(" >> .gitattributes"))
            attributes = line.substr(6, line.size() - 6 - 19);  // echo '...' >> .gitattributes
        // Takes what stands between the first and the last single quote of the line, which is the
        // command that git is to run for the listing.
        if (line.starts_with("git config diff.artidx.textconv "))
            textconv = line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1);
    }
    ASSERT_EQ(attributes.empty() || textconv.empty(), false) << "the README names no recipe";
    ASSERT_TRUE(textconv.starts_with("artidx-diff "));

    const auto repo = dir / "repo";
    std::filesystem::create_directory(repo);
    // HOME and GIT_CONFIG_NOSYSTEM keep the user's and the machine's git settings out of the
    // result. The name and address are passed along because a commit fails without an identity.
    const std::string git = "HOME='" + repo.string() + "' GIT_CONFIG_NOSYSTEM=1 git -c user.name=t -c user.email=t@t";
    Shell(repo, git + " init -q .");
    // "artidx-diff" has 11 characters, so substr(11) keeps the blank and the options. The full
    // path put in front makes git run the program under test and not one found on the PATH; the
    // assertion on the prefix above makes this cut valid.
    Shell(repo,
          git + " config diff.artidx.textconv '" + ProgramBeside(ARTIDX_DIFF).string() + textconv.substr(11) + "'");
    WriteFile(repo / ".gitattributes", attributes + "\n");
    std::filesystem::copy_file(dir / "base.mul", repo / "artidx.mul");
    std::filesystem::copy_file(dir / "art.mul", repo / "art.mul");
    Shell(repo, git + " add . && " + git + " commit -qm base");
    std::filesystem::copy_file(dir / "changed.mul", repo / "artidx.mul",
                               std::filesystem::copy_options::overwrite_existing);
    // art.mul is replaced by a file that differs only past the first 32,767 records. Were it
    // handled as an index, its two listings would be equal; the expected "Binary files" line shows
    // that the attributes leave it alone.
    std::filesystem::copy_file(dir / "art2.mul", repo / "art.mul", std::filesystem::copy_options::overwrite_existing);
    const std::string diff = Shell(repo, git + " diff --no-color");
    // The leading line feed ties each sign to the start of a line. Slots 0x3FFF and 0x4000 are
    // neighbours in the listing, so git prints both removed lines before both added ones; that is
    // why they are looked for singly, while 0x1A and 0x7FFE are matched as pairs.
    for (const char* line :
         {"\n-Land: 0x1A(S:0x40)\n+Land: 0x1A(leer)\n", "\n-Land: 0x3FFF(S:0x40)\n", "\n+Art: 0x0(S:0x120)\n",
          "\n-Art: 0x3FFE(S:0x40)\n+Art: 0x3FFE(leer)\n", "\nBinary files a/art.mul and b/art.mul differ\n"})
        EXPECT_NE(diff.find(line), std::string::npos) << line << " in\n" << diff;
}

}  // namespace
}  // namespace artidx::test
