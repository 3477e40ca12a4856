#include "Fixtures.h"
#include "index/Lines.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// Runs artidx-diff with the given arguments, no standard input and both outputs caught.
Outcome RunDiff(const TempDir& dir, std::vector<std::string> args)
{
    const auto outFile = dir / "stdout.txt";
    const auto errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    return {Slurp(outFile), Slurp(errFile), WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait)};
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
        {"quiet keeps the warning", {"-q", At("short.mul"), At("absent.mul")}, {"", shortWarning, 0}},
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

}  // namespace
}  // namespace artidx::test
