#include "Fixtures.h"
#include "index/Lines.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace artidx::test {
namespace {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;

    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& o, std::ostream* s)
    {
        *s << "{out: \"" << o.out.substr(0, 400) << "\", err: \"" << o.err << "\", status: " << o.status << "}";
    }
};

std::string Slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs artidx-diff with the given arguments and standard input (none by default), both outputs
// caught; standard output may go elsewhere instead.
Outcome RunDiff(const TempDir& dir, std::vector<std::string> args, const char* input = "/dev/null",
                const char* output = nullptr)
{
    const auto outFile = dir / "stdout.txt";
    const auto errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output != nullptr ? output : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), ARTIDX_DIFF);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, ARTIDX_DIFF, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " ARTIDX_DIFF);
    int wait = 0;
    waitpid(pid, &wait, 0);
    return {output != nullptr ? std::string() : Slurp(outFile), Slurp(errFile),
            WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait)};
}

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
        auto changed = base;
        changed[0x1A].Position = -1;
        changed[0x3FFF].Size = 0;
        changed[0x4000].Size = 0x120;
        changed[0x7FFE].Position = -1;
        WriteIndex(dir / "changed.mul", changed);
        WriteIndex(dir / "absent.mul", Records(SlotCount, EmptyEntry));
        WriteFile(dir / "short.mul", EncodeRecords(Records(5, EmptyEntry)) + "\xFF\xFF\xFF\xFF\xFF\xFF");
        WriteFile(dir / "empty.mul", "");
        std::filesystem::create_directory(dir / "folder");
    }

    std::string At(const char* name) const { return (dir / name).string(); }
    std::string Full(const char* name) const { return std::filesystem::absolute(dir / name).string(); }

    Outcome Run(std::vector<std::string> args) const { return RunDiff(dir, std::move(args)); }

    TempDir dir;
};

TEST_F(CliTest, PrintsTheReportAndExitsLikeCmp)
{
    const std::string noDifferences = "NO DIFFERENZES FOUND!\n";
    const std::string fourLines = "Land: Difference in existance :0x1A\n"
                                  "Land: Difference in SIZE :0x3FFF\n"
                                  "Art: Difference in SIZE :0x0\n"
                                  "Art: Difference in existance :0x3FFE\n";
    const std::string shortWarning =
        "artidx-diff: EOF on " + At("short.mul") + " after 5 whole records of 32767; the missing slots read as empty\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Outcome expected;
    };
    const std::vector<Case> cases = {
        {"equal files", {At("base.mul"), At("same.mul")}, {noDifferences, "", 0}},
        {"same path twice", {At("base.mul"), At("base.mul")}, {noDifferences, "", 0}},
        {"four slots differ", {At("base.mul"), At("changed.mul")}, {fourLines, "", 1}},
        {"quiet, equal", {"-q", At("base.mul"), At("same.mul")}, {"", "", 0}},
        {"quiet, different", {"--quiet", At("base.mul"), At("changed.mul")}, {"", "", 1}},
        {"short file reads as empty", {At("absent.mul"), At("short.mul")}, {noDifferences, shortWarning, 0}},
        {"quiet means no warning either", {"-q", At("short.mul"), At("absent.mul")}, {"", "", 0}},
        {"options after operands", {At("base.mul"), At("changed.mul"), "-q"}, {"", "", 1}},
        {"missing first file",
         {At("missing.mul"), At("base.mul")},
         {"", "artidx-diff: Cannot open file \"" + Full("missing.mul") + "\". No such file or directory\n", 2}},
        {"missing second file",
         {At("base.mul"), At("missing.mul")},
         {"", "artidx-diff: Cannot open file \"" + Full("missing.mul") + "\". No such file or directory\n", 2}},
        {"directory",
         {At("base.mul"), At("folder")},
         {"", "artidx-diff: Cannot open file \"" + Full("folder") + "\". Is a directory\n", 2}},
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
        {"double dash ends options",
         {"--", At("base.mul"), "-q"},
         {"",
          "artidx-diff: Cannot open file \"" + std::filesystem::absolute("-q").string()
              + "\". No such file or directory\n",
          2}},
        {"version", {"--version"}, {"artidx-diff (artidx-compare) " ARTIDX_VERSION "\n", "", 0}},
        {"two standard inputs",
         {"-", "-"},
         {"", "artidx-diff: standard input can be read for one file only\n" + std::string(Usage), 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.args), c.expected) << c.name;
}

TEST_F(CliTest, EverySlotDiffers)
{
    std::string expected;
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        (expected += ExistenceLine(slot)) += '\n';
    const Outcome outcome = Run({At("empty.mul"), At("base.mul")});
    EXPECT_EQ(outcome, (Outcome{expected,
                                "artidx-diff: EOF on " + At("empty.mul")
                                    + " after 0 whole records of 32767; the missing slots read as empty\n",
                                1}));
}

TEST_F(CliTest, ListsOneFile)
{
    const Outcome outcome = Run({"--list", At("changed.mul")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    std::istringstream lines(outcome.out);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), SlotCount);
    EXPECT_EQ(
        (std::vector<std::string>{rows[0], rows[0x1A], rows[0x4000], rows[0x7FFE]}),
        (std::vector<std::string>{"Land: 0x0(S:0x40)", "Land: 0x1A(leer)", "Art: 0x0(S:0x120)", "Art: 0x3FFE(leer)"}));
}

TEST_F(CliTest, OpensPathsWithBlanksAndNonAsciiLetters)
{
    std::filesystem::create_directory(dir / "Kunst Ördner");
    std::filesystem::copy_file(dir / "changed.mul", dir / "Kunst Ördner/ärt ïdx.mul");
    const std::string path = (dir / "Kunst Ördner/ärt ïdx.mul").string();
    EXPECT_EQ(Run({"-q", At("base.mul"), path}), (Outcome{"", "", 1}));
    EXPECT_EQ(Run({"-q", At("base.mul"), path + " "}).status, 2);
}

TEST_F(CliTest, HelpDescribesUsageAndExitStatus)
{
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("Usage: artidx-diff [OPTION]... FILE1 FILE2\n")) << outcome.out;
    EXPECT_NE(outcome.out.find("Exit status is 0 if no slot differs, 1 if some slot differs, 2 if trouble."),
              std::string::npos);
}

TEST_F(CliTest, TakesOptionsTheGnuWay)
{
    const std::string fourLines = Run({At("base.mul"), At("changed.mul")}).out;
    const std::string listing = Run({"--list", At("changed.mul")}).out;
    ASSERT_EQ(listing.size(), Slurp(dir / "stdout.txt").size());
    struct Case {
        std::vector<std::string> args;
        Outcome expected;
    };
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
         {"", "artidx-diff: option '--jso' doesn't allow an argument\n" + std::string(Usage), 2}},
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
    EXPECT_EQ(RunDiff(dir, {"-q", At("base.mul"), "-"}, input.c_str()).status, 1);
    EXPECT_EQ(RunDiff(dir, {"-", At("changed.mul")}, input.c_str()), (Outcome{"NO DIFFERENZES FOUND!\n", "", 0}));
    EXPECT_EQ(RunDiff(dir, {"-l", "-"}, input.c_str()).out, Run({"-l", At("changed.mul")}).out);
    const std::string shortInput = At("short.mul");
    EXPECT_EQ(RunDiff(dir, {"-", At("absent.mul")}, shortInput.c_str()).err,
              "artidx-diff: EOF on - after 5 whole records of 32767; the missing slots read as empty\n");
}

TEST_F(CliTest, VerboseFollowsEachLineWithBothRecords)
{
    EXPECT_EQ(Run({"-v", At("base.mul"), At("changed.mul")}),
              (Outcome{"Land: Difference in existance :0x1A\t(S:0x40) (leer)\n"
                       "Land: Difference in SIZE :0x3FFF\t(S:0x40) (S:0x0)\n"
                       "Art: Difference in SIZE :0x0\t(S:0x40) (S:0x120)\n"
                       "Art: Difference in existance :0x3FFE\t(S:0x40) (leer)\n",
                       "", 1}));
    EXPECT_EQ(Run({"--verbose", At("base.mul"), At("same.mul")}), (Outcome{"NO DIFFERENZES FOUND!\n", "", 0}));
}

TEST_F(CliTest, JsonGivesTheFilesTheDifferencesAndTheCounts)
{
    const Outcome outcome = Run({"--json", At("base.mul"), At("changed.mul")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    const auto json = nlohmann::json::parse(outcome.out);
    const auto record = [](int position, int size, int extra) {
        return nlohmann::json{{"position", position}, {"size", size}, {"extra", extra}};
    };
    const nlohmann::json expected = {
        {"files",
         {{{"path", At("base.mul")}, {"fullPath", Full("base.mul")}, {"records", SlotCount}},
          {{"path", At("changed.mul")}, {"fullPath", Full("changed.mul")}, {"records", SlotCount}}}},
        {"differences",
         {{{"slot", 0x1A}, {"group", "Land"}, {"number", 0x1A}, {"kind", "existence"},
           {"first", record(0x100, 0x40, 0)}, {"second", record(-1, 0x40, 0)}},
          {{"slot", 0x3FFF}, {"group", "Land"}, {"number", 0x3FFF}, {"kind", "size"},
           {"first", record(0x100, 0x40, 0)}, {"second", record(0x100, 0, 0)}},
          {{"slot", 0x4000}, {"group", "Art"}, {"number", 0}, {"kind", "size"},
           {"first", record(0x100, 0x40, 0)}, {"second", record(0x100, 0x120, 0)}},
          {{"slot", 0x7FFE}, {"group", "Art"}, {"number", 0x3FFE}, {"kind", "existence"},
           {"first", record(0x100, 0x40, 0)}, {"second", record(-1, 0x40, 0)}}}},
        {"counts", {{"existence", 2}, {"size", 2}, {"total", 4}}}};
    EXPECT_EQ(json, expected);

    const auto same = nlohmann::json::parse(Run({"--json", At("base.mul"), At("same.mul")}).out);
    EXPECT_EQ(same["differences"], nlohmann::json::array());
    EXPECT_EQ(Run({"--json", "-q", At("base.mul"), At("changed.mul")}), (Outcome{"", "", 1}));
}

TEST_F(CliTest, JsonListsEverySlotAndNamesStandardInputWithoutAPath)
{
    const std::string input = At("short.mul");
    const Outcome outcome = RunDiff(dir, {"--list", "--json", "-"}, input.c_str());
    const auto json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["file"], (nlohmann::json{{"path", "-"}, {"fullPath", nullptr}, {"records", 5}}));
    ASSERT_EQ(json["slots"].size(), SlotCount);
    EXPECT_EQ(json["slots"][0x4001], (nlohmann::json{{"slot", 0x4001}, {"group", "Art"}, {"number", 1},
                                                     {"listed", "Art: 0x1(leer)"}, {"position", -1},
                                                     {"size", -1}, {"extra", -1}}));
}

TEST_F(CliTest, JsonStaysValidForAPathThatIsNotUtf8)
{
    const std::string odd = At("base.mul") + "\xFF\xFE\"\\";
    std::filesystem::copy_file(dir / "base.mul", std::filesystem::path(odd));
    const Outcome outcome = Run({"--json", odd, At("same.mul")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto json = nlohmann::json::parse(outcome.out);  // throws on invalid UTF-8
    EXPECT_EQ(json["files"][0]["path"], At("base.mul") + "\uFFFD\uFFFD\"\\");
}

TEST_F(CliTest, AFailedWriteIsTroubleEvenForHelp)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--version"}, {At("base.mul"), At("changed.mul")}}) {
        const Outcome outcome = RunDiff(dir, args, "/dev/null", "/dev/full");
        EXPECT_EQ(outcome.status, 2) << args[0];
        EXPECT_EQ(outcome.err, "artidx-diff: write error on standard output: No space left on device\n") << args[0];
    }
}

// Runs a shell command line in the folder; its standard output, or a failure.
std::string Shell(const std::filesystem::path& folder, const std::string& command)
{
    const std::string line = "cd '" + folder.string() + "' && " + command + " > git-out.txt 2>&1";
    const int status = std::system(line.c_str());
    const std::string out = Slurp(folder / "git-out.txt");
    EXPECT_EQ(status, 0) << command << ": " << out;
    return out;
}

TEST_F(CliTest, GitDiffShowsTheListingLinesOfChangedSlots)
{
    const auto repo = dir / "repo";
    std::filesystem::create_directory(repo);
    const std::string git = "HOME='" + repo.string() + "' GIT_CONFIG_NOSYSTEM=1 git -c user.name=t -c user.email=t@t";
    Shell(repo, git + " init -q .");
    Shell(repo, git + " config diff.artidx.textconv '" ARTIDX_DIFF " --list'");
    WriteFile(repo / ".gitattributes", "*.mul diff=artidx\n");
    std::filesystem::copy_file(dir / "base.mul", repo / "artidx.mul");
    Shell(repo, git + " add . && " + git + " commit -qm base");
    std::filesystem::copy_file(dir / "changed.mul", repo / "artidx.mul", std::filesystem::copy_options::overwrite_existing);
    const std::string diff = Shell(repo, git + " diff --no-color");
    for (const char* line : {"\n-Land: 0x1A(S:0x40)\n+Land: 0x1A(leer)\n", "\n-Land: 0x3FFF(S:0x40)\n",
                             "\n+Art: 0x0(S:0x120)\n", "\n-Art: 0x3FFE(S:0x40)\n+Art: 0x3FFE(leer)\n"})
        EXPECT_NE(diff.find(line), std::string::npos) << line << " in\n" << diff;
    EXPECT_EQ(diff.find("Binary files"), std::string::npos);
}

}  // namespace
}  // namespace artidx::test
