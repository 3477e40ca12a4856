#include "Session.h"

#include "Paths.h"
#include "Words.h"
#include "artidx/Version.h"
#include "index/Describe.h"
#include "index/Files.h"
#include "index/ThreeWay.h"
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
              std::move(compare))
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
    // A patch handed over alone, as a desktop hands over one double-clicked, is reviewed against
    // the pair remembered from the last compare.
    if (files.patch.empty() && files.indexes.size() == 1 && IsPatchFile(AbsolutePath(files.indexes[0], home_))) {
        const RememberedFiles remembered = store_.Remembered();
        files.patch = files.indexes[0];
        if (remembered.indexes[0].empty()) {
            SetField(Field::Index2, files.patch);
            face_.SetPhase(Tr("Session", "Name your own index file first: a patch is reviewed against it"));
            return false;
        }
        files.indexes = {remembered.indexes[0]};
        if (files.data1.empty())
            files.data1 = remembered.data[0];
        if (files.base.empty() && files.dataBase.empty()) {
            files.base = remembered.base[0];
            files.dataBase = remembered.base[1];
        }
    }
    if (files.indexes.empty()) {
        const RememberedFiles remembered = store_.Remembered();
        for (const auto& [field, text] : {std::pair{Field::Index1, remembered.indexes[0]},
                                          {Field::Index2, remembered.indexes[1]},
                                          {Field::Data1, remembered.data[0]},
                                          {Field::Data2, remembered.data[1]},
                                          {Field::Base, remembered.base[0]},
                                          {Field::DataBase, remembered.base[1]}}) {
            if (!text.empty())
                SetField(field, text);
        }
        if (!remembered.data[0].empty() || !remembered.data[1].empty())
            ShowData(true);
        if (!remembered.base[0].empty())
            ShowBase(true);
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
    SetField(Field::Index1, files.indexes[0]);
    if (!files.patch.empty())
        SetField(Field::Index2, files.patch);
    else if (files.indexes.size() >= 2)
        SetField(Field::Index2, files.indexes[1]);
    SetField(Field::Data1, files.data1);
    SetField(Field::Data2, files.data2);
    ShowData(!files.data1.empty() || !files.data2.empty());
    SetField(Field::Base, files.base);
    SetField(Field::DataBase, files.dataBase);
    ShowBase(!files.base.empty() || !files.dataBase.empty());
    const std::string& second = files.patch.empty() && files.indexes.size() >= 2 ? files.indexes[1] : files.patch;
    given_ = {AbsolutePath(files.indexes[0], home_),
              second.empty() ? std::filesystem::path() : AbsolutePath(second, home_)};
    for (const std::string* text : {&files.data1, &files.data2, &files.base, &files.dataBase})
        given_.push_back(text->empty() ? std::filesystem::path() : AbsolutePath(*text, home_));
    focusOnEnd_ = !second.empty();
    return !second.empty();
}

CommandState CompareSession::State(Command command) const
{
    // What an editing command would do to the rows selected, as the side says.
    const auto aimed = [this](Command edit) {
        if (!side_)
            return false;
        const EditAim aim = side_->Aim(edit, view_.SelectedSlots(), view_.Selected());
        return aim.refusal.empty() && !aim.aimed.empty();
    };
    switch (command) {
    case Command::Stop: return {.shown = Comparing(), .enabled = Comparing()};
    case Command::CopyDetails: return {.enabled = view_.Selected() && view_.Result()};
    case Command::DifferencesOnly: return {.checked = view_.DifferencesOnly()};
    case Command::DataFields: return {.checked = inputs_.dataShown};
    case Command::BaseFields: return {.checked = inputs_.baseShown};
    case Command::TakeFirstsChanges: return {.shown = Merging(), .enabled = Merging() && aimed(command)};
    case Command::SavePatch: return {.enabled = CanSavePatch()};
    case Command::TakeAcross:
    case Command::TakeAllOfKind: return {.enabled = aimed(command)};
    case Command::Undo: return {.enabled = side_ && side_->History().CanUndo()};
    case Command::Redo: return {.enabled = side_ && side_->History().CanRedo()};
    case Command::SaveSecondSide: return {.enabled = side_ && !Reviewing() && !side_->SaveRefusal()};
    case Command::TakePatchSlot:
    case Command::KeepOwnSlot:
        return {.shown = Reviewing() || Merging(), .enabled = (Reviewing() || Merging()) && aimed(command)};
    case Command::ApplyReviewed: return {.shown = Reviewing(), .enabled = Reviewing() && !side_->SaveRefusal()};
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
    case Command::BaseFields: ToggleBaseFields(); return true;
    case Command::SaveReport: SaveReport(); return true;
    case Command::SavePatch: SavePatch(); return true;
    case Command::Compare: Compare(); return true;
    case Command::Next: Next(); return true;
    case Command::Previous: Previous(); return true;
    case Command::GoTo: face_.AskGoTo(); return true;
    case Command::TakeAcross:
    case Command::TakeAllOfKind:
    case Command::TakeFirstsChanges:
    case Command::TakePatchSlot:
    case Command::KeepOwnSlot: Edit(command); return true;
    case Command::Undo: Undo(); return true;
    case Command::Redo: Redo(); return true;
    case Command::SaveSecondSide: SaveSecondSide(); return true;
    case Command::OpenPatch: face_.AskPatchToOpen(FieldPath(Field::Index1).parent_path()); return true;
    case Command::ApplyReviewed: ApplyReviewed(); return true;
    case Command::Close: face_.CloseWindow(); return true;
    case Command::KeysHelp: face_.ShowText(Tr("Session", "Keys"), KeysText()); return true;
    case Command::About:
        face_.ShowText(Tr("Session", "About artidx-compare"),
                       Filled(Tr("Session", "artidx-compare %1\nCompares two art index files of a 2D game client, slot "
                                            "by slot, with the data files they point into."),
                              {ARTIDX_VERSION}));
        return true;
    case Command::Copy:
    case Command::SelectAll:
    case Command::Browse:
    case Command::ContextMenu: return false;
    }
    return false;
}

void CompareSession::Compare()
{
    if (MayLetEditsGo(false, [this] { CompareNow(); }))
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
    // A new compare shows the files as they are on disk: the edits go with their document.
    side_.reset();
    reviewed_ = nullptr;
    merged_ = nullptr;
    savedPair_.clear();
    // A patch named in the second field is reviewed against the first index and data file alone.
    reviewRun_ = PatchNamed();
    const DataPaths data =
        reviewRun_ ? DataPaths{inputs_.dataShown && !FieldText(Field::Data1).empty() ? FieldPath(Field::Data1)
                                                                                     : std::filesystem::path(),
                               {}}
                   : DataNamed();
    const BasePaths base = BaseNamed(reviewRun_ ? !data.data1.empty() : data.Given());
    mergeRun_ = !reviewRun_ && !base.index.empty();
    runPaths_ = FieldPaths();
    runStamps_.clear();
    for (const auto& path : runPaths_)
        runStamps_.push_back(StampOf(path));
    face_.SetPhase(wait.count() > 0
                       ? Tr("Session", "A file changed while it was read; comparing again once it is quiet")
                       : std::string("Loading File 1"));
    if (reviewRun_)
        runner_.Start([index = FieldPath(Field::Index1), patch = FieldPath(Field::Index2), data = data.data1,
                       base = base.data.empty() ? PairFiles{} : PairFiles{base.index, base.data}](
                          const CompareProgress& progress) { return ReviewPatch(index, patch, data, progress, base); },
                      wait);
    else if (mergeRun_)
        runner_.Start(
            [index1 = FieldPath(Field::Index1), index2 = FieldPath(Field::Index2), data,
             base](const CompareProgress& progress) { return CompareWithBase(index1, index2, data, base, progress); },
            wait);
    else
        runner_.Start(FieldPath(Field::Index1), FieldPath(Field::Index2), data, wait);
    face_.ShowComparing(true);
}

std::filesystem::path CompareSession::FieldPath(Field field) const
{
    return PathFromUtf8(PathTextAsMeant(FieldText(field), home_));
}

DataPaths CompareSession::DataNamed() const
{
    return DataFilesNamed(inputs_.dataShown, FieldText(Field::Data1), FieldText(Field::Data2), home_);
}

BasePaths CompareSession::BaseNamed(bool withData) const
{
    if (!inputs_.baseShown || FieldText(Field::Base).empty())
        return {};
    BasePaths base{FieldPath(Field::Base), {}};
    if (withData) {
        if (FieldText(Field::DataBase).empty())
            throw std::runtime_error(Filled(Tr("Session", "Name the base's data file as well, or hide the base's "
                                                          "fields (%1) to compare without it."),
                                            {KeyOf(Command::BaseFields)}));
        base.data = FieldPath(Field::DataBase);
    }
    return base;
}

bool CompareSession::PatchNamed() const { return IsPatchFile(FieldPath(Field::Index2)); }

std::vector<std::filesystem::path> CompareSession::FieldPaths() const
{
    if (reviewRun_) {
        std::vector<std::filesystem::path> paths = {AbsolutePath(FieldText(Field::Index1), home_),
                                                    AbsolutePath(FieldText(Field::Index2), home_)};
        if (inputs_.dataShown && !FieldText(Field::Data1).empty())
            paths.push_back(AbsolutePath(FieldText(Field::Data1), home_));
        return paths;
    }
    std::vector<std::filesystem::path> paths =
        artidx::FieldPaths(FieldText(Field::Index1), FieldText(Field::Index2), inputs_.dataShown,
                           FieldText(Field::Data1), FieldText(Field::Data2), home_);
    if (inputs_.baseShown && !FieldText(Field::Base).empty()) {
        const bool withData = inputs_.dataShown && !FieldText(Field::Data1).empty() && !FieldText(Field::Data2).empty();
        paths.push_back(AbsolutePath(FieldText(Field::Base), home_));
        if (withData && !FieldText(Field::DataBase).empty())
            paths.push_back(AbsolutePath(FieldText(Field::DataBase), home_));
    }
    return paths;
}

void CompareSession::Stop()
{
    // Without this check held_ would be set with nothing to stop, and later changes would be
    // announced but not compared.
    if (!runner_.Running())
        return;
    // Whatever compare runs, the user's or one a change on disk began: no change starts another
    // until the user asks.
    held_ = true;
    runner_.Stop();
}

void CompareSession::Show(const SharedResult& result, std::shared_ptr<const SideNotes> notes)
{
    // A run's first result is new rows; its later ones only add marks, unless only the differing
    // slots are listed.
    const bool sameRun = view_.Result() && view_.Result()->table1 == result->table1;
    view_.ShowResult(result, std::move(notes));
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
    // A review's marks say how each slot stands while its contents unpack.
    Show(result, reviewRun_  ? ReviewNotesOf(std::static_pointer_cast<const ReviewResult>(result), {})
                 : mergeRun_ ? MergeNotesOf(std::static_pointer_cast<const ThreeWayResult>(result), {})
                             : nullptr);
    if (const auto& partial = result->comparison.partial; partial && partial->bytesTotal > 0)
        face_.SetPhase(Filled(Tr("Session", "Comparing Data Files: %1"), {DataProgressText(*partial)}));
}

void CompareSession::Stopped()
{
    face_.ShowComparing(false);
    face_.SetPhase(Tr("Session", "Compare stopped"));
    // Changes seen while the compare ran were passed over by CheckWatched, so they are looked at
    // now.
    CheckWatched();
}

void CompareSession::Finished(const SharedResult& result)
{
    // The document of the edits to come, as the user asked: a review of the patch they named, or
    // a compare to take slots across in.
    if (reviewRun_) {
        auto reviewed = std::make_unique<ReviewedSide>(std::static_pointer_cast<const ReviewResult>(result));
        reviewed_ = reviewed.get();
        side_ = std::move(reviewed);
    } else if (mergeRun_) {
        auto merged = std::make_unique<MergedSide>(std::static_pointer_cast<const ThreeWayResult>(result));
        merged_ = merged.get();
        side_ = std::move(merged);
    } else {
        side_ = std::make_unique<TakenSide>(result);
    }
    face_.ShowComparing(false);
    Show(side_->Shown(), side_->Notes());

    // A review's second data file is the patch's contents, of the review's own.
    const std::filesystem::path data2 = reviewRun_ ? std::filesystem::path() : result->data2;
    std::string unwatchable;
    if (reviewRun_) {
        std::vector<std::filesystem::path> paths = {result->path1, result->path2};
        std::vector<FileStamp> stamps = {result->stamp1, result->stamp2};
        if (!result->data1.empty()) {
            paths.push_back(result->data1);
            stamps.push_back(result->dataStamp1);
        }
        unwatchable = watched_.Watch(paths, stamps);
    } else if (mergeRun_) {
        // The base and its data file are watched beside the files compared.
        const auto& merge = static_cast<const ThreeWayResult&>(*result);
        std::vector<std::pair<std::filesystem::path, FileStamp>> base = {{merge.base, merge.baseStamp}};
        if (!merge.baseData.empty())
            base.emplace_back(merge.baseData, merge.baseDataStamp);
        unwatchable = watched_.Watch(*result, base);
    } else {
        unwatchable = watched_.Watch(*result);
    }
    face_.Watch(watched_.Paths());
    BasePaths base;
    if (mergeRun_) {
        const auto& merge = static_cast<const ThreeWayResult&>(*result);
        base = {merge.base, merge.baseData};
    } else if (const PairFiles* made = reviewRun_ ? &static_cast<const ReviewResult&>(*result).review->base : nullptr;
               made != nullptr && !made->index.empty()) {
        base = {FullPath(made->index), FullPath(made->data)};
    }
    const std::vector<std::filesystem::path> compared = {result->path1, result->path2, result->data1,
                                                         data2,         base.index,    base.data};
    if (compared != given_)
        store_.Remember({{Utf8Text(result->path1), Utf8Text(result->path2)},
                         {Utf8Text(result->data1), Utf8Text(data2)},
                         {Utf8Text(base.index), Utf8Text(base.data)}});
    if (face_.BytesShown() && view_.Selected())
        ShowBytesOf(*view_.Selected());
    restingPhase_ = "Finished comparing";
    for (const std::string& notice : notices_.Finished(unwatchable, store_.TakeFailure()))
        face_.SetPhase(restingPhase_ = notice);
    if (const auto& partial = result->comparison.partial)
        face_.SetPhase(restingPhase_ = PartialText(*partial));
    noticeShown_ = false;
    if (std::exchange(focusOnEnd_, false))
        face_.FocusLists();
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
        if (held_ || (side_ && !side_->History().Current().empty()))
            face_.SetPhase(verdict.waiting);
        else
            CompareAgain(verdict.notice, {});
        break;
    }
}

void CompareSession::CompareAgain(const std::string& notice, std::chrono::milliseconds wait)
{
    // The counterpart of Asked in Compare, told before the run so that its outcome is reported as
    // that of a change on disk.
    notices_.OnChange(notice);
    try {
        Run(wait);
    } catch (const std::exception& error) {
        // Compare shows such an error in a box; here it goes to the phase text, as no one asked
        // for this run.
        face_.SetPhase(CompareAgainFailed(error.what()));
    }
}

void CompareSession::RowsChanged()
{
    view_.TakeRowsChanged();
    linking_ = true;
    face_.RowsChanged();
    linking_ = false;
    ShowSelection();
}

void CompareSession::ShowSelection()
{
    linking_ = true;
    // Rows kept listed go once the selection leaves them.
    if (view_.TakeRowsChanged())
        face_.RowsChanged();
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
    // The face is being updated by this class, so this call is an echo and not the user's choice.
    if (linking_)
        return;
    view_.Select(slot);
    ShowSelection();
}

void CompareSession::SelectRow(int row)
{
    // A row is a place in the list and a slot a place in the table; they differ when the list
    // holds just the differing slots, so SlotAt translates.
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

void CompareSession::SelectRowList(const std::vector<int>& rows, int current)
{
    if (linking_ || rows.empty())
        return;
    if (rows.back() - rows.front() + 1 == static_cast<int>(rows.size())) {
        SelectRows(rows.front(), rows.back(), current);
        return;
    }
    const int count = view_.RowCount(1);
    if (rows.front() < 0 || rows.back() >= count || current < 0 || current >= count)
        return;
    std::vector<std::size_t> slots;
    slots.reserve(rows.size());
    for (const int row : rows)
        slots.push_back(view_.SlotAt(row));
    view_.SelectSet(std::move(slots), view_.SlotAt(current));
    ShowSelection();
}

void CompareSession::MenuOn(std::size_t slot)
{
    const std::vector<std::size_t> selected = view_.SelectedSlots();
    if (std::find(selected.begin(), selected.end(), slot) == selected.end())
        SelectSlot(slot);
}

void CompareSession::SelectReportLine(int line)
{
    // Checked before the cast, which would turn -1 into a huge line number.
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
    face_.FocusLists();
}

void CompareSession::Previous()
{
    view_.Previous();
    ShowSelection();
    face_.FocusLists();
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
    face_.FocusLists();
    return std::nullopt;
}

void CompareSession::SetDifferencesOnly(bool on)
{
    if (view_.SetDifferencesOnly(on))
        RowsChanged();
    else
        ShowSelection();
}

void CompareSession::ToggleDataFields() { ShowData(!inputs_.dataShown); }

void CompareSession::ToggleBaseFields() { ShowBase(!inputs_.baseShown); }

void CompareSession::FieldEdited(Field field, const std::string& text)
{
    inputs_.texts.at(static_cast<std::size_t>(field)) = text;
}

void CompareSession::SetField(Field field, const std::string& text)
{
    FieldEdited(field, text);
    face_.SetFieldText(field, text);
}

void CompareSession::ShowData(bool shown)
{
    inputs_.dataShown = shown;
    face_.ShowDataFields(shown);
}

void CompareSession::ShowBase(bool shown)
{
    inputs_.baseShown = shown;
    face_.ShowBaseFields(shown);
}

void CompareSession::Swap()
{
    if (PatchNamed()) {
        Notice(Tr("Session", "A patch's review has no other way round: the patch is always the second side"));
        return;
    }
    if (!MayLetEditsGo(false, [this] { Swap(); }))
        return;
    for (const auto& [a, b] : {std::pair{Field::Index1, Field::Index2}, {Field::Data1, Field::Data2}}) {
        const std::string first = FieldText(a);
        SetField(a, FieldText(b));
        SetField(b, first);
    }
    // The files given at start stay unremembered the other way round too.
    if (given_.size() >= 4) {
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
    const auto again = [this, files, on] { Dropped(files, on); };
    if (patch != files.end() && files.size() <= 2) {
        if (files.size() == 2) {
            if (!MayLetEditsGo(false, again))
                return;
            SetField(Field::Index1, files[patch == files.begin() ? 1 : 0]);
            ReviewNow(PathFromUtf8(PathTextAsMeant(*patch, home_)));
        } else {
            OpenPatch(PathFromUtf8(PathTextAsMeant(*patch, home_)));
        }
    } else if (files.size() >= 2) {
        if (!MayLetEditsGo(false, again))
            return;
        SetField(Field::Index1, files[0]);
        SetField(Field::Index2, files[1]);
        CompareNow();
    } else if (files.size() == 1 && on) {
        SetField(*on, files[0]);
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
        // The namespace is spelled out because the member SaveReport hides the free function.
        artidx::SaveReport(*view_.Result(), file, FormatForFile(file, chosen));
        face_.SetPhase(Filled(Tr("Session", "Report saved as %1"), {Utf8Text(file)}));
    } catch (const SaveError& error) {
        face_.ErrorBox(error.what());
    }
}

}  // namespace artidx
