#include "Session.h"

#include "Paths.h"
#include "Words.h"
#include "artidx/Version.h"
#include "index/Describe.h"
#include "index/Files.h"
#include "patch/Apply.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace artidx {

namespace {

// What the lists show before the first load.
const SharedTable& NoTable()
{
    static const SharedTable zero = std::make_shared<const IndexTable>();
    return zero;
}

std::string DataFieldsKey() { return KeyText(InfoOf(Command::DataFields).keys.front()); }

}  // namespace

CompareSession::CompareSession(SessionFace& face, PathStore& store, CompareRunner::Post post, std::string home,
                               CompareRunner::Compare compare)
    : face_(face)
    , table1_(NoTable())
    , table2_(NoTable())
    , store_(store)
    , home_(std::move(home))
    , runner_(std::move(post),
              {
                  // The original's phases keep their words; the data compare's is ours.
                  .phase =
                      [this](const std::string& text) {
                          face_.SetPhase(text == "Comparing Data Files"  ? Tr("Session", "Comparing Data Files")
                                         : text == "Reading the patch"   ? Tr("Session", "Reading the patch")
                                         : text == "Unpacking the patch" ? Tr("Session", "Unpacking the patch")
                                                                         : text);
                      },
                  .progress = [this](const SharedResult& result) { Progress(result); },
                  .finished = [this](const SharedResult& result) { Finished(result); },
                  .failed = [this](const CompareFailure& failure) { Failed(failure); },
                  .stopped = [this] { Stopped(); },
              },
              [compare = std::move(compare)](const std::filesystem::path& file1, const std::filesystem::path& file2,
                                             const DataPaths& data, const CompareProgress& progress) {
                  // A patch named in the second field is reviewed against the first index.
                  if (IsPatchFile(file2))
                      return ReviewPatch(file1, file2, data.data1, progress);
                  return compare(file1, file2, data, progress);
              })
{
}

bool CompareSession::Start(const StartFiles& given)
{
    // A desktop hands over an index and a patch in either order: the patch is the second side.
    StartFiles files = given;
    if (files.patch.empty() && files.indexes.size() == 2 && IsPatchFile(AbsolutePath(files.indexes[0], home_))
        && !IsPatchFile(AbsolutePath(files.indexes[1], home_)))
        std::swap(files.indexes[0], files.indexes[1]);
    if (const std::string failure = store_.TakeFailure(); !failure.empty())
        face_.SetPhase(failure);
    if (files.indexes.empty()) {
        const RememberedFiles remembered = store_.Remembered();
        for (const auto& [field, text] : {std::pair{Field::Index1, remembered.indexes[0]},
                                          {Field::Index2, remembered.indexes[1]},
                                          {Field::Data1, remembered.data[0]},
                                          {Field::Data2, remembered.data[1]}}) {
            if (!text.empty())
                face_.SetFieldText(field, text);
        }
        if (!remembered.data[0].empty() || !remembered.data[1].empty())
            face_.ShowDataFields(true);
        return false;
    }
    // Files given on the command line are compared with exactly the data files given with them;
    // a desktop that hands over more than two learns which were left out.
    if (files.indexes.size() > 2) {
        std::string left;
        for (std::size_t i = 2; i < files.indexes.size(); ++i)
            left += (i > 2 ? ", " : "") + files.indexes[i];
        face_.SetPhase(Filled(Tr("Session", "Two files are compared at a time; left out: %1"), {left}));
    }
    face_.SetFieldText(Field::Index1, files.indexes[0]);
    if (!files.patch.empty())
        face_.SetFieldText(Field::Index2, files.patch);
    else if (files.indexes.size() >= 2)
        face_.SetFieldText(Field::Index2, files.indexes[1]);
    face_.SetFieldText(Field::Data1, files.data1);
    face_.SetFieldText(Field::Data2, files.data2);
    face_.ShowDataFields(!files.data1.empty() || !files.data2.empty());
    const std::string& second = files.patch.empty() && files.indexes.size() >= 2 ? files.indexes[1] : files.patch;
    given_ = {AbsolutePath(files.indexes[0], home_),
              second.empty() ? std::filesystem::path() : AbsolutePath(second, home_)};
    for (const std::string* text : {&files.data1, &files.data2})
        given_.push_back(text->empty() ? std::filesystem::path() : AbsolutePath(*text, home_));
    return !second.empty();
}

CommandState CompareSession::State(Command command) const
{
    switch (command) {
    case Command::Stop: return {.shown = Comparing(), .enabled = Comparing()};
    case Command::CopyDetails: return {.enabled = view_.Selected() && view_.Result()};
    case Command::DifferencesOnly: return {.checked = view_.DifferencesOnly()};
    case Command::DataFields: return {.checked = face_.DataFieldsShown()};
    case Command::SavePatch: return {.enabled = CanSavePatch()};
    case Command::TakeAcross: return {.enabled = !TakeRefusal() && view_.Selected()};
    case Command::TakeAllOfKind:
        return {.enabled =
                    !TakeRefusal() && view_.Selected() && Compared()->comparison.KindAt(*view_.Selected()).has_value()};
    case Command::Undo: return {.enabled = Reviewing() ? !choicesDone_.empty() : taken_.CanUndo()};
    case Command::Redo: return {.enabled = Reviewing() ? !choicesUndone_.empty() : taken_.CanRedo()};
    case Command::SaveSecondSide: return {.enabled = !taken_.Empty()};
    case Command::TakePatchSlot:
    case Command::KeepOwnSlot:
        return {
            .shown = Reviewing(),
            .enabled =
                !Settleable(command == Command::TakePatchSlot ? ConflictChoice::Patch : ConflictChoice::Own).empty()};
    case Command::ApplyReviewed: return {.shown = Reviewing(), .enabled = Reviewing() && !review_->review->recordsOnly};
    default: return {};
    }
}

bool CompareSession::Do(Command command)
{
    switch (command) {
    case Command::Stop: Stop(); return true;
    case Command::CopyDetails:
        if (const std::string details = SelectedDetails(); !details.empty())
            face_.CopyText(details);
        return true;
    case Command::DifferencesOnly: SetDifferencesOnly(!view_.DifferencesOnly()); return true;
    case Command::Swap: Swap(); return true;
    case Command::DataFields: ToggleDataFields(); return true;
    case Command::SaveReport: SaveReport(); return true;
    case Command::SavePatch: SavePatch(); return true;
    case Command::Compare: Compare(); return true;
    case Command::Next: Next(); return true;
    case Command::Previous: Previous(); return true;
    case Command::GoTo: face_.AskGoTo(); return true;
    case Command::TakeAcross: TakeAcross(); return true;
    case Command::TakeAllOfKind: TakeAllOfKind(); return true;
    case Command::Undo: Undo(); return true;
    case Command::Redo: Redo(); return true;
    case Command::SaveSecondSide: SaveSecondSide(); return true;
    case Command::OpenPatch: face_.AskPatchToOpen(); return true;
    case Command::TakePatchSlot: Settle(ConflictChoice::Patch); return true;
    case Command::KeepOwnSlot: Settle(ConflictChoice::Own); return true;
    case Command::ApplyReviewed: ApplyReviewed(); return true;
    case Command::Copy:
    case Command::SelectAll:
    case Command::Browse:
    case Command::ContextMenu: return false;
    }
    return false;
}

void CompareSession::Compare()
{
    if (MayLetEditsGo(false))
        CompareNow();
}

void CompareSession::CompareNow()
{
    held_ = false;
    notices_.Asked();
    try {
        Run();
    } catch (const std::exception& error) {
        face_.ErrorBox(error.what());
    }
}

void CompareSession::Run(std::chrono::milliseconds wait)
{
    // A new compare shows the files as they are on disk: what was taken across goes.
    compared_.reset();
    taken_.Clear();
    view_.SetTaken({});
    review_.reset();
    choices_.clear();
    choicesDone_.clear();
    choicesUndone_.clear();
    editsSaved_ = true;
    // A patch is reviewed against the first data file alone.
    const DataPaths data = PatchNamed() ? DataPaths{face_.DataFieldsShown() && !face_.FieldText(Field::Data1).empty()
                                                        ? FieldPath(Field::Data1)
                                                        : std::filesystem::path(),
                                                    {}}
                                        : DataNamed();
    runPaths_ = FieldPaths();
    runStamps_.clear();
    for (const auto& path : runPaths_)
        runStamps_.push_back(StampOf(path));
    face_.SetPhase(wait.count() > 0
                       ? Tr("Session", "A file changed while it was read; comparing again once it is quiet")
                       : std::string("Loading File 1"));
    runner_.Start(FieldPath(Field::Index1), FieldPath(Field::Index2), data, wait);
    face_.ShowComparing(true);
}

std::filesystem::path CompareSession::FieldPath(Field field) const
{
    return PathFromUtf8(PathTextAsMeant(face_.FieldText(field), home_));
}

DataPaths CompareSession::DataNamed() const
{
    return DataFilesNamed(face_.DataFieldsShown(), face_.FieldText(Field::Data1), face_.FieldText(Field::Data2), home_);
}

bool CompareSession::PatchNamed() const { return IsPatchFile(FieldPath(Field::Index2)); }

std::vector<std::filesystem::path> CompareSession::FieldPaths() const
{
    if (PatchNamed()) {
        std::vector<std::filesystem::path> paths = {AbsolutePath(face_.FieldText(Field::Index1), home_),
                                                    AbsolutePath(face_.FieldText(Field::Index2), home_)};
        if (face_.DataFieldsShown() && !face_.FieldText(Field::Data1).empty())
            paths.push_back(AbsolutePath(face_.FieldText(Field::Data1), home_));
        return paths;
    }
    return artidx::FieldPaths(face_.FieldText(Field::Index1), face_.FieldText(Field::Index2), face_.DataFieldsShown(),
                              face_.FieldText(Field::Data1), face_.FieldText(Field::Data2), home_);
}

void CompareSession::Stop()
{
    if (!runner_.Running())
        return;
    // Whatever compare runs, the user's or one a change on disk began: no change starts another
    // until the user asks.
    held_ = true;
    runner_.Stop();
}

void CompareSession::Show(const SharedResult& result)
{
    // A run's first result is new rows; its later ones only add marks, unless only the differing
    // slots are listed.
    const bool sameRun = view_.Result() && view_.Result()->table1 == result->table1;
    view_.ShowResult(result);
    table1_ = result->table1;
    table2_ = result->table2;
    if (!sameRun || view_.DifferencesOnly()) {
        RowsChanged();
    } else {
        linking_ = true;
        face_.MarksChanged();
        linking_ = false;
        face_.SetSlotTexts(view_.SlotTexts());
    }
    face_.SetSummaryTexts(view_.SummaryTexts());
}

void CompareSession::Progress(const SharedResult& result)
{
    Show(result);
    if (const auto& partial = result->comparison.partial; partial && partial->bytesTotal > 0)
        face_.SetPhase(Filled(Tr("Session", "Comparing Data Files: %1"), {DataProgressText(*partial)}));
}

void CompareSession::Stopped()
{
    face_.ShowComparing(false);
    face_.SetPhase(Tr("Session", "Compare stopped"));
    CheckWatched();
}

void CompareSession::Finished(const SharedResult& result)
{
    review_ = ReviewOf(*result) != nullptr ? std::static_pointer_cast<const ReviewResult>(result) : nullptr;
    face_.ShowComparing(false);
    Show(result);

    // A review's second data file is the patch's contents, of the review's own.
    const std::filesystem::path data2 = review_ ? std::filesystem::path() : result->data2;
    std::string unwatchable;
    if (review_) {
        std::vector<std::filesystem::path> paths = {result->path1, result->path2};
        std::vector<FileStamp> stamps = {result->stamp1, result->stamp2};
        if (!result->data1.empty()) {
            paths.push_back(result->data1);
            stamps.push_back(result->dataStamp1);
        }
        unwatchable = watched_.Watch(paths, stamps);
    } else {
        unwatchable = watched_.Watch(*result);
    }
    face_.Watch(watched_.Paths());
    const std::vector<std::filesystem::path> compared = {result->path1, result->path2, result->data1, data2};
    if (compared != given_)
        store_.Remember(
            {{Utf8Text(result->path1), Utf8Text(result->path2)}, {Utf8Text(result->data1), Utf8Text(data2)}});
    if (face_.BytesShown() && view_.Selected())
        face_.ShowBytes(review_ ? ReviewBytes(*review_, *view_.Selected()) : result, *view_.Selected());
    for (const std::string& notice : notices_.Finished(unwatchable, store_.TakeFailure()))
        face_.SetPhase(notice);
    if (const auto& partial = result->comparison.partial)
        face_.SetPhase(PartialText(*partial));
    // A write while the files were read is seen here, so that no change is ever lost.
    CheckWatched();
}

void CompareSession::Failed(const CompareFailure& failure)
{
    face_.ShowComparing(false);
    view_.ShowFailure(failure);
    if (failure.file >= 2 && failure.table1)
        table1_ = failure.table1;
    if (failure.file >= 3 && failure.table2)
        table2_ = failure.table2;
    RowsChanged();
    face_.SetSummaryTexts(view_.SummaryTexts());
    // What the run read stays watched as it was when the run began: a change while it ran, or
    // any later, compares again once the files are quiet, and a failure with no change fails once.
    watched_.Watch(runPaths_, runStamps_);
    face_.Watch(watched_.Paths());
    const WatchVerdict verdict = watched_.CheckNow(FieldPaths());
    if (verdict.action == WatchAction::CompareAgain && !held_) {
        CompareAgain(verdict.notice, std::chrono::milliseconds(SettleMilliseconds));
        return;
    }
    const std::string message = FailureText(failure);
    if (const auto notice = notices_.Failed(message))
        face_.SetPhase(*notice);
    else
        face_.ErrorBox(message);
}

void CompareSession::FilesSettled() { CheckWatched(); }

void CompareSession::CheckWatched()
{
    // A compare that is running checks once more when it ends.
    if (runner_.Running() || !watched_.Active())
        return;
    const WatchVerdict verdict = watched_.CheckNow(FieldPaths());
    switch (verdict.action) {
    case WatchAction::None: break;
    case WatchAction::Notice: face_.SetPhase(verdict.notice); break;
    case WatchAction::CompareAgain:
        // Slots taken across and conflicts settled stay until the user compares again.
        if (held_ || !taken_.Empty() || !choices_.empty())
            face_.SetPhase(verdict.waiting);
        else
            CompareAgain(verdict.notice, {});
        break;
    }
}

void CompareSession::CompareAgain(const std::string& notice, std::chrono::milliseconds wait)
{
    notices_.OnChange(notice);
    try {
        Run(wait);
    } catch (const std::exception& error) {
        face_.SetPhase(CompareAgainFailed(error.what()));
    }
}

void CompareSession::RowsChanged()
{
    linking_ = true;
    face_.RowsChanged();
    linking_ = false;
    ShowSelection();
}

void CompareSession::ShowSelection()
{
    linking_ = true;
    face_.ShowSelection();
    linking_ = false;
    face_.SetSlotTexts(view_.SlotTexts());
    // The title bar shows the selected slot's Size in the first file; a list left empty by a
    // failed compare keeps the last one, as the stored caption stands only before the first.
    // While the second side is edited, it says by how many slots.
    if (const auto caption = view_.Caption()) {
        const std::size_t edits = EditCount();
        face_.SetCaption(edits == 0 ? *caption
                                    : Filled(edits == 1 ? Tr("Session", "%1 (%2 slot edited)")
                                                        : Tr("Session", "%1 (%2 slots edited)"),
                                             {*caption, std::to_string(edits)}));
    }
}

void CompareSession::SelectSlot(std::size_t slot)
{
    if (linking_)
        return;
    view_.Select(slot);
    ShowSelection();
}

void CompareSession::SelectRow(int row)
{
    if (row >= 0 && row < view_.RowCount(1))
        SelectSlot(view_.SlotAt(row));
}

void CompareSession::SelectRows(int first, int last, int current)
{
    if (linking_)
        return;
    const int rows = view_.RowCount(1);
    if (first < 0 || last >= rows || current < first || current > last)
        return;
    if (first == last) {
        SelectRow(current);
        return;
    }
    view_.Select(view_.SlotAt(current == first ? last : first));
    view_.SelectTo(view_.SlotAt(current));
    ShowSelection();
}

void CompareSession::MenuOn(std::size_t slot)
{
    const auto rows = view_.SelectedRows();
    const auto row = view_.RowOf(slot);
    if (!rows || !row || *row < rows->first || *row > rows->second)
        SelectSlot(slot);
}

void CompareSession::SelectReportLine(int line)
{
    if (line < 0)
        return;
    if (const auto slot = view_.SlotOfReportLine(static_cast<std::size_t>(line)))
        SelectSlot(*slot);
}

void CompareSession::OverviewClicked(int y, int pixels)
{
    if (const auto slot = view_.DifferenceAtOverview(y, pixels))
        SelectSlot(*slot);
}

void CompareSession::Next()
{
    view_.Next();
    ShowSelection();
}

void CompareSession::Previous()
{
    view_.Previous();
    ShowSelection();
}

std::optional<std::string> CompareSession::GoTo(const std::string& text)
{
    const bool differencesOnly = view_.DifferencesOnly();
    if (auto refused = view_.GoTo(text))
        return refused;
    if (differencesOnly != view_.DifferencesOnly())
        RowsChanged();
    else
        ShowSelection();
    return std::nullopt;
}

void CompareSession::SetDifferencesOnly(bool on)
{
    if (view_.SetDifferencesOnly(on))
        RowsChanged();
    else
        ShowSelection();
}

void CompareSession::ToggleDataFields() { face_.ShowDataFields(!face_.DataFieldsShown()); }

void CompareSession::Swap()
{
    if (PatchNamed()) {
        face_.SetPhase(Tr("Session", "A patch's review has no other way round: the patch is always the second side"));
        return;
    }
    if (!MayLetEditsGo(false))
        return;
    for (const auto& [a, b] : {std::pair{Field::Index1, Field::Index2}, {Field::Data1, Field::Data2}}) {
        const std::string first = face_.FieldText(a);
        face_.SetFieldText(a, face_.FieldText(b));
        face_.SetFieldText(b, first);
    }
    // The files given at start stay unremembered the other way round too.
    if (!given_.empty()) {
        std::swap(given_[0], given_[1]);
        std::swap(given_[2], given_[3]);
    }
    CompareNow();
}

void CompareSession::Dropped(const std::vector<std::string>& files, std::optional<Field> on)
{
    // A patch dropped alone is reviewed against the first index; dropped with an index, against it.
    const auto patch = std::find_if(files.begin(), files.end(),
                                    [this](const std::string& file) { return IsPatchFile(AbsolutePath(file, home_)); });
    if (patch != files.end() && files.size() <= 2) {
        if (files.size() == 2) {
            if (!MayLetEditsGo(false))
                return;
            face_.SetFieldText(Field::Index1, files[patch == files.begin() ? 1 : 0]);
            ReviewNow(PathFromUtf8(PathTextAsMeant(*patch, home_)));
        } else {
            OpenPatch(PathFromUtf8(PathTextAsMeant(*patch, home_)));
        }
    } else if (files.size() >= 2) {
        if (!MayLetEditsGo(false))
            return;
        face_.SetFieldText(Field::Index1, files[0]);
        face_.SetFieldText(Field::Index2, files[1]);
        CompareNow();
    } else if (files.size() == 1 && on) {
        face_.SetFieldText(*on, files[0]);
    }
}

void CompareSession::SaveReport()
{
    if (!view_.Result()) {
        face_.SetPhase(Tr("Session", "There is no report to save yet"));
        return;
    }
    face_.AskSaveFile();
}

std::optional<std::string> CompareSession::SaveRefusal(const std::filesystem::path& file) const
{
    return view_.Result() ? WriteRefusal(*view_.Result(), file) : std::nullopt;
}

void CompareSession::SaveReportAs(const std::filesystem::path& name, ReportFormat chosen)
{
    if (!view_.Result())
        return;
    const std::filesystem::path file = ReportFileName(name, chosen);
    try {
        artidx::SaveReport(*view_.Result(), file, FormatForFile(file, chosen));
        face_.SetPhase(Filled(Tr("Session", "Report saved as %1"), {Utf8Text(file)}));
    } catch (const SaveError& error) {
        face_.ErrorBox(error.what());
    }
}

bool CompareSession::CanSavePatch() const
{
    const SharedResult& result = view_.Result();
    return result && !Reviewing() && result->comparison.dataCompared && !result->comparison.partial;
}

void CompareSession::SavePatch()
{
    if (!CanSavePatch()) {
        face_.SetPhase(Filled(Tr("Session", "Name the data files (%1) and compare them to the end to save a patch"),
                              {DataFieldsKey()}));
        return;
    }
    face_.AskPatchFile();
}

void CompareSession::SavePatchAs(const std::filesystem::path& file)
{
    if (!CanSavePatch())
        return;
    const CompareResult& result = *Compared();
    const PatchSource pairs{result.path1,        result.path2,        result.data1,      result.data2,
                            result.table1.get(), result.table2.get(), &result.comparison};
    const char* tool = "artidx-compare " ARTIDX_VERSION;
    try {
        // With slots taken across, the patch carries those edits: from the second pair as it is
        // on disk to the second side as edited.
        const std::size_t slots = taken_.Empty() ? CreatePatch(pairs, file, false, tool)
                                                 : CreateTakenPatch(pairs, taken_.InOrder(), file, tool);
        if (!taken_.Empty())
            editsSaved_ = true;
        face_.SetPhase(Filled(slots == 1 ? Tr("Session", "Patch saved as %1: %2 slot")
                                         : Tr("Session", "Patch saved as %1: %2 slots"),
                              {Utf8Text(file), std::to_string(slots)}));
    } catch (const std::exception& error) {
        face_.ErrorBox(error.what());
    }
}

std::optional<std::string> CompareSession::TakeRefusal() const
{
    if (Comparing())
        return Tr("Session", "Wait for the compare to end, or stop it, before taking slots across");
    if (Reviewing())
        return Filled(
            Tr("Session", "A patch's review takes no slots across: settle its conflicts with %1 or %2"),
            {KeyText(InfoOf(Command::TakePatchSlot).keys.front()), KeyText(InfoOf(Command::KeepOwnSlot).keys.front())});
    if (!CanSavePatch())
        return Filled(Tr("Session", "Name the data files (%1) and compare them to the end to take slots across: a "
                                    "record alone would point into the other data file"),
                      {DataFieldsKey()});
    return std::nullopt;
}

void CompareSession::TakeAcross()
{
    if (const auto refused = TakeRefusal()) {
        face_.SetPhase(*refused);
        return;
    }
    if (!view_.Selected()) {
        face_.SetPhase(Tr("Session", "Select the slot to take across"));
        return;
    }
    compared_ = Compared();
    // Of several rows selected, those that differ.
    std::vector<std::size_t> slots = view_.SelectedSlots();
    if (slots.size() > 1)
        std::erase_if(slots, [this](std::size_t slot) { return !compared_->comparison.KindAt(slot); });
    if (taken_.Take(slots))
        ShowEdits();
}

void CompareSession::TakeAllOfKind()
{
    if (const auto refused = TakeRefusal()) {
        face_.SetPhase(*refused);
        return;
    }
    const SharedResult& compared = Compared();
    const auto kind = view_.Selected() ? compared->comparison.KindAt(*view_.Selected()) : std::nullopt;
    if (!kind) {
        face_.SetPhase(Tr("Session", "Select a differing slot to take all of its kind across"));
        return;
    }
    std::vector<std::size_t> slots;
    for (const SlotDifference& difference : compared->comparison.differences) {
        if (difference.kind == *kind)
            slots.push_back(difference.slot);
    }
    compared_ = compared;
    if (taken_.Take(slots))
        ShowEdits();
}

void CompareSession::Undo()
{
    if (Reviewing()) {
        StepChoices(choicesDone_, choicesUndone_, Tr("Session", "Nothing to undo: no conflict is settled"));
        return;
    }
    if (taken_.Undo())
        ShowEdits();
    else
        face_.SetPhase(Tr("Session", "Nothing to undo: the second side is as it is on disk"));
}

void CompareSession::Redo()
{
    if (Reviewing()) {
        StepChoices(choicesUndone_, choicesDone_, Tr("Session", "Nothing to redo"));
        return;
    }
    if (taken_.Redo())
        ShowEdits();
    else
        face_.SetPhase(Tr("Session", "Nothing to redo"));
}

void CompareSession::ShowEdits()
{
    editsSaved_ = false;
    const SharedResult shown = taken_.Empty() ? compared_ : WithSlotsTaken(*compared_, taken_.Slots());
    view_.ShowResult(shown);
    view_.SetTaken(taken_.Slots());
    table2_ = shown->table2;
    RowsChanged();
    std::vector<std::string> summary = view_.SummaryTexts();
    if (!taken_.Empty()) {
        const std::string count = std::to_string(taken_.Slots().size());
        const std::string edited = Filled(taken_.Slots().size() == 1 ? Tr("Session", "%1 slot taken across")
                                                                     : Tr("Session", "%1 slots taken across"),
                                          {count});
        for (std::string& text : summary)
            text += "; " + edited;
        summary.push_back(Filled(Tr("Session", "%1 taken"), {count}));
    }
    face_.SetSummaryTexts(summary);
}

void CompareSession::SaveSecondSide()
{
    if (Reviewing()) {
        ApplyReviewed();
        return;
    }
    if (taken_.Empty()) {
        face_.SetPhase(Tr("Session", "No slot has been taken across yet"));
        return;
    }
    face_.AskPairFile();
}

std::optional<std::pair<std::filesystem::path, bool>> CompareSession::NewPairAt(const std::filesystem::path& index)
{
    const std::filesystem::path data = DataFileBeside(index);
    std::error_code error;
    // The user agreed to replace the index, and with it the pair's data file; a data file alone
    // of that name may belong to something else.
    const bool replace = std::filesystem::exists(index, error);
    if (!replace && std::filesystem::exists(data, error)) {
        face_.ErrorBox(Filled(Tr("Session", "The second side was not saved: %1 exists already, and the data file of "
                                            "a new index is never written over. Choose another name."),
                              {Utf8Text(data)}));
        return std::nullopt;
    }
    return std::pair{data, replace};
}

void CompareSession::SaveSecondSideAs(const std::filesystem::path& index)
{
    if (Reviewing()) {
        ApplyReviewedAs(index);
        return;
    }
    if (taken_.Empty() || !compared_)
        return;
    const CompareResult& result = *compared_;
    const auto pair = NewPairAt(index);
    if (!pair)
        return;
    const auto& [data, replace] = *pair;
    try {
        artidx::TakeAcross({result.path1, result.path2, result.data1, result.data2, result.table1.get(),
                            result.table2.get(), &result.comparison},
                           taken_.InOrder(), index, data, replace);
        editsSaved_ = true;
        face_.SetPhase(Filled(Tr("Session", "Second side saved as %1 and %2"), {Utf8Text(index), Utf8Text(data)}));
    } catch (const std::exception& error) {
        face_.ErrorBox(error.what());
    }
}

bool CompareSession::MayLetEditsGo(bool closing)
{
    if (!UnsavedEdits())
        return true;
    const bool one = EditCount() == 1;
    std::string question;
    if (!choices_.empty())
        question = closing
                       ? (one ? Tr("Session", "%1 settled conflict is not applied. Close the window all the same?")
                              : Tr("Session", "%1 settled conflicts are not applied. Close the window all the same?"))
                       : (one ? Tr("Session", "%1 settled conflict is not applied. Compare again and let it go?")
                              : Tr("Session", "%1 settled conflicts are not applied. Compare again and let them go?"));
    else
        question = closing
                       ? (one ? Tr("Session", "%1 slot taken across is not saved. Close the window all the same?")
                              : Tr("Session", "%1 slots taken across are not saved. Close the window all the same?"))
                       : (one ? Tr("Session", "%1 slot taken across is not saved. Compare again and let it go?")
                              : Tr("Session", "%1 slots taken across are not saved. Compare again and let them go?"));
    return face_.Confirm(Filled(question, {std::to_string(EditCount())}));
}

std::size_t CompareSession::EditCount() const { return choices_.empty() ? taken_.Slots().size() : choices_.size(); }

void CompareSession::ShowBytes(std::size_t slot)
{
    // The bytes of the files on disk: a slot taken across has not reached the second yet. In a
    // review the second side's bytes are the patch's.
    const SharedResult& result = Compared();
    if (!result || !result->comparison.dataCompared) {
        face_.SetPhase(
            Filled(Tr("Session", "Name the data files (%1) and compare to see a slot's bytes"), {DataFieldsKey()}));
        return;
    }
    SelectSlot(slot);
    const ReviewResult* review = ReviewOf(*result);
    face_.ShowBytes(review != nullptr ? ReviewBytes(*review, slot) : result, slot);
}

void CompareSession::OpenPatch(const std::filesystem::path& patch)
{
    if (face_.FieldText(Field::Index1).empty()) {
        face_.SetPhase(Tr("Session", "Name your own index file first: a patch is reviewed against it"));
        return;
    }
    if (MayLetEditsGo(false))
        ReviewNow(patch);
}

void CompareSession::ReviewNow(const std::filesystem::path& patch)
{
    face_.SetFieldText(Field::Index2, Utf8Text(patch));
    face_.SetFieldText(Field::Data2, "");
    CompareNow();
}

void CompareSession::Settle(ConflictChoice choice)
{
    if (!Reviewing()) {
        face_.SetPhase(Filled(Tr("Session", "Open a patch (%1) to settle its conflicts"),
                              {KeyText(InfoOf(Command::OpenPatch).keys.front())}));
        return;
    }
    // Every conflict among the rows selected, as one step.
    bool untakable = false;
    const std::vector<std::size_t> conflicts = Settleable(choice, &untakable);
    if (conflicts.empty()) {
        face_.SetPhase(untakable ? Tr("Session", "The patch's slot cannot be taken here: it carries its bytes only "
                                                 "as a change from bytes your file does not have")
                                 : Tr("Session", "Select a conflict to settle"));
        return;
    }
    ConflictChoices settled = choices_;
    for (const std::size_t slot : conflicts)
        settled[slot] = choice;
    if (settled == choices_)
        return;
    choicesDone_.push_back(std::exchange(choices_, std::move(settled)));
    choicesUndone_.clear();
    editsSaved_ = false;
    ShowReview();
}

void CompareSession::StepChoices(std::vector<ConflictChoices>& from, std::vector<ConflictChoices>& to,
                                 const std::string& nothing)
{
    if (from.empty()) {
        face_.SetPhase(nothing);
        return;
    }
    to.push_back(choices_);
    choices_ = std::move(from.back());
    from.pop_back();
    editsSaved_ = false;
    ShowReview();
}

std::vector<std::size_t> CompareSession::Settleable(ConflictChoice choice, bool* untakable) const
{
    std::vector<std::size_t> conflicts;
    if (!Reviewing() || review_->review->recordsOnly)
        return conflicts;
    for (const std::size_t slot : view_.SelectedSlots()) {
        const SlotApplied* conflict = review_->review->At(slot);
        if (conflict == nullptr || conflict->outcome != SlotOutcome::Conflict)
            continue;
        if (choice == ConflictChoice::Patch && !review_->review->CanTake(*conflict)) {
            if (untakable != nullptr)
                *untakable = true;
        } else {
            conflicts.push_back(slot);
        }
    }
    return conflicts;
}

void CompareSession::ShowReview()
{
    const SharedResult shown = WithChoices(*review_, choices_);
    view_.ShowResult(shown);
    table2_ = shown->table2;
    RowsChanged();
    std::vector<std::string> summary = view_.SummaryTexts();
    const std::size_t conflicts = review_->comparison.CountOf(DifferenceKind::Conflict);
    const std::string settled = Filled(Tr("Session", "%1 of %2 conflicts settled"),
                                       {std::to_string(choices_.size()), std::to_string(conflicts)});
    for (std::string& text : summary)
        text += "; " + settled;
    summary.push_back(settled);
    face_.SetSummaryTexts(summary);
}

void CompareSession::ApplyReviewed()
{
    if (!Reviewing())
        return;
    if (review_->review->recordsOnly) {
        face_.SetPhase(Filled(Tr("Session", "Name your data file (%1) and open the patch again to apply it: without "
                                            "it the bytes are not known"),
                              {DataFieldsKey()}));
        return;
    }
    const std::size_t open = review_->comparison.CountOf(DifferenceKind::Conflict) - choices_.size();
    if (open > 0
        && !face_.Confirm(Filled(open == 1 ? Tr("Session", "%1 conflict is not settled. Keep your own slot there and "
                                                           "apply the rest of the patch?")
                                           : Tr("Session", "%1 conflicts are not settled. Keep your own slots there "
                                                           "and apply the rest of the patch?"),
                                 {std::to_string(open)})))
        return;
    face_.AskPairFile();
}

void CompareSession::ApplyReviewedAs(const std::filesystem::path& index)
{
    const ReviewResult& review = *review_;
    const auto pair = NewPairAt(index);
    if (!pair)
        return;
    const auto& [data, replace] = *pair;
    // The user settled what the review showed: files changed since then are reviewed again first.
    if (StampOf(review.path1) != review.stamp1 || StampOf(review.data1) != review.dataStamp1
        || StampOf(review.path2) != review.stamp2) {
        face_.ErrorBox(Tr("Session", "Nothing was written: your files or the patch changed on disk since the patch "
                                     "was opened. Open it again to review it as they are now."));
        return;
    }
    std::set<std::uint32_t> patchWins;
    for (const auto& [slot, choice] : choices_)
        if (choice == ConflictChoice::Patch)
            patchWins.insert(static_cast<std::uint32_t>(slot));
    try {
        ApplyOptions options;
        options.skipConflicts = true;
        options.replace = replace;
        options.patchWins = &patchWins;
        const Applied applied = ApplyPatchFile(review.path2, review.path1, review.data1, index, data, options);
        editsSaved_ = true;
        face_.SetPhase(Filled(Tr("Session", "Patch applied: %1 and %2 written, %3 slots changed"),
                              {Utf8Text(index), Utf8Text(data), std::to_string(applied.Count(SlotOutcome::Applied))}));
    } catch (const std::exception& failure) {
        face_.ErrorBox(failure.what());
    }
}

std::string CompareSession::SelectedDetails() const
{
    if (!view_.Selected())
        return {};
    return WithLineEnds(view_.Details(*view_.Selected()));
}

}  // namespace artidx
