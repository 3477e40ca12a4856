#pragma once

// What the window does, once for every face: it compares the files the fields name, takes the
// result or the failure, compares again after a change on disk, and answers the user's commands.
// Each face draws what it is told through SessionFace and forwards its input here.
#include "Commands.h"
#include "CompareView.h"
#include "Export.h"
#include "Merging.h"
#include "Review.h"
#include "Runner.h"
#include "SecondSide.h"
#include "Taking.h"
#include "Watch.h"
#include "index/IndexTable.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace artidx {

// The fields: both files, their data files, and the base both were made from with its data file.
enum class Field : std::uint8_t { Index1, Index2, Data1, Data2, Base, DataBase };

// The answers to edits that would be lost: save them first, let them go, or do nothing.
enum class SaveAnswer : std::uint8_t { Save, Discard, Cancel };

// What a window face shows and asks for; the session calls nothing else of it.
class SessionFace {
public:
    virtual ~SessionFace() = default;

    // Shows the session's inputs: what a field holds, and whether the data files' fields show.
    virtual void SetFieldText(Field field, const std::string& text) = 0;
    virtual void ShowDataFields(bool shown) = 0;
    // Shows or hides the base's fields; its data field shows with the data files' fields.
    virtual void ShowBaseFields(bool shown) = 0;

    // The status line's three parts; the slot and summary texts come longest first.
    virtual void SetPhase(const std::string& text) = 0;
    virtual void SetSlotTexts(const std::vector<std::string>& texts) = 0;
    virtual void SetSummaryTexts(const std::vector<std::string>& texts) = 0;
    virtual void SetCaption(const std::string& caption) = 0;

    // The rows of the lists and the report changed, and with them the overview and the selection.
    virtual void RowsChanged() = 0;
    // Only the marks changed, as a data compare found more: the rows' slots are the same, the
    // report gained lines. Nothing scrolls.
    virtual void MarksChanged() = 0;
    // The selected slot changed: its row in both lists and its report line.
    virtual void ShowSelection() = 0;
    virtual void ErrorBox(const std::string& message) = 0;
    // A compare began or ended: what stops one is there only while one runs.
    virtual void ShowComparing(bool comparing) = 0;
    // Watches these files for changes from now on, and calls FilesSettled once they are quiet.
    virtual void Watch(const std::vector<std::filesystem::path>& files) = 0;
    virtual bool BytesShown() const = 0;
    // The slot's bytes from the result, with what the edits say of the slot.
    virtual void ShowBytes(const SharedResult& result, std::size_t slot, const std::string& notes) = 0;
    // Asks where to save the report; the answer comes as SaveReportAs, after SaveRefusal.
    virtual void AskSaveFile() = 0;
    // Asks where to save a patch, offering the name given in its folder; the answer comes as
    // SavePatchAs.
    virtual void AskPatchFile(const std::filesystem::path& suggested) = 0;
    // Asks for a slot to go to; the answer comes as GoTo.
    virtual void AskGoTo() = 0;
    // Asks, under the title, where to write a new pair, its index, offering the name given in its
    // folder: the answer comes as SaveSecondSideAs, or SaveCancelled.
    virtual void AskPairFile(const std::string& title, const std::filesystem::path& suggested) = 0;
    // Asks for a patch to review, starting in the folder; the answer comes as OpenPatch.
    virtual void AskPatchToOpen(const std::filesystem::path& folder) = 0;
    // Asks the user a question to answer yes or no, under the program's name; true for yes.
    virtual bool Confirm(const std::string& question) = 0;
    // Asks whether to save edits that would be lost, under the program's name.
    virtual SaveAnswer AskToSave(const std::string& question) = 0;
    // Closes the window, as the user asked before the edits were saved.
    virtual void CloseWindow() = 0;
    // Shows a text to read, such as the keys, under the title.
    virtual void ShowText(const std::string& title, const std::string& text) = 0;
    // Gives the keys to the lists, unless a list or the report has them, so that arrows, Enter
    // and Ctrl+Z act on slots.
    virtual void FocusLists() = 0;
    virtual void CopyText(const std::string& text) = 0;
};

// What the fields name, as the session holds it: the two files, their data files and the base, by
// Field, and whether the data files and the base are named at all.
struct Inputs {
    std::array<std::string, 6> texts;
    bool dataShown = false;
    bool baseShown = false;
};

// The paths of the last compare the user made, kept between runs.
struct RememberedFiles {
    std::array<std::string, 2> indexes;
    std::array<std::string, 2> data;  // both empty when that compare took no data files
    std::array<std::string, 2> base;  // the base and its data file, empty when there was none
};

class PathStore {
public:
    virtual ~PathStore() = default;
    virtual RememberedFiles Remembered() const = 0;
    virtual void Remember(const RememberedFiles& files) = 0;
    // Why the paths could not be kept, the first time only; empty otherwise.
    virtual std::string TakeFailure() = 0;
};

// The files the program was started with, as given.
struct StartFiles {
    std::vector<std::string> indexes;  // none, one or two; any more are left out, and said so
    std::string data1;
    std::string data2;
    // A patch to review against the one index, whose data file is data1.
    std::string patch;
    // The base both were made from, and its data file.
    std::string base;
    std::string dataBase;
};

class CompareSession {
public:
    CompareSession(SessionFace& face, PathStore& store, CompareRunner::Post post, std::string home,
                   CompareRunner::Compare compare = CompareFiles);

    // Fills the fields at start: the files given, with exactly the data files given with them,
    // else what the last compare remembered. Returns whether to compare once the window shows.
    bool Start(const StartFiles& given);

    // What a command of the table does now, and the command done; false for a command the face
    // carries out itself.
    CommandState State(Command command) const;
    bool Do(Command command);

    // The user asked for a compare of the files the fields name.
    void Compare();
    bool Comparing() const { return runner_.Running(); }
    // Stops a running compare: what the data compare found so far stays, marked partial.
    void Stop();
    // Stops a running compare and hears nothing more of it, as the window closes.
    void Abandon() { runner_.Abandon(); }
    const CompareRunner& Runner() const { return runner_; }
    // A watched file changed and has been quiet since.
    void FilesSettled();

    // Selection, from whichever view the user acted in; ignored while the session itself shows
    // a selection, as the views echo it back.
    void SelectSlot(std::size_t slot);
    void SelectRow(int row);
    // Rows selected from first to last in a list, the selected slot's at current: one of the two
    // ends, as the selection grew from the other.
    void SelectRows(int first, int last, int current);
    // The rows selected in a list, in order, apart or in a run, the current one's slot selected.
    void SelectRowList(const std::vector<int>& rows, int current);
    // A context menu asked for on a slot's row: the rows selected stay when it is one of them.
    void MenuOn(std::size_t slot);
    void SelectReportLine(int line);
    void OverviewClicked(int y, int pixels);
    void Next();
    void Previous();
    // Goes to the slot the text names; otherwise returns why not, to ask again.
    std::optional<std::string> GoTo(const std::string& text);
    void SetDifferencesOnly(bool on);
    void ToggleDataFields();
    void ToggleBaseFields();
    // What the user typed or pasted in a field, or the face filled it with at start: the session's
    // inputs follow every change, and nothing is read back from a field.
    void FieldEdited(Field field, const std::string& text);
    const Inputs& Named() const { return inputs_; }

    // Exchanges the two sides, indexes and data files together, and compares again.
    void Swap();
    // Files dropped on the window; one goes into the field it fell on, two fill both and compare.
    void Dropped(const std::vector<std::string>& files, std::optional<Field> on);

    void SaveReport();
    // Why a report may not be written to that file, for the save dialog to say before it asks
    // to replace anything; nothing when it may.
    std::optional<std::string> SaveRefusal(const std::filesystem::path& file) const;
    // A name without an ending gets the chosen type's.
    void SaveReportAs(const std::filesystem::path& file, ReportFormat chosen);

    // A patch that carries the compare's change slot by slot, to apply to another copy of the
    // first files: there only when the data files were compared to the end.
    bool CanSavePatch() const;
    void SavePatch();
    void SavePatchAs(const std::filesystem::path& file);

    // The second side as the user edits it, once a compare has ended: slots of the first taken
    // across, or a reviewed patch's conflicts settled; one history of steps, back to the files on
    // disk. Nothing while a compare runs.
    const SecondSide* Side() const { return side_.get(); }
    // Carries out an editing command on the selected rows: taking across, or settling.
    void Edit(Command command);
    void TakeAcross() { Edit(Command::TakeAcross); }
    void TakeAllOfKind() { Edit(Command::TakeAllOfKind); }
    void Undo();
    void Redo();
    // Writes the second side as edited as a new index and data file, the data file beside it; in
    // a patch's review, the pair the patch makes with the conflicts settled as chosen.
    void SaveSecondSide();
    void SaveSecondSideAs(const std::filesystem::path& index);
    // The user closed the dialog that asked where, without a name.
    void SaveCancelled() { afterSave_ = nullptr; }
    bool UnsavedEdits() const { return side_ && side_->History().Modified(); }
    // Whether the window may close: with edits not saved, the user is asked first, and where they
    // save them, the window closes once they are saved.
    bool MayClose();

    // A patch reviewed against the first index and its data file, in the second field's place:
    // nothing is written until the user applies it.
    void OpenPatch(const std::filesystem::path& patch);
    bool Reviewing() const { return reviewed_ != nullptr; }
    // Whether the last compare held both files to a base, for a merge.
    bool Merging() const { return merged_ != nullptr; }
    // Writes the pair the patch makes, with the conflicts settled as chosen, once asked where.
    void ApplyReviewed();

    void ShowBytes(std::size_t slot);
    // The selected slot's details, for the clipboard, its lines ended as this system ends them;
    // empty without one.
    std::string SelectedDetails() const;

    const CompareView& View() const { return view_; }
    // The tables listed, as each compare leaves them, the second as edited where slots were taken
    // across: zero until the first load.
    const IndexTable& Table1() const { return *table1_; }
    const IndexTable& Table2() const { return *table2_; }

private:
    void Run(std::chrono::milliseconds wait = {});
    // The compare the user asked for, once edits not saved may go.
    void CompareNow();
    // Asks before edits not saved go; true when none are, or the user lets them go. Where the
    // user saves them first, resume runs once they are saved.
    bool MayLetEditsGo(bool closing, std::function<void()> resume);
    void Show(const SharedResult& result, std::shared_ptr<const SideNotes> notes);
    void Progress(const SharedResult& result);
    void Finished(const SharedResult& result);
    void Stopped();
    void Failed(const CompareFailure& failure);
    void CheckWatched();
    // A compare the user did not ask for, started by a change on disk.
    void CompareAgain(const std::string& notice, std::chrono::milliseconds wait);
    void RowsChanged();
    void ShowSelection();
    // Shows the second side as its history now stands; the slots just edited stay listed.
    void ShowSide(const std::vector<std::size_t>& edited = {});
    // The slot's bytes in the bytes window, as the side holds them.
    void ShowBytesOf(std::size_t slot);
    // A notice for the status line, which the next command that succeeds takes back.
    void Notice(const std::string& text);
    void Succeeded();
    // The compare as read, before any edit.
    const SharedResult& Compared() const { return side_ ? side_->Read() : view_.Result(); }
    // Names the patch in the second field and reviews it, once edits not saved may go.
    void ReviewNow(const std::filesystem::path& patch);
    // Whether the second field names a patch to review rather than an index.
    bool PatchNamed() const;
    // The data file beside a new index, and whether the pair replaces one; nothing, with the
    // reason said, where a data file of that name would be written over.
    std::optional<NewPair> NewPairAt(const std::filesystem::path& index);
    // How many edits a save would keep.
    std::size_t EditCount() const { return side_ ? side_->History().EditsSinceSave() : 0; }
    std::filesystem::path FieldPath(Field field) const;
    const std::string& FieldText(Field field) const { return inputs_.texts.at(static_cast<std::size_t>(field)); }
    // Names the input in the session and in its field; shows or hides the data files' fields.
    void SetField(Field field, const std::string& text);
    void ShowData(bool shown);
    void ShowBase(bool shown);
    DataPaths DataNamed() const;
    // The base the fields name, its data file too where the data files are compared; empty when
    // its fields are hidden or it is not named.
    BasePaths BaseNamed(bool withData) const;
    std::vector<std::filesystem::path> FieldPaths() const;

    SessionFace& face_;
    Inputs inputs_;
    SharedTable table1_;
    SharedTable table2_;
    PathStore& store_;
    std::string home_;
    CompareView view_;
    CompareRunner runner_;
    WatchedPair watched_;
    CompareNotices notices_;
    // The files given at start, absolute (indexes, then data files, empty where none was given):
    // compared, but never remembered.
    std::vector<std::filesystem::path> given_;
    // The files the running compare reads, as they were when it began.
    std::vector<std::filesystem::path> runPaths_;
    std::vector<FileStamp> runStamps_;
    bool linking_ = false;
    // The user stopped a compare: changes on disk are said, and compared once the user asks.
    bool held_ = false;
    // Whether the run started last reviews a patch, or holds both files to a base: chosen once, as
    // it starts.
    bool reviewRun_ = false;
    bool mergeRun_ = false;
    std::unique_ptr<SecondSide> side_;
    // The side as a review, when it is one.
    const ReviewedSide* reviewed_ = nullptr;
    // The side as a merge, when it is one.
    const MergedSide* merged_ = nullptr;
    // What the status line said as the last compare ended, for a notice to give way to.
    std::string restingPhase_;
    bool noticeShown_ = false;
    // The files given at start are being compared: the lists get the keys once they show.
    bool focusOnEnd_ = false;
    // The pair last written of the side, and what to do once the side the user chose to save is saved.
    std::filesystem::path savedPair_;
    std::function<void()> afterSave_;
};

}  // namespace artidx
