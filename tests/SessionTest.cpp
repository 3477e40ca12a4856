// What the window does, once for both faces: scenarios against a face that records what it is
// told, with real files and no display.
#include "behaviour/Session.h"
#include "Fixtures.h"
#include "behaviour/Bytes.h"
#include "behaviour/Fitting.h"
#include "behaviour/WindowArguments.h"
#include "index/Loader.h"
#include "patch/Apply.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace artidx::test {
namespace {

// The stored layout's texts, which a field keeps until something fills it.
constexpr const char* StoredEdit1 = R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)";
constexpr const char* StoredEdit2 = R"(c:\_armor\artidx.mul)";

class RecordingFace final : public SessionFace {
public:
    void SetFieldText(Field field, const std::string& text) override
    {
        fields.at(static_cast<std::size_t>(field)) = text;
    }
    void ShowDataFields(bool shown) override { dataShown = shown; }
    void ShowBaseFields(bool shown) override { baseShown = shown; }
    void SetPhase(const std::string& text) override { phases.push_back(text); }
    void SetSlotTexts(const std::vector<std::string>& texts) override { slotTexts = texts; }
    void SetSummaryTexts(const std::vector<std::string>& texts) override { summaryTexts = texts; }
    void SetCaption(const std::string& text) override { caption = text; }
    void RowsChanged() override { ++rowsChanged; }
    void MarksChanged() override { ++marksChanged; }
    void ShowSelection() override
    {
        ++selectionsShown;
        if (echo)
            echo();
    }
    void ErrorBox(const std::string& message) override { errors.push_back(message); }
    void ShowComparing(bool on) override { comparing = on; }
    void Watch(const std::vector<std::filesystem::path>& files) override { watched = files; }
    bool BytesShown() const override { return bytesShown; }
    void ShowBytes(const SharedResult& result, std::size_t slot, const std::string& notes) override
    {
        bytesShown = true;
        bytes.emplace_back(result, slot);
        bytesNotes = notes;
    }
    void AskSaveFile() override { ++saveAsked; }
    void AskPatchFile(const std::filesystem::path& suggested) override
    {
        ++patchAsked;
        offered = suggested;
    }
    void AskGoTo() override { ++goToAsked; }
    void AskPairFile(const std::string& title, const std::filesystem::path& suggested) override
    {
        ++pairAsked;
        pairTitle = title;
        offered = suggested;
        if (onPair)
            onPair();
    }
    void AskPatchToOpen(const std::filesystem::path& folder) override
    {
        ++patchToOpenAsked;
        offered = folder;
    }
    bool Confirm(const std::string& question) override
    {
        questions.push_back(question);
        return answer;
    }
    // Without a save answer of its own, the answer lets the edits go or keeps them, as a yes or no.
    SaveAnswer AskToSave(const std::string& question) override
    {
        questions.push_back(question);
        return saveAnswer.value_or(answer ? SaveAnswer::Discard : SaveAnswer::Cancel);
    }
    void CloseWindow() override { ++closed; }
    void ShowText(const std::string& title, const std::string& text) override { shownTexts.emplace_back(title, text); }
    void FocusLists() override { ++listsFocused; }
    void CopyText(const std::string& text) override { copied.push_back(text); }

    std::array<std::string, 6> fields = {StoredEdit1, StoredEdit2, "", "", "", ""};
    bool dataShown = false;
    bool baseShown = false;
    std::vector<std::string> phases;
    std::vector<std::string> slotTexts;
    std::vector<std::string> summaryTexts;
    std::string caption = "Form1";
    int rowsChanged = 0;
    int marksChanged = 0;
    int patchToOpenAsked = 0;
    bool comparing = false;
    int selectionsShown = 0;
    std::vector<std::string> errors;
    std::vector<std::filesystem::path> watched;
    bool bytesShown = false;
    std::vector<std::pair<SharedResult, std::size_t>> bytes;
    int saveAsked = 0;
    int patchAsked = 0;
    int goToAsked = 0;
    int pairAsked = 0;
    std::vector<std::string> questions;
    bool answer = true;
    std::optional<SaveAnswer> saveAnswer;
    std::string bytesNotes;
    std::string pairTitle;
    std::filesystem::path offered;
    // What the user does in the dialog that asks where a new pair goes.
    std::function<void()> onPair;
    int closed = 0;
    int listsFocused = 0;
    std::vector<std::pair<std::string, std::string>> shownTexts;
    std::vector<std::string> copied;
    std::function<void()> echo;
};

// What the user put in the face's fields, handed to the session as a face hands it on.
void Typed(CompareSession& session, const RecordingFace& face)
{
    for (std::size_t field = 0; field < face.fields.size(); ++field)
        session.FieldEdited(static_cast<Field>(field), face.fields.at(field));
    if (session.Named().dataShown != face.dataShown)
        session.Do(Command::DataFields);
    if (session.Named().baseShown != face.baseShown)
        session.Do(Command::BaseFields);
}

// The slots the second side holds edited, as the history stands.
std::set<std::size_t> Taken(const CompareSession& session)
{
    return session.Side() != nullptr ? session.Side()->Edited() : std::set<std::size_t>{};
}

Picks Settled(const CompareSession& session)
{
    return session.Side() != nullptr ? session.Side()->History().Current() : Picks{};
}

// The write count tells a store left alone from one that was written with the same paths again,
// which the files alone could not show.
class RecordingStore final : public PathStore {
public:
    RememberedFiles Remembered() const override { return files; }
    void Remember(const RememberedFiles& remembered) override
    {
        files = remembered;
        ++writes;
    }
    std::string TakeFailure() override { return {}; }

    RememberedFiles files;
    int writes = 0;
};

// Calls from the compare's thread, run on the test's thread as a window's loop would.
class Queue {
public:
    // The returned function holds a pointer to this queue, so the queue must outlive whatever
    // posts through it. Posting only stores the call; it runs later, inside RunUntil.
    CompareRunner::Post Post()
    {
        return [this](std::function<void()> call) {
            const std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            ready_.notify_one();
        };
    }
    // Runs what comes until done() holds.
    bool RunUntil(const std::function<bool()>& done)
    {
        // One deadline covers the whole run, not ten seconds for each call. It limits the waits on
        // an empty queue; a call that is already there is still run after it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is looked at before each call, so the loop stops right after the call that
        // makes it true and leaves later ones queued for the next RunUntil. It is read without the
        // lock, so it should depend on state that changes on this thread.
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!ready_.wait_until(lock, end, [this] { return !calls_.empty(); }))
                return false;
            auto call = std::move(calls_.front());
            calls_.pop_front();
            // The lock must be gone before the call runs. The call may start another compare whose
            // thread posts at once, and a call that posted from this thread would lock the same
            // mutex twice.
            lock.unlock();
            call();
        }
        return true;
    }

    // Runs what has come so far, waiting for nothing.
    void RunPending()
    {
        std::unique_lock lock(mutex_);
        while (!calls_.empty()) {
            auto call = std::move(calls_.front());
            calls_.pop_front();
            lock.unlock();
            call();
            lock.lock();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
};

// Two indexes that differ at Land 0x1A (existence) and Art 0x0 (size), with data files in which
// Land 0x20's bytes differ. Swapped, the same slots differ.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        WriteTwoPairs(dir);
        Typed(session, face);
    }

    std::string At(const char* name) const { return (dir / name).string(); }
    void Fill(const char* index1, const char* index2, const char* data1 = nullptr, const char* data2 = nullptr)
    {
        face.fields = {At(index1), At(index2), data1 ? At(data1) : "", data2 ? At(data2) : ""};
        face.dataShown = data1 != nullptr;
        Typed(session, face);
    }
    void Wait()
    {
        ASSERT_TRUE(queue.RunUntil([this] { return !session.Comparing(); })) << "the compare never ended";
    }
    std::size_t Differences() const
    {
        return session.View().Result() ? session.View().Result()->comparison.Count() : 0;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // session goes while the face, the store and the queue it refers to still exist.
    TempDir dir;
    RecordingFace face;
    RecordingStore store;
    Queue queue;
    CompareSession session{face, store, queue.Post(), "/home/me"};
};

// Every command of the table, given as a key or a menu gives it, on Land 0x20 after a compare of
// the data files: what the session does, or that it leaves it to the face.
struct CommandCase {
    Command command;
    std::function<bool(const RecordingFace&, const CompareSession&)> done;
};

TEST_F(SessionTest, EveryCommandOfTheTableDoesWhatItSays)
{
    const std::vector<CommandCase> cases = {
        {Command::Next, [](auto&, auto& s) { return s.View().Selected() == std::size_t{0x4000}; }},
        {Command::Previous, [](auto&, auto& s) { return s.View().Selected() == std::size_t{0x1A}; }},
        {Command::CopyDetails,
         [](auto& f, auto&) { return f.copied.size() == 1 && f.copied[0].starts_with("Land 0x20 (slot 32)"); }},
        {Command::DifferencesOnly, [](auto&, auto& s) { return s.View().DifferencesOnly(); }},
        {Command::GoTo, [](auto& f, auto&) { return f.goToAsked == 1; }},
        {Command::SaveReport, [](auto& f, auto&) { return f.saveAsked == 1; }},
        {Command::SavePatch, [](auto& f, auto&) { return f.patchAsked == 1; }},
        {Command::DataFields, [](auto& f, auto&) { return !f.dataShown; }},
        {Command::Swap, [](auto& f, auto&) { return f.fields[0].ends_with("b.mul") && f.comparing; }},
        {Command::Compare, [](auto& f, auto&) { return f.comparing; }},
    };
    for (const CommandCase& c : cases) {
        RecordingFace face;
        Queue queue;
        CompareSession session{face, store, queue.Post(), "/home/me"};
        face.fields = {At("a.mul"), At("b.mul"), At("a.dat"), At("b.dat")};
        face.dataShown = true;
        Typed(session, face);
        session.Compare();
        ASSERT_TRUE(queue.RunUntil([&session] { return !session.Comparing(); }));
        EXPECT_FALSE(session.State(Command::Stop).shown) << "Esc is the controls' while nothing runs";
        session.SelectSlot(0x20);
        EXPECT_TRUE(session.Do(c.command));
        EXPECT_TRUE(c.done(face, session)) << static_cast<int>(c.command);
        queue.RunUntil([&session] { return !session.Comparing(); });
    }
    RecordingFace face;
    Queue queue;
    CompareSession session{face, store, queue.Post(), "/home/me"};
    for (const Command own : {Command::Copy, Command::SelectAll, Command::Browse, Command::ContextMenu}) {
        EXPECT_TRUE(InfoOf(own).faceOwn);
        EXPECT_FALSE(session.Do(own)) << "the face's own";
    }
}

TEST_F(SessionTest, TheStatesOfTheCommandsFollowTheSession)
{
    EXPECT_FALSE(session.State(Command::CopyDetails).enabled) << "no slot selected";
    EXPECT_FALSE(session.State(Command::SavePatch).enabled) << "nothing compared";
    Fill("a.mul", "b.mul", "a.dat", "b.dat");
    session.Compare();
    EXPECT_TRUE(session.State(Command::Stop).shown);
    Wait();
    EXPECT_FALSE(session.State(Command::Stop).shown);
    EXPECT_TRUE(session.State(Command::SavePatch).enabled);
    EXPECT_TRUE(session.State(Command::DataFields).checked);
    session.SelectSlot(0x20);
    EXPECT_TRUE(session.State(Command::CopyDetails).enabled);
    session.SetDifferencesOnly(true);
    EXPECT_TRUE(session.State(Command::DifferencesOnly).checked);
}

// The lists read the tables of the result they show, not a copy of each.
TEST_F(SessionTest, TheTablesAreTheResultsOwn)
{
    EXPECT_EQ(session.Table1()[0], IndexEntry{}) << "zero before the first load";
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    EXPECT_EQ(&session.Table1(), session.View().Result()->table1.get());
    EXPECT_EQ(&session.Table2(), session.View().Result()->table2.get());
    EXPECT_EQ(session.Table2()[0x1A].Position, -1);
}

struct StartCase {
    const char* name;
    std::vector<std::string> indexes;
    std::string data1;
    std::string data2;
    RememberedFiles remembered;
    std::array<std::string, 6> fields;
    bool dataShown;
    bool compares;
};

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, FillsTheFieldsFromWhatWasGivenElseFromWhatWasRemembered)
{
    const StartCase& c = GetParam();
    RecordingFace face;
    RecordingStore store;
    store.files = c.remembered;
    Queue queue;
    CompareSession session(face, store, queue.Post(), "/home/me");
    EXPECT_EQ(session.Start({c.indexes, c.data1, c.data2, {}, {}, {}}), c.compares);
    EXPECT_EQ(face.fields, c.fields);
    EXPECT_EQ(face.dataShown, c.dataShown);
}

const RememberedFiles Remembered{{"/r/1.mul", "/r/2.mul"}, {"/r/1.dat", "/r/2.dat"}, {}};

INSTANTIATE_TEST_SUITE_P(
    Session, StartTest,
    ::testing::Values(
        StartCase{"NothingGivenTakesAllRemembered",
                  {},
                  "",
                  "",
                  Remembered,
                  {"/r/1.mul", "/r/2.mul", "/r/1.dat", "/r/2.dat"},
                  true,
                  false},
        StartCase{"NothingGivenNothingRemembered", {}, "", "", {}, {StoredEdit1, StoredEdit2, "", ""}, false, false},
        StartCase{"NothingGivenIndexesOnlyRemembered",
                  {},
                  "",
                  "",
                  {{"/r/1.mul", "/r/2.mul"}, {}, {}},
                  {"/r/1.mul", "/r/2.mul", "", ""},
                  false,
                  false},
        StartCase{"TwoGivenTakeNoRememberedDataFiles",
                  {"x.mul", "y.mul"},
                  "",
                  "",
                  Remembered,
                  {"x.mul", "y.mul", "", ""},
                  false,
                  true},
        StartCase{"TwoGivenWithTheirDataFiles",
                  {"x.mul", "y.mul"},
                  "x.dat",
                  "y.dat",
                  Remembered,
                  {"x.mul", "y.mul", "x.dat", "y.dat"},
                  true,
                  true},
        StartCase{"OneGivenFillsTheFirstFieldOnly",
                  {"x.mul"},
                  "",
                  "",
                  Remembered,
                  {"x.mul", StoredEdit2, "", ""},
                  false,
                  false},
        StartCase{"MoreThanTwoGivenTakeTheFirstTwo",
                  {"x.mul", "y.mul", "z.mul", "w.mul"},
                  "",
                  "",
                  Remembered,
                  {"x.mul", "y.mul", "", ""},
                  false,
                  true}),
    [](const auto& info) { return info.param.name; });

TEST(StartNoticeTest, MoreThanTwoFilesGivenAreNamedInTheWindow)
{
    RecordingFace face;
    RecordingStore store;
    Queue queue;
    CompareSession session(face, store, queue.Post(), "/home/me");
    session.Start({{"x.mul", "y.mul", "z.mul", "w.mul"}, "", "", "", "", ""});
    EXPECT_EQ(face.phases, std::vector<std::string>{"Two files are compared at a time; left out: z.mul, w.mul"});
}

TEST_F(SessionTest, FilesGivenAtStartAreComparedButNotRemembered)
{
    store.files = {{"/mine/1.mul", "/mine/2.mul"}, {"/mine/1.dat", "/mine/2.dat"}, {}};
    ASSERT_TRUE(session.Start({{At("a.mul"), At("b.mul")}, "", "", "", "", ""}));
    session.Compare();
    Wait();
    EXPECT_EQ(Differences(), 2U) << "no data files were given, so none were compared";
    EXPECT_EQ(store.writes, 0) << "the user's own paths stay remembered";

    // The same files the other way round are still the ones given, as git difftool's are.
    session.Swap();
    Wait();
    EXPECT_EQ(store.writes, 0) << "a swap of the files given forgets nothing";
    EXPECT_EQ(store.files.data, (std::array<std::string, 2>{"/mine/1.dat", "/mine/2.dat"}));

    // Files the user names in the window are remembered again.
    face.fields[1] = At("b.mul");
    Typed(session, face);
    session.Compare();
    Wait();
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.files.indexes, (std::array{At("b.mul"), At("b.mul")}));
    EXPECT_EQ(store.files.data, (std::array<std::string, 2>{}));
}

TEST_F(SessionTest, PathsTheUserNamesAreRememberedAbsolute)
{
    Fill("a.mul", "b.mul", "a.dat", "b.dat");
    session.Compare();
    Wait();
    EXPECT_EQ(store.files.indexes, (std::array{At("a.mul"), At("b.mul")}));
    EXPECT_EQ(store.files.data, (std::array{At("a.dat"), At("b.dat")}));
}

TEST_F(SessionTest, SwapExchangesIndexesAndDataFilesTogether)
{
    for (const bool data : {false, true}) {
        SCOPED_TRACE(data ? "with data files" : "indexes only");
        // The fields are filled again in each round, since the swap of the round before left them
        // the other way round.
        Fill("a.mul", "b.mul", data ? "a.dat" : nullptr, data ? "b.dat" : nullptr);
        session.Compare();
        Wait();
        const std::size_t before = Differences();
        // The third difference is Land 0x20, whose records are equal in both indexes and whose
        // bytes differ only in the data files.
        EXPECT_EQ(before, data ? 3U : 2U);
        // Swap starts the new compare itself, so it is enough to wait for it.
        session.Swap();
        Wait();
        EXPECT_EQ(face.fields[0], At("b.mul"));
        EXPECT_EQ(face.fields[2], data ? At("b.dat") : "");
        EXPECT_EQ(face.fields[3], data ? At("a.dat") : "");
        EXPECT_EQ(Differences(), before) << "the same slots differ either way round";
        EXPECT_EQ(session.View().Result()->comparison.CountOf(DifferenceKind::Outside), 0U);
        EXPECT_EQ(face.errors, std::vector<std::string>{});
    }
}

TEST_F(SessionTest, TheCaptionFollowsTheSelectedSlotThroughEveryCommand)
{
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    EXPECT_EQ(face.caption, "Form1") << "nothing selected yet";
    session.Next();
    // The caption is the slot's size in the first file, written in decimal: the record of 0x1A in
    // a.mul has a size of 16.
    EXPECT_EQ(face.caption, "16") << "Land 0x1A in the first file";
    session.Next();
    EXPECT_EQ(face.caption, "8") << "Art 0x0 in the first file";
    session.Swap();
    Wait();
    // With b.mul now first, slot 0x4000 has the size 4 instead of 8. The selection is kept by slot
    // across the swap and only its caption is taken anew.
    EXPECT_EQ(face.caption, "4") << "the same slot, now in the other file";
    // GoTo returns nothing on success and a refusal otherwise, hence the false. The number is read
    // as hexadecimal: Land 0x20 has the size 16, whereas a decimal 20 would be slot 0x14, which is
    // empty and would give the caption 0.
    ASSERT_FALSE(session.GoTo("Land 20"));
    EXPECT_EQ(face.caption, "16");
    session.SelectRow(0);
    EXPECT_EQ(face.caption, "0") << "an empty slot";
    EXPECT_TRUE(session.GoTo("nowhere")) << "a bad entry is refused";
    EXPECT_EQ(face.caption, "0");
}

TEST_F(SessionTest, SelectionsEchoedBackByTheViewsChangeNothing)
{
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    // Both faces' lists report a selection they are shown as if the user made it, at times
    // from a row that is about to change.
    face.echo = [this] { session.SelectRow(0); };
    session.SelectReportLine(1);
    EXPECT_EQ(session.View().Selected(), 0x4000U);
    EXPECT_EQ(face.slotTexts.front(), "Difference 2 of 2 · Art 0x0: Size 0x8 → 0x4");
    session.SetDifferencesOnly(true);
    EXPECT_EQ(session.View().Selected(), 0x4000U);
    // With only differences listed, Land 0x1A is row 0 and Art 0x0 is row 1. The row number
    // changes with the filter while the selected slot stays the same.
    EXPECT_EQ(session.View().SelectedRow(), 1);
}

TEST_F(SessionTest, SavingOntoAComparedFileIsRefusedWithTheRightWords)
{
    session.SaveReport();
    EXPECT_EQ(face.phases.back(), "There is no report to save yet");
    EXPECT_EQ(face.saveAsked, 0);

    Fill("a.mul", "b.mul", "a.dat", "b.dat");
    session.Compare();
    Wait();
    session.SaveReport();
    EXPECT_EQ(face.saveAsked, 1);
    std::vector<std::pair<std::string, const char*>> cases = {{"a.mul", "index"}, {"b.dat", "data"}};
    // Windows' C++ library may make neither kind of link; where it can, both are refused too.
    std::error_code error;
    // The form with an error code is used so that a system that cannot make links shortens the
    // list of cases and does not throw. The hard link below is handled likewise.
    std::filesystem::create_symlink(dir / "b.mul", dir / "link.mul", error);
    if (!error)
        cases.emplace_back("link.mul", "index");
    std::filesystem::create_hard_link(dir / "a.dat", dir / "hard.dat", error);
    if (!error)
        cases.emplace_back("hard.dat", "data");
    // Away from Windows both links have to be made, so those two cases cannot drop out unnoticed
    // there.
    EXPECT_TRUE(OnWindows || cases.size() == 4U);
    for (const auto& [file, what] : cases) {
        SCOPED_TRACE(file);
        // The links have names that were never compared, so the refusal has to recognise the file
        // itself and not just its path.
        const auto refused = session.SaveRefusal(dir / file);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->find(std::string("one of the compared ") + what + " files"), std::string::npos) << *refused;
    }
    EXPECT_FALSE(session.SaveRefusal(dir / "report.txt"));

    const auto before = std::filesystem::file_size(dir / "b.dat");
    // The save checks for a compared file by itself, without relying on the face to have asked
    // SaveRefusal first. The unchanged size shows that the file was not emptied before the check.
    session.SaveReportAs(dir / "b.dat", ReportFormat::Text);
    ASSERT_EQ(face.errors.size(), 1U);
    EXPECT_EQ(std::filesystem::file_size(dir / "b.dat"), before);
    session.SaveReportAs(dir / "report.txt", ReportFormat::Text);
    EXPECT_EQ(face.phases.back(), "Report saved as " + At("report.txt"));
}

// A name typed without an ending gets the chosen type's; an ending of its own is kept.
TEST_F(SessionTest, AReportNamedWithoutAnEndingGetsTheChosenTypes)
{
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    // In the last two rows the name has an ending of its own. An unknown one such as .log keeps
    // the chosen type, while .json decides the format even though Text was chosen, so that file
    // begins with a brace.
    const struct {
        const char* name;
        ReportFormat chosen;
        const char* saved;
        const char* begins;
    } cases[] = {{"plain", ReportFormat::Text, "plain.txt", "Land: Difference in existance :0x1A"},
                 {"doc", ReportFormat::Json, "doc.json", "{"},
                 {"table", ReportFormat::Csv, "table.csv", "slot,"},
                 {"notes.log", ReportFormat::Text, "notes.log", "Land: "},
                 {"named.json", ReportFormat::Text, "named.json", "{"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.SaveReportAs(dir / c.name, c.chosen);
        EXPECT_EQ(face.phases.back(), "Report saved as " + At(c.saved));
        // A search backwards from position 0 can match only at the start, so a result of 0 means
        // that the file begins with the text.
        EXPECT_EQ(ReadFile(dir / c.saved).rfind(c.begins, 0), 0U);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "plain"));
    EXPECT_EQ(ReportFormatAt(1), ReportFormat::Json) << "the dialog's types counted from 0, as both faces count";
}

// The window says a failure in its own words: in English, the command line's exactly.
TEST_F(SessionTest, AFailureIsSaidInTheWindowsWordsAsTheCommandLineSaysIt)
{
    std::filesystem::create_directory(dir / "folder");
    // Without a second data file the compare is given no data paths at all, so the first case
    // fails on the index alone.
    const struct {
        const char* name;
        const char* index2;
        const char* data2;
        FileAct act;
    } cases[] = {{"missing index", "missing.mul", nullptr, FileAct::Open},
                 {"missing data file", "b.mul", "missing.dat", FileAct::Open},
                 {"a folder for a data file", "b.mul", "folder", FileAct::Use}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CompareFiles(dir / "a.mul", dir / c.index2,
                         c.data2 != nullptr ? DataPaths{dir / "a.dat", dir / c.data2} : DataPaths{});
            // Reached only when the compare returns normally. Without it a case that did not fail
            // would pass silently, since the checks sit in the handler.
            ADD_FAILURE() << "no failure";
        } catch (const CompareFailed& failed) {
            EXPECT_EQ(failed.failure().act, c.act);
            EXPECT_EQ(FailureText(failed.failure()), failed.what());
        }
    }
}

// Past the 260 characters of old Windows paths too.
TEST_F(SessionTest, SavesAReportUnderAPathLongerThan260Characters)
{
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    std::filesystem::path folder = dir.path();
    // The length is built up from folders of 32 characters each, because file systems also limit
    // the length of a single name. The folder alone gets past 260, before the file name is added.
    while (folder.native().size() < 280)
        folder /= "a folder with a rather long name";
    std::filesystem::create_directories(folder);
    session.SaveReportAs(folder / "report", ReportFormat::Text);
    EXPECT_EQ(face.errors, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(folder / "report.txt"));
}

TEST_F(SessionTest, AnOpenBytesWindowFollowsTheSelectedSlotAfterEveryCompare)
{
    Fill("a.mul", "b.mul", "a.dat", "b.dat");
    session.Compare();
    Wait();
    session.ShowBytes(0x20);
    ASSERT_EQ(face.bytes.size(), 1U);
    EXPECT_EQ(session.View().Selected(), 0x20U);
    for (const bool data : {true, false}) {
        face.dataShown = data;
        Typed(session, face);
        session.Compare();
        Wait();
        ASSERT_FALSE(face.bytes.empty());
        EXPECT_EQ(face.bytes.back().first, session.View().Result()) << "the new result, never the old";
        EXPECT_EQ(face.bytes.back().second, 0x20U);
    }
    EXPECT_EQ(face.bytes.size(), 3U);
}

TEST_F(SessionTest, OneDataFileAloneIsAnErrorAndComparesNothing)
{
    Fill("a.mul", "b.mul", "a.dat");
    face.fields[3].clear();
    Typed(session, face);
    session.Compare();
    EXPECT_FALSE(session.Comparing());
    ASSERT_EQ(face.errors.size(), 1U);
    EXPECT_NE(face.errors[0].find("Name both data files"), std::string::npos);
}

TEST_F(SessionTest, DroppedFilesFillTheFieldTheyFellOnOrBothAndCompare)
{
    // A file dropped on a field fills just that field and starts nothing, as the other fields may
    // still need theirs. Two files dropped together fill the index fields in their order and start
    // a compare at once.
    session.Dropped({At("a.mul")}, Field::Data2);
    EXPECT_EQ(face.fields[3], At("a.mul"));
    EXPECT_FALSE(session.Comparing());
    session.Dropped({At("b.mul")}, std::nullopt);
    EXPECT_EQ(face.fields[0], StoredEdit1) << "one file dropped on no field goes nowhere";
    session.Dropped({At("b.mul"), At("a.mul")}, std::nullopt);
    EXPECT_EQ(face.fields[0], At("b.mul"));
    EXPECT_EQ(face.fields[1], At("a.mul"));
    Wait();
    EXPECT_EQ(Differences(), 2U);
}

// A data file written to while it is read: the compare fails, and runs again once it is quiet.
TEST_F(SessionTest, AFileChangedWhileItIsReadIsComparedAgainOnceItIsQuiet)
{
    int calls = 0;
    CompareSession changing(
        face, store, queue.Post(), "/home/me",
        [this, &calls](const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data,
                       const CompareProgress& progress) {
            if (++calls == 1) {
                std::string bytes(48, 'a');
                bytes[30] = 'c';
                WriteFile(dir / "b.dat", bytes);
                const SharedResult read = CompareFiles(file1, file2);
                const std::string message = "The second data file changed while it was read; compare again.";
                throw CompareFailed({3, message, read->table1, read->table2, {}, 2, FileAct::Other, {}},
                                    DataFileError(message));
            }
            return CompareFiles(file1, file2, data, progress);
        });
    Fill("a.mul", "b.mul", "a.dat", "b.dat");
    Typed(changing, face);
    changing.Compare();
    ASSERT_TRUE(queue.RunUntil([&changing] { return !changing.Comparing(); }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(face.errors, std::vector<std::string>{}) << "nothing for the user to do";
    ASSERT_TRUE(changing.View().Result()) << "the files as they are on disk";
    EXPECT_EQ(changing.View().Result()->comparison.CountOf(DifferenceKind::Content), 1U);
    EXPECT_EQ(face.phases.back(), "The second data file changed on disk and was compared again");
}

TEST_F(SessionTest, AFailedCompareStillWatchesItsFilesTheFirstIncluded)
{
    Fill("a.mul", "missing.mul");
    session.Compare();
    Wait();
    ASSERT_EQ(face.errors.size(), 1U);
    // The missing file is watched along with the one that exists, since its appearance is the very
    // change that can make the compare work.
    EXPECT_EQ(face.watched,
              (std::vector<std::filesystem::path>{FullPath(dir / "a.mul"), FullPath(dir / "missing.mul")}));
    // Settling alone starts nothing: the files are as they were at the failure, and another
    // compare would only repeat the same error box.
    session.FilesSettled();
    EXPECT_FALSE(session.Comparing()) << "no change, no second failure";

    std::filesystem::copy_file(dir / "b.mul", dir / "missing.mul");
    session.FilesSettled();
    EXPECT_TRUE(session.Comparing()) << "the file is there now";
    Wait();
    EXPECT_EQ(Differences(), 2U);
    EXPECT_EQ(face.errors.size(), 1U);
}

// The summary's shorter forms, for a compare of every kind.
TEST(SummaryTest, EveryFormKeepsEveryCountAndFittingNeverDropsOne)
{
    IndexTable first{};
    first.fill({-1, 0, 0});
    IndexTable second = first;
    second[1] = {0, 4, 0};  // existence
    first[2] = {0, 4, 0};
    second[2] = {0, 8, 0};  // size
    SharedResult indexes = ResultOf(first, second);
    // The result is copied so that differences can be added by hand, without data files. The slots
    // go on upwards from the 1 and 2 that the tables give, and the total is 1 + 1 + 3 + 1 = 6.
    auto result = std::make_shared<CompareResult>(*indexes);
    result->comparison.dataCompared = true;
    for (const std::uint32_t slot : {3U, 4U, 5U})
        result->comparison.differences.push_back({slot, DifferenceKind::Content});
    result->comparison.differences.push_back({6, DifferenceKind::Outside});
    CompareView view;
    view.ShowResult(result);
    const std::vector<std::string> texts = view.SummaryTexts();
    ASSERT_GE(texts.size(), 3U);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        for (const char* count : {"6", "1", "3"})
            EXPECT_NE(text.find(count), std::string::npos);
    }
    EXPECT_EQ(texts.back(), "6: 1 existence, 1 size, 3 content, 1 outside");

    const Measure letters = [](std::string_view text) { return static_cast<int>(text.size()); };
    // The shortest form has 44 letters, so it still fits into 45 but not into 30, 10 or 0. In
    // those rooms the text has to run over rather than lose a count.
    for (const int room : {200, 60, 45, 30, 10, 0}) {
        SCOPED_TRACE(room);
        const std::string shown = FitText(texts, room, letters);
        for (const char* count : {"6", "1", "3"})
            EXPECT_NE(shown.find(count), std::string::npos) << shown;
    }
}

TEST(WindowArgumentsTest, TakesFilesDataFilesAndHelpTheWaysTheyAreGiven)
{
    // The program's own name goes in front because parsing starts after the first word, as with
    // main's arguments.
    const auto parse = [](std::vector<const char*> words) {
        words.insert(words.begin(), "artidx-compare");
        return ParseArguments(static_cast<int>(words.size()), words.data());
    };
    const Arguments both = parse({"--data1=x.dat", "a.mul", "--data2", "y.dat", "b.mul"});
    // The files are positions in the argument list, not names. Counting the program as 0, a.mul is
    // word 2 and b.mul is word 5, after --data2 and its value y.dat.
    EXPECT_EQ(both.files, (std::vector<int>{2, 5}));
    EXPECT_EQ(both.data1, "x.dat");
    EXPECT_EQ(both.data2, "y.dat");
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_EQ(parse({"/?"}).help, OnWindows) << "the Windows habit, and a file's name elsewhere";
    // After a bare -- every word is a file, even one that would otherwise ask for help.
    EXPECT_EQ(parse({"--", "/?"}).files.size(), 1U);
    EXPECT_EQ(parse({"a", "b", "c"}).files.size(), 3U) << "the window says which it left out";
    EXPECT_THROW(parse({"-platform", "offscreen"}), ArgumentError) << "no toolkit named: an unknown option";
    // The first list holds options that take a value, the second those that stand alone. So
    // offscreen is taken as the value of -platform and not as a file, and a.mul and b.mul are
    // words 5 and 6.
    const ToolkitOptions qt{{"platform", "style"}, {"reverse"}};
    std::vector<const char*> withQt = {"artidx-compare", "-platform", "offscreen", "--style=fusion",
                                       "-reverse",       "a.mul",     "b.mul"};
    EXPECT_EQ(ParseArguments(static_cast<int>(withQt.size()), withQt.data(), qt).files, (std::vector<int>{5, 6}));
    EXPECT_THROW(parse({"--data1"}), ArgumentError);
}

// Stands in for the compare with data files: it tells the indexes' result, then a data compare
// half done with the content difference at Land 0x20, and waits until it is stopped or let go.
class HalfwayCompare {
public:
    // The returned function runs on the compare's thread and uses this object's lock and flag, so
    // the object must outlive the session that is given it.
    CompareRunner::Compare Function()
    {
        return [this](const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data,
                      const CompareProgress& progress) {
            const SharedResult indexes = CompareFiles(file1, file2);
            auto told = std::make_shared<CompareResult>(*indexes);
            told->comparison.dataCompared = true;
            // An empty partial marks a data compare that has begun but has compared nothing yet,
            // so the session can show the indexes' differences without taking the result for a
            // finished one.
            told->comparison.partial = DataPartial{};
            progress.indexed(told);
            // Later results share the tables, as the real compare's do.
            auto whole = std::make_shared<CompareResult>(*told);
            // The whole data compare is done here before anything about it is told, so the
            // differences come from the files and only their telling is held back.
            const SharedResult full = CompareFiles(file1, file2, data);
            whole->comparison = full->comparison;
            whole->data1 = full->data1;
            whole->data2 = full->data2;
            whole->dataStamp1 = full->dataStamp1;
            whole->dataStamp2 = full->dataStamp2;
            auto halfway = std::make_shared<CompareResult>(*whole);
            // 16 of 32 bytes gives the 50% that the tests look for, 0x21 is the first slot not yet
            // compared for content, and false means that nobody has stopped it. The differences
            // are copied from the full compare, hence 3 in the partial summary too.
            halfway->comparison.partial = DataPartial{16, 32, 0x21, false};
            progress.partial(halfway);
            std::unique_lock lock(mutex_);
            // The stop is looked at every 10 ms, as the real compare looks between blocks: a wait on
            // the stop token itself can hang in MinGW's library.
            while (!letGo_ && !progress.stop.stop_requested())
                wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return letGo_; });
            progress.phase("Finished comparing");
            // The stop is asked about again after the wait, because the loop ends for either
            // reason. If both happened, the stop decides.
            if (!progress.stop.stop_requested())
                return SharedResult(whole);
            // A new copy is marked as stopped because the halfway result has already been handed
            // to the session, which may be reading it on the other thread.
            auto stopped = std::make_shared<CompareResult>(*halfway);
            stopped->comparison.partial->stopped = true;
            return SharedResult(stopped);
        };
    }
    // The flag stays set, so any later compare by this object runs through without pausing.
    void LetGo()
    {
        const std::lock_guard lock(mutex_);
        letGo_ = true;
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool letGo_ = false;
};

class LongCompareTest : public SessionTest {
protected:
    HalfwayCompare halfway;
    // Declared after the object that supplies its compare, so this session and its threads are
    // gone before that object's lock and flag are.
    CompareSession paced{face, store, queue.Post(), "/home/me", halfway.Function()};

    void CompareUntilHalfway()
    {
        Fill("a.mul", "b.mul", "a.dat", "b.dat");
        Typed(paced, face);
        paced.Compare();
        ASSERT_TRUE(queue.RunUntil([this] { return face.marksChanged > 0; })) << "no data compare so far";
    }
};

TEST_F(LongCompareTest, ShowsTheIndexesAtOnceThenTheDataCompareSoFarWithItsProgress)
{
    CompareUntilHalfway();
    EXPECT_TRUE(paced.Comparing());
    EXPECT_TRUE(face.comparing) << "Stop is offered";
    // The later results share the first one's tables, so the rows need no rebuilding and the list
    // keeps its place while content marks are added.
    EXPECT_EQ(face.rowsChanged, 1) << "the indexes' result, then only marks";
    EXPECT_EQ(paced.View().Result()->comparison.CountOf(DifferenceKind::Content), 1U);
    EXPECT_EQ(face.phases.back(), "Comparing Data Files: 16 bytes of 32 bytes (50%)");
    EXPECT_EQ(face.summaryTexts.front().rfind("Data compare at 50%, partial: 3 slots differ", 0), 0U)
        << face.summaryTexts.front();
    EXPECT_EQ(store.writes, 0) << "remembered once it ends";
    halfway.LetGo();
    ASSERT_TRUE(queue.RunUntil([this] { return !paced.Comparing(); }));
    EXPECT_FALSE(paced.View().Result()->comparison.partial);
    EXPECT_EQ(face.phases.back(), "Finished comparing");
    EXPECT_EQ(face.summaryTexts.front().rfind("3 slots differ", 0), 0U) << face.summaryTexts.front();
}

TEST_F(LongCompareTest, AStopKeepsWhatWasFoundMarkedPartialInTheSummaryAndTheSavedReport)
{
    CompareUntilHalfway();
    paced.SelectSlot(0x20);
    paced.Stop();
    ASSERT_TRUE(queue.RunUntil([this] { return !paced.Comparing(); })) << "the stop was not heard";
    EXPECT_FALSE(face.comparing);
    EXPECT_EQ(face.phases.back(), "Data compare stopped at 50%");
    EXPECT_EQ(face.summaryTexts.front().rfind("Data compare stopped at 50%, partial: 3 slots differ", 0), 0U)
        << face.summaryTexts.front();
    EXPECT_EQ(face.summaryTexts.back().rfind("Partial: ", 0), 0U) << "even the shortest form";
    EXPECT_EQ(paced.View().Selected(), 0x20U);
    paced.SaveReportAs(dir / "report.txt", ReportFormat::Text);
    // The lines follow slot order, so Art 0x0 comes last. It lies beyond 0x21 but stays in the
    // report, because its size was compared with the indexes; only content is unknown from there
    // on. The spelling of the words belongs to the report's text and has to match exactly.
    EXPECT_EQ(ReadFile(dir / "report.txt"),
              std::string("Land: Difference in existance :0x1A") + LineEnd + "Land: Difference in CONTENT :0x20"
                  + LineEnd + "Art: Difference in SIZE :0x0" + LineEnd
                  + "Partial report: Data compare stopped at 50%; no slot from Land 0x21 on was compared for content."
                  + LineEnd);
}

// Esc stops a compare whatever started it, and a change on disk then waits for the user.
TEST_F(LongCompareTest, AfterAStopAChangeOnDiskIsSaidAndWaitsForTheUser)
{
    CompareUntilHalfway();
    // One byte more than before, so the change shows in the size and does not depend on how finely
    // the file system keeps time.
    WriteFile(dir / "b.dat", std::string(49, 'c'));
    paced.Stop();
    ASSERT_TRUE(queue.RunUntil([this] { return !paced.Comparing(); })) << "the stop was not heard";
    EXPECT_FALSE(paced.Comparing()) << "the change did not start another compare";
    EXPECT_EQ(face.phases.back(), "The second data file changed on disk; Start Compare compares it again");
    paced.FilesSettled();
    EXPECT_FALSE(paced.Comparing()) << "nor once the files are quiet";

    // Let go first, so that the next compare runs to its end without pausing and makes the session
    // follow changes again.
    halfway.LetGo();
    paced.Compare();
    EXPECT_TRUE(paced.Comparing()) << "the user asks";
    ASSERT_TRUE(queue.RunUntil([this] { return !paced.Comparing(); }));
    std::string bytes(49, 'c');
    // This time the size stays at 49 and only the first byte differs, so the time of writing is
    // all that can give the change away. It is moved two seconds ahead in case a coarse clock gave
    // both writes the same time.
    WriteFile(dir / "b.dat", bytes.replace(0, 1, "d"));
    std::filesystem::last_write_time(dir / "b.dat",
                                     std::filesystem::last_write_time(dir / "b.dat") + std::chrono::seconds(2));
    paced.FilesSettled();
    EXPECT_TRUE(paced.Comparing()) << "once the user compared again, changes are followed again";
    ASSERT_TRUE(queue.RunUntil([this] { return !paced.Comparing(); }));
}

// The runner's threads end with it, even mid-compare, and it posts without holding a lock.
TEST(RunnerTest, JoinsEveryThreadItStartedWhenItGoes)
{
    // Both flags are atomic because the compare threads write them while the test's thread reads
    // them.
    std::atomic<int> running = 0;
    std::atomic<bool> started = false;
    const CompareRunner::Compare compare = [&](const std::filesystem::path&, const std::filesystem::path&,
                                               const DataPaths&, const CompareProgress& progress) -> SharedResult {
        ++running;
        started = true;
        progress.phase("Loading File 1");
        while (!progress.stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The thread lingers after it sees the stop. A runner that only asked its threads to stop
        // and did not join them would be gone while running was still above 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a last block still being read
        --running;
        throw ReadStopped();
    };
    {
        // The post function needs the runner's address before the runner exists, so it reads it
        // through this pointer, which is set before the first Start. Both variables are declared
        // ahead of the runner so that they outlive its threads.
        CompareRunner* self = nullptr;
        std::atomic<std::size_t> seen = 0;
        // Posting asks the runner for its thread count, which would show up a runner that still
        // held its own lock at that point. The posted calls themselves are dropped, as no loop is
        // there to run them.
        CompareRunner runner([&](const std::function<void()>&) { seen = self->Threads(); }, {}, compare);
        self = &runner;
        for (int i = 0; i < 3; ++i) {
            started = false;
            runner.Start("a", "b");
            // Waits until this compare is really running before the next Start stops it, so that
            // three threads do begin.
            while (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(seen.load(), 1U);
    }
    EXPECT_EQ(running.load(), 0) << "a compare thread outlived its runner";
}

#ifndef _WIN32
// Each new compare stops the last: however often the user asks, one thread waits on the pipe.
TEST_F(SessionTest, ComparesOfAPipeNobodyWritesNeverPileUp)
{
    // Opening a pipe to read blocks until somebody opens it to write, so a compare of it cannot
    // end by itself. Only a stop gets it out.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    Fill("pipe", "b.mul");
    for (int i = 0; i < 4; ++i)
        session.Compare();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The three compares that were overtaken get up to two seconds to notice their stop and leave.
    // The check after the loop then expects exactly one, the newest, still waiting.
    while (session.Runner().Threads() > 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(session.Runner().Threads(), 1U);
    session.Stop();
    EXPECT_TRUE(session.Runner().WaitForThreads(std::chrono::milliseconds(100))) << "a stop ends the wait";
    ASSERT_TRUE(queue.RunUntil([this] { return !session.Comparing(); }));
    EXPECT_EQ(face.phases.back(), "Compare stopped");
}
#endif

TEST_F(SessionTest, SavesAPatchOnlyOfADataCompareThatEnded)
{
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    // The index compare has ended, but a patch needs the data files' bytes, so the session says
    // what is missing and does not open the dialog.
    session.SavePatch();
    EXPECT_EQ(face.patchAsked, 0);
    EXPECT_EQ(face.phases.back(), "Name the data files (Ctrl+Shift+D) and compare them to the end to save a patch");

    Fill("a.mul", "b.mul", "a.dat", "b.dat");
    session.Compare();
    Wait();
    session.SavePatch();
    EXPECT_EQ(face.patchAsked, 1);
    session.SavePatchAs(dir / "change.aip");
    // The 3 slots are the same three that a compare with data files finds: 0x1A, 0x20 and 0x4000.
    EXPECT_EQ(face.phases.back(), "Patch saved as " + (dir / "change.aip").string() + ": 3 slots");
    session.SavePatchAs(dir / "a.dat");
    ASSERT_EQ(face.errors.size(), 1U) << "never over a compared file";
    EXPECT_EQ(ReadFile(dir / "a.dat"), std::string(48, 'a'));
}

// Differences at Land 0x1A (existence), Land 0x20 (content) and Art 0x0 (size), the data files
// compared: the base of every scenario of taking slots across.
class TakingTest : public SessionTest {
protected:
    TakingTest()
    {
        Fill("a.mul", "b.mul", "a.dat", "b.dat");
        session.Compare();
        Wait();
    }
    std::vector<std::size_t> Kinds(const std::filesystem::path& index1, const std::filesystem::path& index2,
                                   const std::filesystem::path& data1, const std::filesystem::path& data2) const
    {
        std::vector<std::size_t> slots;
        const SharedResult result = CompareFiles(index1, index2, {data1, data2});
        for (const SlotDifference& d : result->comparison.differences)
            slots.push_back(d.slot);
        return slots;
    }
};

TEST_F(TakingTest, ASlotTakenAcrossThenSavedMakesANewPairWithTheFirstsSlot)
{
    session.SelectSlot(0x20);
    session.TakeAcross();
    EXPECT_EQ(Differences(), 2U) << "the report is of the files as edited";
    EXPECT_EQ(std::string(session.View().RowText(2, 0x20)).substr(0, 19), "Land: 0x20(S:0x10) ");
    EXPECT_TRUE(std::string(session.View().RowText(2, 0x20)).ends_with("\u2190")) << "marked as taken";
    EXPECT_FALSE(std::string(session.View().RowText(1, 0x20)).ends_with("\u2190"));
    EXPECT_NE(face.summaryTexts.front().find("1 slot taken across"), std::string::npos) << face.summaryTexts.front();
    EXPECT_EQ(face.caption, "16 (1 slot edited)") << "the title bar counts the edits";
    ASSERT_TRUE(session.UnsavedEdits());

    session.SaveSecondSide();
    EXPECT_EQ(face.pairAsked, 1);
    session.SaveSecondSideAs(dir / "new-artidx.mul");
    EXPECT_EQ(face.errors, std::vector<std::string>{});
    EXPECT_EQ(face.phases.back(),
              "Second side saved as " + (dir / "new-artidx.mul").string() + " and " + (dir / "new-art.mul").string());
    EXPECT_EQ(Kinds(dir / "b.mul", dir / "new-artidx.mul", dir / "b.dat", dir / "new-art.mul"),
              std::vector<std::size_t>{0x20})
        << "the second pair but the slot taken";
    EXPECT_EQ(Kinds(dir / "a.mul", dir / "new-artidx.mul", dir / "a.dat", dir / "new-art.mul"),
              (std::vector<std::size_t>{0x1A, 0x4000}))
        << "the first's slot exactly";
    EXPECT_LE(std::filesystem::file_size(dir / "new-art.mul"), std::filesystem::file_size(dir / "b.dat") + 16)
        << "no growth beyond the taken contents";
    EXPECT_FALSE(session.UnsavedEdits()) << "saved: closing asks nothing";
    EXPECT_TRUE(session.MayClose());
    EXPECT_EQ(face.questions, std::vector<std::string>{});
}

TEST_F(TakingTest, TakeSaveTakeUndoIsSavedAndTheSecondSideIsThePairWritten)
{
    session.SelectSlot(0x20);
    session.TakeAcross();
    EXPECT_EQ(face.caption, "16 (1 slot edited)");
    session.SaveSecondSide();
    EXPECT_EQ(face.pairTitle, "Save Second Side As");
    EXPECT_EQ(face.offered, dir / "b-merged-artidx.mul") << "a name of its own, in the second file's folder";
    session.SaveSecondSideAs(dir / "new-artidx.mul");
    EXPECT_EQ(face.fields[1], At("new-artidx.mul")) << "the second side is the pair written";
    EXPECT_EQ(face.fields[3], At("new-art.mul"));
    EXPECT_EQ(face.caption, "16") << "nothing edited since the save";

    session.SelectSlot(0x4000);
    session.TakeAcross();
    EXPECT_EQ(face.caption, "8 (1 slot edited)");
    session.Undo();
    EXPECT_FALSE(session.UnsavedEdits());
    EXPECT_TRUE(session.MayClose());
    EXPECT_EQ(face.questions, std::vector<std::string>{}) << "back at the save: closing asks nothing";

    // Undo past the save asks first, as the pair on disk stays as it was written.
    face.answer = false;
    session.Undo();
    ASSERT_EQ(face.questions.size(), 1U);
    EXPECT_NE(face.questions.back().find("Undo past the save? " + At("new-artidx.mul")), std::string::npos);
    EXPECT_EQ(Taken(session), std::set<std::size_t>{0x20}) << "the user kept it";
    face.answer = true;
    session.Undo();
    EXPECT_TRUE(Taken(session).empty());
    EXPECT_TRUE(session.UnsavedEdits()) << "no longer the pair written";
}

TEST_F(TakingTest, SaveInTheQuestionSavesFirstAndThenDoesWhatWasAsked)
{
    session.SelectSlot(0x20);
    session.TakeAcross();
    face.saveAnswer = SaveAnswer::Cancel;
    EXPECT_FALSE(session.MayClose());
    EXPECT_EQ(face.questions.back(), "1 slot taken across is not saved. Save them before the window closes?");
    EXPECT_EQ(face.closed, 0);

    // Save, then a dialog closed without a name: nothing saved, nothing closed, nothing pending.
    face.saveAnswer = SaveAnswer::Save;
    EXPECT_FALSE(session.MayClose());
    EXPECT_EQ(face.pairAsked, 1);
    session.SaveCancelled();
    session.SaveSecondSideAs(dir / "later-artidx.mul");
    EXPECT_EQ(face.closed, 0) << "a later save closes nothing";
    EXPECT_FALSE(session.UnsavedEdits());

    session.SelectSlot(0x4000);
    session.TakeAcross();
    face.onPair = [this] { session.SaveSecondSideAs(dir / "new-artidx.mul"); };
    EXPECT_FALSE(session.MayClose());
    EXPECT_EQ(face.closed, 1) << "saved, then closed";
    EXPECT_TRUE(std::filesystem::exists(dir / "new-artidx.mul"));

    session.SelectSlot(0x1A);
    session.TakeAcross();
    face.onPair = [this] { session.SaveSecondSideAs(dir / "third-artidx.mul"); };
    session.Compare();
    EXPECT_TRUE(session.Comparing()) << "saved, then compared: the pair written against the first";
    Wait();
    EXPECT_EQ(session.View().Result()->path2, dir / "third-artidx.mul");
    EXPECT_EQ(Differences(), 0U);
}

TEST_F(TakingTest, ASaveAfterAChangeOnDiskIsRefusedNamingTheFile)
{
    session.SelectSlot(0x20);
    session.TakeAcross();
    WriteFile(dir / "b.dat", std::string(48, 'z'));
    session.FilesSettled();
    EXPECT_FALSE(session.Comparing());
    session.SaveSecondSideAs(dir / "new-artidx.mul");
    ASSERT_EQ(face.errors.size(), 1U);
    EXPECT_EQ(face.errors.back(),
              "Nothing was written: " + At("b.dat")
                  + " changed on disk since it was compared. Compare again to see it as it is now.");
    EXPECT_FALSE(std::filesystem::exists(dir / "new-artidx.mul"));
    EXPECT_TRUE(session.UnsavedEdits());
}

TEST_F(TakingTest, TakingAllOfAKindSaysHowManyAndAsksBeforeTheSecondFilesOwnSlotsGo)
{
    session.SelectSlot(0x20);
    face.answer = false;
    session.TakeAllOfKind();
    EXPECT_EQ(face.questions.back(), "Take 1 slot of this kind across? It replaces a slot of the second file's own.");
    EXPECT_TRUE(Taken(session).empty()) << "the user said no";
    face.answer = true;
    session.TakeAllOfKind();
    EXPECT_EQ(Taken(session), std::set<std::size_t>{0x20});
    EXPECT_EQ(face.phases.back(), "1 slot taken across");

    // Land 0x1A is absent from the second file: nothing of its own goes, so nothing is asked.
    const std::size_t asked = face.questions.size();
    session.SelectSlot(0x1A);
    session.TakeAllOfKind();
    EXPECT_EQ(face.questions.size(), asked);
    EXPECT_EQ(Taken(session), (std::set<std::size_t>{0x1A, 0x20}));
}

TEST_F(TakingTest, WithDifferencesOnlyATakenRowStaysListedUntilTheSelectionMoves)
{
    session.SetDifferencesOnly(true);
    session.SelectSlot(0x20);
    EXPECT_EQ(session.View().RowCount(1), 3);
    session.TakeAcross();
    EXPECT_EQ(session.View().RowCount(1), 3) << "the taken row stays";
    EXPECT_EQ(session.View().Selected(), std::size_t{0x20}) << "the selection stays on it";
    EXPECT_TRUE(std::string(session.View().RowText(2, 1)).ends_with("\u2190"));
    EXPECT_EQ(Differences(), 2U);
    session.TakeAcross();
    EXPECT_EQ(Taken(session), std::set<std::size_t>{0x20}) << "a second Alt+Right takes nothing else";

    const int rows = face.rowsChanged;
    session.Next();
    EXPECT_EQ(session.View().Selected(), std::size_t{0x4000});
    EXPECT_EQ(session.View().RowCount(1), 2) << "gone once the selection moved on";
    EXPECT_GT(face.rowsChanged, rows);
    EXPECT_EQ(session.View().SelectedRow(), 1);
}

TEST_F(TakingTest, ANoticeGivesWayWhenTheNextCommandSucceeds)
{
    session.Undo();
    EXPECT_EQ(face.phases.back(), "Nothing to undo: the second side is as it is on disk");
    session.SelectSlot(0x20);
    session.TakeAcross();
    EXPECT_EQ(face.phases.back(), "Finished comparing") << "the refusal is taken back";
    session.Next();
    EXPECT_GT(face.listsFocused, 0) << "a step gives the lists the keys";
}

TEST_F(TakingTest, UndoAndRedoStepBackToTheFilesOnDisk)
{
    const std::string report = ReportText(*session.View().Result());
    session.SelectSlot(0x20);
    session.TakeAcross();
    session.SelectSlot(0x1A);
    session.TakeAllOfKind();
    EXPECT_EQ(Taken(session), (std::set<std::size_t>{0x1A, 0x20}));
    EXPECT_EQ(Differences(), 1U);
    EXPECT_TRUE(session.State(Command::Undo).enabled);
    EXPECT_FALSE(session.State(Command::Redo).enabled);

    session.Undo();
    EXPECT_EQ(Taken(session), std::set<std::size_t>{0x20});
    session.Undo();
    EXPECT_TRUE(Taken(session).empty());
    EXPECT_EQ(ReportText(*session.View().Result()), report) << "the files on disk again";
    EXPECT_EQ(face.caption, "16") << "no edits left to count";
    EXPECT_FALSE(std::string(session.View().RowText(2, 0x20)).ends_with("\u2190"));
    session.Undo();
    EXPECT_EQ(face.phases.back(), "Nothing to undo: the second side is as it is on disk");

    session.Redo();
    EXPECT_EQ(Taken(session), std::set<std::size_t>{0x20});
    EXPECT_TRUE(session.State(Command::Redo).enabled);
    session.Redo();
    EXPECT_EQ(Differences(), 1U);
}

TEST_F(TakingTest, SeveralRowsSelectedAreTakenAcrossAsOneStepTheDifferingOnes)
{
    session.SelectRows(0x1A, 0x4000, 0x4000);
    EXPECT_EQ(session.View().SelectedRows(), (std::pair{0x1A, 0x4000}));
    EXPECT_EQ(session.View().Selected(), std::size_t{0x4000}) << "the end the user moved";
    session.TakeAcross();
    EXPECT_EQ(Taken(session), (std::set<std::size_t>{0x1A, 0x20, 0x4000}));
    EXPECT_EQ(Differences(), 0U);
    session.Undo();
    EXPECT_TRUE(Taken(session).empty()) << "one step";

    session.SelectRows(0x1A, 0x4000, 0x4000);
    session.MenuOn(0x20);
    EXPECT_EQ(session.View().SelectedRows(), (std::pair{0x1A, 0x4000})) << "a menu on a selected row keeps them";
    session.MenuOn(0x4001);
    EXPECT_EQ(session.View().SelectedSlots(), std::vector<std::size_t>{0x4001});

    session.SetDifferencesOnly(true);
    session.SelectRows(0, 1, 0);
    EXPECT_EQ(session.View().SelectedSlots(), (std::vector<std::size_t>{0x1A, 0x20}));
    session.Next();
    EXPECT_EQ(session.View().SelectedSlots(), std::vector<std::size_t>{0x20}) << "a step selects one row again";
}

TEST_F(TakingTest, RowsSelectedApartAreTakenAcrossAloneAndAMenuOnOneKeepsThem)
{
    session.SelectRowList({0x1A, 0x4000}, 0x4000);
    EXPECT_EQ(session.View().SelectedSlots(), (std::vector<std::size_t>{0x1A, 0x4000}));
    EXPECT_EQ(session.View().SelectedRowList(), (std::vector<int>{0x1A, 0x4000}));
    session.MenuOn(0x1A);
    EXPECT_EQ(session.View().SelectedSlots().size(), 2U) << "a menu on a selected row keeps them";
    session.TakeAcross();
    EXPECT_EQ(Taken(session), (std::set<std::size_t>{0x1A, 0x4000})) << "Land 0x20 between them stays";
    session.SelectRowList({0x20, 0x21, 0x22}, 0x20);
    EXPECT_EQ(session.View().SelectedRows(), (std::pair{0x20, 0x22})) << "rows together are a run";
}

TEST_F(TakingTest, ASavedPatchOfTheEditsCarriesThoseSlotsOnly)
{
    session.SelectSlot(0x4000);
    session.TakeAcross();
    session.SavePatchAs(dir / "edits.aip");
    EXPECT_EQ(face.phases.back(), "Patch saved as " + (dir / "edits.aip").string() + ": 1 slot");
    EXPECT_FALSE(session.UnsavedEdits());
}

TEST_F(SessionTest, TakingAcrossIsRefusedWithoutTheDataFilesAndSaysWhy)
{
    Fill("a.mul", "b.mul");
    session.Compare();
    Wait();
    session.SelectSlot(0x1A);
    EXPECT_FALSE(session.State(Command::TakeAcross).enabled);
    session.TakeAcross();
    EXPECT_TRUE(Taken(session).empty());
    EXPECT_EQ(face.phases.back(), "Name the data files (Ctrl+Shift+D) and compare them to the end to take slots "
                                  "across: a record alone would point into the other data file");
    EXPECT_EQ(Differences(), 2U);
}

TEST_F(TakingTest, TheEditedSideIsNeverSavedOverAnInput)
{
    session.SelectSlot(0x20);
    session.TakeAcross();
    const std::string before = ReadFile(dir / "b.mul") + ReadFile(dir / "b.dat") + ReadFile(dir / "a.dat");
    std::vector<std::filesystem::path> outputs = {dir / "a.mul", dir / "b.mul", dir / "bidx.dat"};
#ifndef _WIN32
    std::filesystem::create_symlink(dir / "b.mul", dir / "link.mul");
    outputs.push_back(dir / "link.mul");
#endif
    for (const auto& output : outputs) {
        session.SaveSecondSideAs(output);
        EXPECT_EQ(face.errors.size(), static_cast<std::size_t>(&output - outputs.data() + 1)) << output;
    }
    EXPECT_EQ(ReadFile(dir / "b.mul") + ReadFile(dir / "b.dat") + ReadFile(dir / "a.dat"), before);
    EXPECT_TRUE(session.UnsavedEdits()) << "nothing was saved";
}

TEST_F(TakingTest, AChangeOnDiskKeepsTheEditsAndSaysWhichFileChanged)
{
    session.SelectSlot(0x20);
    session.TakeAcross();
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x20] = {16, 16, 7};
    WriteIndex(dir / "b.mul", records);
    session.FilesSettled();
    EXPECT_FALSE(session.Comparing()) << "no compare while slots are taken across";
    EXPECT_EQ(Taken(session), std::set<std::size_t>{0x20});
    EXPECT_NE(face.phases.back().find("second file changed"), std::string::npos) << face.phases.back();
    face.answer = false;
    session.Compare();
    EXPECT_FALSE(session.Comparing()) << "the user kept the edits";
    EXPECT_EQ(face.questions.back(), "1 slot taken across is not saved. Save them before comparing again?");
    session.Swap();
    EXPECT_EQ(face.fields[0], At("a.mul")) << "nothing swapped either";
    EXPECT_FALSE(session.MayClose());
    EXPECT_EQ(face.questions.back(), "1 slot taken across is not saved. Save them before the window closes?");
    face.answer = true;
    session.Compare();
    Wait();
    EXPECT_TRUE(Taken(session).empty()) << "a compare the user asks for shows the files on disk";
    EXPECT_TRUE(session.MayClose());
}

// A friend's patch from a.mul to t.mul, which is b.mul with Land 0x30 added, opened against the
// user's own pair: mine.mul is a.mul with Land 0x20 drawn anew and Land 0x30 added otherwise (two
// conflicts), and Art 0x0 as the patch leaves it already; Land 0x1A the patch takes away as it
// expects. The patch stores Land 0x20's bytes as a change from a.dat's, which mine lacks.
class ReviewTest : public SessionTest {
protected:
    ReviewTest()
    {
        auto records = Records(SlotCount, {-1, 0, 0});
        records[0x20] = {16, 16, 0};
        records[0x30] = {48, 8, 0};
        records[0x4000] = {32, 4, 0};
        WriteIndex(dir / "t.mul", records);
        // Land 0x20 recoloured: its new bytes are its old ones mapped, which only its old bytes give.
        std::string target = ReadFile(dir / "b.dat") + std::string(8, 'x');
        target.replace(16, 16, std::string(16, 'b'));
        WriteFile(dir / "t.dat", target);
        const SharedResult change = CompareFiles(dir / "a.mul", dir / "t.mul", {dir / "a.dat", dir / "t.dat"});
        CreatePatch({dir / "a.mul", dir / "t.mul", dir / "a.dat", dir / "t.dat", change->table1.get(),
                     change->table2.get(), &change->comparison},
                    dir / "fix.aip", false, "test");
        records[0x1A] = {0, 16, 0};
        records[0x40] = {40, 8, 0};  // a slot the patch leaves alone
        WriteIndex(dir / "mine.mul", records);
        std::string data(48, 'a');
        data[24] = 'c';
        WriteFile(dir / "mine.dat", data + std::string(8, 'y'));
        Fill("mine.mul", "b.mul", "mine.dat");
    }
    void Open()
    {
        session.OpenPatch(dir / "fix.aip");
        Wait();
        ASSERT_TRUE(session.Reviewing()) << (face.errors.empty() ? "" : face.errors.back());
    }
    std::vector<SlotDifference> Kinds() const { return session.View().Result()->comparison.differences; }
    std::vector<std::size_t> Slots(const char* index1, const char* index2, const char* data1, const char* data2) const
    {
        std::vector<std::size_t> slots;
        const SharedResult result = CompareFiles(dir / index1, dir / index2, {dir / data1, dir / data2});
        for (const SlotDifference& d : result->comparison.differences)
            slots.push_back(d.slot);
        return slots;
    }
    static std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

// A record past the end of the user's data file has no bytes to keep: the review and the apply go
// on as for any pair, and the slot stays past the new end.
TEST_F(ReviewTest, APairWithARecordPastItsDataFilesEndIsReviewedAndApplied)
{
    auto records = ReadIndex(dir / "mine.mul").table;
    auto table = *records;
    table[0x50] = {56, 4, 0};  // just past mine.dat's end
    std::vector<IndexEntry> entries(table.begin(), table.end());
    WriteIndex(dir / "mine.mul", entries);
    Open();
    EXPECT_EQ(face.errors, std::vector<std::string>{});
    session.SelectSlot(0x30);
    session.Do(Command::TakePatchSlot);
    face.answer = true;
    session.SaveSecondSideAs(dir / "new-artidx.mul");
    ASSERT_EQ(face.errors, std::vector<std::string>{});
    const auto written = ReadIndex(dir / "new-artidx.mul").table;
    EXPECT_GE((*written)[0x50].Position, static_cast<std::int32_t>(std::filesystem::file_size(dir / "new-art.mul")))
        << "still past the end";
    EXPECT_EQ((*written)[0x50].Size, 4);
}

TEST_F(ReviewTest, AnOpenedPatchShowsWhatItWouldDoWithItsConflictsMarked)
{
    Open();
    EXPECT_EQ(face.fields[1], At("fix.aip")) << "the patch stands in the second field";
    EXPECT_EQ(Kinds(), (std::vector<SlotDifference>{{0x1A, DifferenceKind::Existence},
                                                    {0x20, DifferenceKind::Conflict},
                                                    {0x30, DifferenceKind::Conflict},
                                                    {0x4000, DifferenceKind::Already}}));
    const Comparison& comparison = session.View().Result()->comparison;
    EXPECT_EQ(std::string(ReportLineAt(comparison, 1)), "Land: Conflict :0x20");
    EXPECT_EQ(std::string(ReportLineAt(comparison, 3)), "Art: Already as the patch leaves it :0x0");
    EXPECT_TRUE(IsAbsent(session.Table2()[0x1A])) << "the second side is what the patch makes";
    EXPECT_TRUE(std::string(session.View().RowText(2, 0x30)).ends_with(" ?")) << "not settled yet";
    const std::string details = session.View().Details(0x30);
    for (const char* line : {"Conflict: the slot is neither", "The patch expects: absent", "The patch leaves: Position",
                             "Found: Position 0x30, Size 0x8 (8), Extra 0x0, bytes ", "Not settled yet"})
        EXPECT_NE(details.find(line), std::string::npos) << line << " in " << details;
    EXPECT_NE(face.summaryTexts.front().find("2 in conflict with the patch"), std::string::npos)
        << face.summaryTexts.front();
    EXPECT_FALSE(session.State(Command::TakeAcross).enabled) << "a review takes nothing across";
    EXPECT_FALSE(session.State(Command::SavePatch).enabled);

    // The bytes window shows the user's bytes beside the patch's, and says what the patch expects.
    session.ShowBytes(0x30);
    ASSERT_EQ(face.bytes.size(), 1U);
    SlotBytes bytes;
    EXPECT_EQ(bytes.SetSlot(*face.bytes.back().first, 0x30), "");
    EXPECT_EQ(bytes.Read(0, 0, 8), Bytes(std::string(8, 'y')));
    EXPECT_EQ(bytes.Read(1, 0, 8), Bytes(std::string(8, 'x')));
    EXPECT_NE(BytesSummary(*face.bytes.back().first, 0x30, face.bytesNotes).find("The patch expects"),
              std::string::npos);
    session.ShowBytes(0x40);
    EXPECT_EQ(bytes.SetSlot(*face.bytes.back().first, 0x40), "");
    EXPECT_EQ(bytes.Read(0, 0, 8), Bytes(std::string(8, 'a')));
    EXPECT_EQ(bytes.Read(1, 0, 8), Bytes(std::string(8, 'a'))) << "a slot the patch leaves alone is the pair's own";
}

TEST_F(ReviewTest, SettlingIsUndoneAndRedoneAStepAtATime)
{
    Open();
    session.SelectSlot(0x30);
    session.Do(Command::TakePatchSlot);
    session.Do(Command::KeepOwnSlot);
    session.SelectSlot(0x20);
    session.Do(Command::KeepOwnSlot);
    EXPECT_EQ(Settled(session).size(), 2U);
    session.Undo();
    EXPECT_EQ(Settled(session), (Picks{{0x30, Pick::Kept}}));
    session.Undo();
    EXPECT_EQ(Settled(session), (Picks{{0x30, Pick::Taken}}));
    EXPECT_TRUE(std::string(session.View().RowText(2, 0x30)).ends_with("\u2190"));
    session.Undo();
    EXPECT_TRUE(Settled(session).empty());
    EXPECT_FALSE(session.UnsavedEdits()) << "back to nothing settled, closing asks nothing";
    EXPECT_FALSE(session.State(Command::Undo).enabled);
    session.Undo();
    EXPECT_EQ(face.phases.back(), "Nothing to undo: no conflict is settled");
    session.Redo();
    session.Redo();
    EXPECT_EQ(Settled(session), (Picks{{0x30, Pick::Kept}}));
    EXPECT_TRUE(session.State(Command::Redo).enabled);
}

TEST_F(ReviewTest, EveryConflictSelectedIsSettledAtOnce)
{
    Open();
    session.SetDifferencesOnly(true);
    session.SelectRows(0, 3, 3);
    session.Do(Command::KeepOwnSlot);
    EXPECT_EQ(Settled(session), (Picks{{0x20, Pick::Kept}, {0x30, Pick::Kept}}));
    session.Do(Command::TakePatchSlot);
    EXPECT_EQ(Settled(session), (Picks{{0x20, Pick::Kept}, {0x30, Pick::Taken}}))
        << "the conflict whose bytes the patch cannot give keeps the user's";
}

TEST_F(ReviewTest, AConflictWhoseBytesThePatchCarriesAsAChangeCanOnlyBeKept)
{
    Open();
    session.SelectSlot(0x20);
    EXPECT_FALSE(session.State(Command::TakePatchSlot).enabled);
    EXPECT_TRUE(session.State(Command::KeepOwnSlot).enabled);
    session.Do(Command::TakePatchSlot);
    EXPECT_TRUE(Settled(session).empty());
    EXPECT_NE(face.phases.back().find("cannot be taken here"), std::string::npos) << face.phases.back();
    EXPECT_NE(face.phases.back().find("Name that pair (Ctrl+Shift+B)"), std::string::npos) << "and how to mend it";
    const std::string details = session.View().Details(0x20);
    EXPECT_NE(details.find("name the pair it was made from (Ctrl+Shift+B)"), std::string::npos) << details;
    EXPECT_EQ(details.find("take the patch's slot"), std::string::npos) << "never offers what cannot be done";
}

TEST_F(ReviewTest, EachChoiceForAConflictIsWhatTheAppliedPairHolds)
{
    struct Case {
        std::optional<Pick> choice;
        const char* mark;
        std::vector<std::size_t> againstMine;
    };
    const std::vector<Case> cases = {
        {Pick::Kept, " =", {0x1A}},
        {Pick::Taken, " \u2190", {0x1A, 0x30}},
        {std::nullopt, " ?", {0x1A}},  // left open: the user's own, once agreed
    };
    for (const Case& c : cases) {
        Open();
        session.SelectSlot(0x20);
        session.Do(Command::KeepOwnSlot);
        session.SelectSlot(0x30);
        if (c.choice)
            session.Do(*c.choice == Pick::Taken ? Command::TakePatchSlot : Command::KeepOwnSlot);
        EXPECT_TRUE(std::string(session.View().RowText(2, 0x30)).ends_with(c.mark));
        const std::size_t asked = face.questions.size();
        session.ApplyReviewed();
        EXPECT_EQ(face.questions.size(), asked + (c.choice ? 0 : 1)) << "an open conflict asks first";
        session.SaveSecondSideAs(dir / "new-artidx.mul");
        ASSERT_EQ(face.errors, std::vector<std::string>{});
        EXPECT_EQ(Slots("mine.mul", "new-artidx.mul", "mine.dat", "new-art.mul"), c.againstMine);
        if (c.choice == Pick::Taken) {
            EXPECT_EQ(Slots("t.mul", "new-artidx.mul", "t.dat", "new-art.mul"), (std::vector<std::size_t>{0x20, 0x40}))
                << "the patch's result but the slot kept and the user's own";
        }
        EXPECT_FALSE(session.UnsavedEdits());
        std::filesystem::remove(dir / "new-artidx.mul");
        std::filesystem::remove(dir / "new-art.mul");
    }
    face.answer = false;
    Open();
    session.ApplyReviewed();
    EXPECT_EQ(face.pairAsked, 3) << "the user who says no is not asked where";
}

TEST_F(ReviewTest, ApplyingWritesNothingOverAnInputOrAfterAChangeOnDisk)
{
    Open();
    session.SelectSlot(0x30);
    session.Do(Command::TakePatchSlot);
    const std::string before = ReadFile(dir / "mine.mul") + ReadFile(dir / "mine.dat") + ReadFile(dir / "fix.aip");
    for (const char* output : {"mine.mul", "fix.aip", "mineidx.dat"}) {
        const std::size_t errors = face.errors.size();
        session.SaveSecondSideAs(dir / output);
        EXPECT_EQ(face.errors.size(), errors + 1) << output;
    }
    EXPECT_EQ(ReadFile(dir / "mine.mul") + ReadFile(dir / "mine.dat") + ReadFile(dir / "fix.aip"), before);

    WriteFile(dir / "mine.dat", std::string(56, 'd'));
    session.FilesSettled();
    EXPECT_FALSE(session.Comparing()) << "the settled conflict stays: " << face.phases.back();
    EXPECT_EQ(Settled(session).size(), 1U);
    session.SaveSecondSideAs(dir / "new-artidx.mul");
    EXPECT_NE(face.errors.back().find("mine.dat changed on disk since it was compared"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "new-artidx.mul"));
    EXPECT_TRUE(session.UnsavedEdits());
    face.answer = false;
    EXPECT_FALSE(session.MayClose());
    EXPECT_EQ(face.questions.back(), "1 settled conflict is not applied. Save them before the window closes?");
}

TEST_F(ReviewTest, WithoutTheDataFileTheRecordsAloneAreReviewedAndNothingApplies)
{
    face.dataShown = false;
    Typed(session, face);
    Open();
    EXPECT_EQ(Kinds(), (std::vector<SlotDifference>{{0x1A, DifferenceKind::Existence},
                                                    {0x20, DifferenceKind::Content},
                                                    {0x30, DifferenceKind::Already},
                                                    {0x4000, DifferenceKind::Already}}))
        << "pictures drawn anew at their size are no conflicts a record shows";
    EXPECT_FALSE(session.State(Command::ApplyReviewed).enabled);
    session.ApplyReviewed();
    EXPECT_NE(face.phases.back().find("Name your data file (Ctrl+Shift+D)"), std::string::npos);
    EXPECT_EQ(face.pairAsked, 0);
}

TEST_F(ReviewTest, APatchComesDroppedOrGivenAtStartAndHasNoOtherWayRound)
{
    face.fields[1].clear();
    Typed(session, face);
    session.Dropped({At("fix.aip")}, Field::Index1);
    Wait();
    EXPECT_TRUE(session.Reviewing()) << "a dropped patch is reviewed against the first index";
    EXPECT_EQ(face.fields[0], At("mine.mul"));
    session.Swap();
    EXPECT_EQ(face.fields[0], At("mine.mul"));
    EXPECT_NE(face.phases.back().find("no other way round"), std::string::npos);

    RecordingFace started;
    Queue queue;
    CompareSession fresh{started, store, queue.Post(), "/home/me"};
    ASSERT_TRUE(fresh.Start({{At("mine.mul")}, At("mine.dat"), "", At("fix.aip"), "", ""}));
    fresh.Compare();
    ASSERT_TRUE(queue.RunUntil([&fresh] { return !fresh.Comparing(); }));
    EXPECT_TRUE(fresh.Reviewing());
    EXPECT_EQ(fresh.View().Result()->comparison.CountOf(DifferenceKind::Conflict), 2U);
    RecordingFace handed;
    CompareSession desktop{handed, store, queue.Post(), "/home/me"};
    ASSERT_TRUE(desktop.Start({{At("fix.aip"), At("mine.mul")}, "", "", "", "", ""}));
    EXPECT_EQ(handed.fields[0], At("mine.mul")) << "the patch is the second side, in whatever order it came";
    EXPECT_EQ(handed.fields[1], At("fix.aip"));

    const char* arguments[] = {"artidx-compare", "--patch=fix.aip", "--data1", "mine.dat", "mine.mul"};
    EXPECT_EQ(ParseArguments(5, arguments).patch, "fix.aip");
    const char* two[] = {"artidx-compare", "--patch=fix.aip", "a.mul", "b.mul"};
    EXPECT_THROW(ParseArguments(4, two), ArgumentError);
}

// A patch double-clicked comes alone: it is reviewed against the pair remembered, or the user is
// told what it needs.
TEST_F(ReviewTest, APatchHandedOverAloneIsReviewedAgainstThePairRemembered)
{
    Queue queue;
    store.files = {{At("mine.mul"), At("b.mul")}, {At("mine.dat"), At("b.dat")}, {}};
    RecordingFace handed;
    CompareSession desktop{handed, store, queue.Post(), "/home/me"};
    ASSERT_TRUE(desktop.Start({{At("fix.aip")}, "", "", "", "", ""}));
    EXPECT_EQ(handed.fields[0], At("mine.mul"));
    EXPECT_EQ(handed.fields[1], At("fix.aip"));
    EXPECT_EQ(handed.fields[2], At("mine.dat"));
    desktop.Compare();
    ASSERT_TRUE(queue.RunUntil([&desktop] { return !desktop.Comparing(); }));
    EXPECT_TRUE(desktop.Reviewing());
    EXPECT_EQ(desktop.View().Result()->comparison.CountOf(DifferenceKind::Conflict), 2U);

    store.files = {};
    RecordingFace alone;
    CompareSession nothing{alone, store, queue.Post(), "/home/me"};
    EXPECT_FALSE(nothing.Start({{At("fix.aip")}, "", "", "", "", ""}));
    EXPECT_EQ(alone.fields[1], At("fix.aip"));
    EXPECT_NE(alone.phases.back().find("Name your own index file first"), std::string::npos);
}

// With the pair the patch was made from named, every conflict can take the patch's slot, its bytes
// unpacked against the base's; a base that is not the patch's is refused with the reason.
TEST_F(ReviewTest, WithTheBaseNamedEveryConflictCanTakeThePatchsSlot)
{
    face.fields[4] = At("a.mul");
    face.fields[5] = At("a.dat");
    face.baseShown = true;
    Typed(session, face);
    Open();
    session.SelectSlot(0x20);
    EXPECT_TRUE(session.State(Command::TakePatchSlot).enabled);
    EXPECT_NE(session.View().Details(0x20).find("take the patch's slot or keep your own"), std::string::npos);
    session.SetDifferencesOnly(true);
    session.SelectRows(0, 3, 3);
    session.Do(Command::TakePatchSlot);
    EXPECT_EQ(Settled(session), (Picks{{0x20, Pick::Taken}, {0x30, Pick::Taken}})) << "both conflicts, at once";
    session.SaveSecondSideAs(dir / "new-artidx.mul");
    ASSERT_EQ(face.errors, std::vector<std::string>{});
    EXPECT_EQ(Slots("t.mul", "new-artidx.mul", "t.dat", "new-art.mul"), (std::vector<std::size_t>{0x40}))
        << "the patch's slots, and the user's own";

    face.fields[4] = At("b.mul");
    face.fields[5] = At("b.dat");
    Typed(session, face);
    session.OpenPatch(dir / "fix.aip");
    face.answer = true;
    Wait();
    ASSERT_FALSE(face.errors.empty());
    EXPECT_NE(face.errors.back().find("is not the index the patch was made from"), std::string::npos)
        << face.errors.back();
}

// A friend's copy (first) and the user's own (second), both made from the installed pair.
class MergeTest : public SessionTest {
protected:
    MergeTest()
    {
        Write("base", {{0x10, "installed tree"}, {0x11, "installed rock"}, {0x12, "old wall"}, {0x13, "old door"}});
        Write("friend", {{0x10, "friend's tree"},
                         {0x11, "installed rock"},
                         {0x12, "new wall"},
                         {0x13, "friend's door"},
                         {0x15, "friend's new one"}});
        Write("mine", {{0x10, "installed tree"}, {0x11, "my own rock"}, {0x12, "new wall"}, {0x13, "my door"}});
        face.fields = {At("friend.mul"), At("mine.mul"), At("friend.dat"),
                       At("mine.dat"),   At("base.mul"), At("base.dat")};
        face.dataShown = true;
        face.baseShown = true;
        Typed(session, face);
    }
    // Each slot's bytes one after another, in the order given.
    void Write(const std::string& name, const std::vector<std::pair<std::size_t, std::string>>& slots) const
    {
        auto records = Records(SlotCount, {-1, 0, 0});
        std::string data = "--";
        for (const auto& [slot, bytes] : slots) {
            records[slot] = {static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(bytes.size()), 0};
            data += bytes;
        }
        WriteIndex(dir / (name + ".mul"), records);
        WriteFile(dir / (name + ".dat"), data);
    }
    void Merge()
    {
        session.Compare();
        Wait();
        ASSERT_TRUE(session.Merging()) << (face.errors.empty() ? "" : face.errors.back());
    }
    // The slots whose records or bytes differ between two written pairs.
    std::vector<std::size_t> Differing(const char* a, const char* b) const
    {
        const std::string pa = a;
        const std::string pb = b;
        std::vector<std::size_t> slots;
        const SharedResult result = CompareFiles(dir / (pa + ".mul"), dir / (pb + ".mul"),
                                                 {dir / (pa == "merged-artidx" ? "merged-art.mul" : pa + ".dat"),
                                                  dir / (pb == "merged-artidx" ? "merged-art.mul" : pb + ".dat")});
        for (const SlotDifference& d : result->comparison.differences)
            slots.push_back(d.slot);
        return slots;
    }
};

TEST_F(MergeTest, EachDifferenceSaysWhoseChangeItIs)
{
    Merge();
    EXPECT_EQ(session.View().Result()->comparison.differences,
              (std::vector<SlotDifference>{{0x10, DifferenceKind::FirstOnly},
                                           {0x11, DifferenceKind::SecondOnly},
                                           {0x12, DifferenceKind::BothAlike},
                                           {0x13, DifferenceKind::Conflict},
                                           {0x15, DifferenceKind::FirstOnly}}));
    EXPECT_EQ(face.summaryTexts.front(),
              "5 slots changed: 2 by the first only, 1 by the second only, 1 by both alike, 1 in conflict");
    EXPECT_EQ(std::string(ReportLine({0x11, DifferenceKind::SecondOnly})), "Land: Changed in the second only :0x11");
    session.SelectSlot(0x13);
    EXPECT_EQ(face.slotTexts.back(), "Land 0x13: changed by both, each in their own way");
    const std::string details = session.View().Details(0x13);
    EXPECT_NE(details.find("Base: Position 0x26, Size 0x8 (8)"), std::string::npos) << details;
    EXPECT_NE(details.find("Not settled yet: take the first's slot (F8) or keep your own (Shift+F8)."),
              std::string::npos)
        << details;
    EXPECT_EQ(session.View().OverviewLanes(), 3);
    EXPECT_TRUE(session.State(Command::TakeFirstsChanges).shown);
    EXPECT_TRUE(session.State(Command::TakePatchSlot).shown) << "conflicts settle as in a review";

    session.Do(Command::BaseFields);
    EXPECT_FALSE(face.baseShown);
    EXPECT_FALSE(session.State(Command::BaseFields).checked);
    session.Compare();
    Wait();
    EXPECT_FALSE(session.Merging()) << "with the base's fields hidden, two files are compared";
    EXPECT_EQ(Differences(), 4U);
}

TEST_F(MergeTest, TakingAllOfTheFirstsChangesLeavesTheSecondsOwnAlone)
{
    Merge();
    session.SelectSlot(0x11);
    session.Do(Command::TakeFirstsChanges);
    EXPECT_EQ(Taken(session), (std::set<std::size_t>{0x10, 0x15}));
    EXPECT_EQ(face.phases.back(), "2 slots taken across");
    session.Undo();
    EXPECT_TRUE(Taken(session).empty()) << "one step";
    session.Redo();
    EXPECT_FALSE(session.State(Command::TakeFirstsChanges).enabled) << "nothing left to take";
    session.SaveSecondSideAs(dir / "merged-artidx.mul");
    ASSERT_EQ(face.errors, std::vector<std::string>{});
    EXPECT_EQ(Differing("mine", "merged-artidx"), (std::vector<std::size_t>{0x10, 0x15}));
    EXPECT_EQ(Differing("friend", "merged-artidx"), (std::vector<std::size_t>{0x11, 0x13}))
        << "the user's own change and their side of the conflict stay";
}

TEST_F(MergeTest, AConflictSettlesEitherWayAndTakingOverOwnWorkAsksFirst)
{
    Merge();
    session.SelectSlot(0x13);
    session.Do(Command::TakePatchSlot);
    EXPECT_EQ(Settled(session), (Picks{{0x13, Pick::Taken}}));
    session.Undo();
    session.Do(Command::KeepOwnSlot);
    EXPECT_EQ(Settled(session), (Picks{{0x13, Pick::Kept}}));
    EXPECT_TRUE(std::string(session.View().RowText(2, 0x13)).ends_with(" ="));
    EXPECT_NE(session.View().Details(0x13).find("Kept: the second keeps its own slot."), std::string::npos);

    session.SelectSlot(0x10);
    session.Do(Command::TakePatchSlot);
    EXPECT_NE(face.phases.back().find("Select a conflict to settle"), std::string::npos) << face.phases.back();

    session.SelectSlot(0x11);
    face.answer = false;
    const std::size_t asked = face.questions.size();
    session.TakeAcross();
    ASSERT_EQ(face.questions.size(), asked + 1);
    EXPECT_NE(face.questions.back().find("your own change"), std::string::npos) << face.questions.back();
    EXPECT_EQ(Settled(session), (Picks{{0x13, Pick::Kept}})) << "answered no: nothing taken";
    face.answer = true;
    session.TakeAcross();
    EXPECT_EQ(Settled(session), (Picks{{0x11, Pick::Taken}, {0x13, Pick::Kept}}));

    session.SelectSlot(0x12);
    session.TakeAcross();
    EXPECT_NE(face.phases.back().find("nothing to take"), std::string::npos) << "both changed it alike";
}

TEST_F(MergeTest, TheBaseIsGivenAtStartRememberedAndWatched)
{
    const char* arguments[] = {"artidx-compare", "--base=base.mul", "--data-base", "base.dat", "a.mul", "b.mul"};
    const Arguments parsed = ParseArguments(6, arguments);
    EXPECT_EQ(parsed.base, "base.mul");
    EXPECT_EQ(parsed.dataBase, "base.dat");
    RecordingFace started;
    Queue queue;
    CompareSession fresh{started, store, queue.Post(), "/home/me"};
    ASSERT_TRUE(fresh.Start(
        {{At("friend.mul"), At("mine.mul")}, At("friend.dat"), At("mine.dat"), "", At("base.mul"), At("base.dat")}));
    EXPECT_TRUE(started.baseShown);
    fresh.Compare();
    ASSERT_TRUE(queue.RunUntil([&fresh] { return !fresh.Comparing(); }));
    EXPECT_TRUE(fresh.Merging());

    Merge();
    EXPECT_EQ(store.files.base, (std::array<std::string, 2>{At("base.mul"), At("base.dat")}));
    EXPECT_EQ(face.watched.size(), 6U) << "the base and its data file too";
    face.fields[5].clear();
    Typed(session, face);
    session.Compare();
    ASSERT_FALSE(face.errors.empty());
    EXPECT_NE(face.errors.back().find("Name the base's data file as well"), std::string::npos);
}

// The texts go from the longest form to the shortest, and the room is in whatever unit the measure
// returns, here bytes.
struct FitCase {
    const char* name;
    std::vector<std::string> texts;
    int room;
    std::string shown;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, TakesTheLongestThatFitsAndDropsWholeWordsOnly)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitText(c.texts, c.room, [](std::string_view text) { return static_cast<int>(text.size()); }), c.shown);
}

TEST(ElidedTest, CutsWholeWordsBeforeCharacters)
{
    const Measure letters = [](std::string_view text) { return static_cast<int>(text.size()); };
    EXPECT_EQ(Elided("64 of 7737", 20, letters), "64 of 7737");
    // The first three words take 16 bytes, the space after them 1 and the ellipsis 3, which fills
    // the room of 20 exactly. The numbers after that go as whole words.
    EXPECT_EQ(Elided("bytes differ on, 64 of 7737", 20, letters), "bytes differ on, …") << "no number cut in half";
    // A single word has no earlier place to cut, so characters go: 5 letters and the 3 bytes of
    // the ellipsis make 8.
    EXPECT_EQ(Elided("Comparing", 8, letters), "Compa…") << "the ellipsis is three bytes";
}

// With a room of 16 the 18 letters of the first form are too many and the 14 of the second fit.
// With 22, three words, a space and the ellipsis come to exactly 22 bytes. A count is shown whole
// even in a room of 5, since part of one would mislead, and an empty list gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Status, FitTest,
    ::testing::Values(FitCase{"LongestThatFits", {"Loading File 1 now", "Loading File 1"}, 16, "Loading File 1"},
                      FitCase{"AllFits", {"Loading File 1 now", "Loading File 1"}, 40, "Loading File 1 now"},
                      FitCase{"WordsGoBeforeRoom", {"Comparing the data files now"}, 22, "Comparing the data …"},
                      FitCase{"ACountStaysWhole", {"Difference 3 of 9"}, 5, "Difference 3 of 9"},
                      FitCase{"Nothing", {}, 5, ""}),
    [](const auto& info) { return info.param.name; });

// A review shows its marks while its contents unpack: the tooltips and the bytes window read them
// meanwhile from values the worker never touches again, and the bytes wait for the contents.
TEST_F(SessionTest, AReviewsTooltipsAreReadWhileItsContentsUnpackAndItsBytesWaitForThem)
{
    constexpr std::int32_t count = 3000;
    constexpr std::int32_t size = 512;
    auto records = Records(SlotCount, {-1, 0, 0});
    std::string base;
    std::string redrawn;
    std::uint32_t noise = 12345;
    for (std::int32_t slot = 0; slot < count; ++slot) {
        records[static_cast<std::size_t>(slot)] = {slot * size, size, 0};
        for (std::int32_t i = 0; i < size; ++i) {
            noise = noise * 1103515245U + 12345U;
            base.push_back(static_cast<char>(noise >> 24));
            redrawn.push_back(static_cast<char>(i % 7 == 0 ? (noise >> 16) : (noise >> 24)));
        }
    }
    WriteIndex(dir / "base.mul", records);
    WriteIndex(dir / "new.mul", records);
    WriteFile(dir / "base.dat", base);
    WriteFile(dir / "new.dat", redrawn);
    const SharedResult change = CompareFiles(dir / "base.mul", dir / "new.mul", {dir / "base.dat", dir / "new.dat"});
    ASSERT_EQ(change->comparison.content.size(), static_cast<std::size_t>(count));
    CreatePatch({dir / "base.mul", dir / "new.mul", dir / "base.dat", dir / "new.dat", change->table1.get(),
                 change->table2.get(), &change->comparison},
                dir / "big.aip", false, "test");
    Fill("base.mul", "b.mul", "base.dat");

    session.OpenPatch(dir / "big.aip");
    int reads = 0;
    bool askedForBytes = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (session.Comparing() && std::chrono::steady_clock::now() < end) {
        queue.RunPending();
        if (!session.View().Result())
            continue;
        for (const std::size_t slot : {std::size_t{0}, std::size_t{count / 2}, std::size_t{count - 1}})
            EXPECT_NE(session.View().Details(slot).find("The patch changes this slot."), std::string::npos);
        ++reads;
        if (!std::exchange(askedForBytes, true)) {
            session.ShowBytes(1);
            EXPECT_TRUE(face.bytes.empty()) << "no bytes window on contents not unpacked yet";
            EXPECT_EQ(face.phases.back(), "Wait for the compare to end to see a slot's bytes");
        }
    }
    Wait();
    EXPECT_GT(reads, 0) << "the marks came before the end";
    ASSERT_TRUE(session.Reviewing()) << (face.errors.empty() ? "" : face.errors.back());
    session.ShowBytes(1);
    ASSERT_EQ(face.bytes.size(), 1U);
    EXPECT_FALSE(face.bytes.back().first->data2.empty()) << "the patch's contents, unpacked";
    EXPECT_NE(face.bytesNotes.find("The patch changes this slot."), std::string::npos);
}

}  // namespace
}  // namespace artidx::test
