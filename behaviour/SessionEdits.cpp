// The session's editing commands: taking across, settling a patch's conflicts, their one
// history, and writing what they make. The documents decide; this only asks and shows.
#include "Session.h"

#include "Paths.h"
#include "Words.h"
#include "artidx/Version.h"
#include "index/Files.h"
#include "patch/Apply.h"

#include <exception>
#include <utility>

namespace artidx {

namespace {

// The first of the files compared that is not as it was read, if any.
std::optional<std::filesystem::path> ChangedSince(const CompareResult& result)
{
    for (const auto& [path, stamp] : {std::pair{&result.path1, &result.stamp1},
                                      {&result.path2, &result.stamp2},
                                      {&result.data1, &result.dataStamp1},
                                      {&result.data2, &result.dataStamp2}}) {
        if (!path->empty() && StampOf(*path) != *stamp)
            return *path;
    }
    return std::nullopt;
}

}  // namespace

void CompareSession::Notice(const std::string& text)
{
    face_.SetPhase(text);
    noticeShown_ = true;
}

void CompareSession::Succeeded()
{
    if (noticeShown_ && !Comparing())
        face_.SetPhase(restingPhase_);
    noticeShown_ = false;
}

bool CompareSession::CanSavePatch() const
{
    const SharedResult& result = Compared();
    // Against a base, a patch carries the slots taken across alone.
    return result && !Comparing() && !Reviewing() && result->comparison.dataCompared && !result->comparison.partial
           && (!Merging() || !merged_->InOrder().empty());
}

void CompareSession::SavePatch()
{
    if (!CanSavePatch() && Merging() && !Comparing()) {
        Notice(Tr("Session", "Against a base, a patch carries the slots taken across: take some first"));
        return;
    }
    if (!CanSavePatch()) {
        Notice(Filled(Tr("Session", "Name the data files (%1) and compare them to the end to save a patch"),
                      {KeyOf(Command::DataFields)}));
        return;
    }
    const CompareResult& result = *Compared();
    face_.AskPatchFile(result.path2.parent_path() / PathFromUtf8(NameOfPair(result.path2) + ".aip"));
}

void CompareSession::SavePatchAs(const std::filesystem::path& file)
{
    if (!CanSavePatch() || Reviewing())
        return;
    auto& taken = static_cast<TakenSide&>(*side_);
    try {
        // With slots taken across, the patch carries those edits: from the second pair as it is on
        // disk to the second side as edited.
        const std::size_t slots = taken.SavePatch(file, "artidx-compare " ARTIDX_VERSION);
        if (!taken.History().Current().empty())
            savedPair_ = file;
        Succeeded();
        ShowSelection();
        face_.SetPhase(Filled(slots == 1 ? Tr("Session", "Patch saved as %1: %2 slot")
                                         : Tr("Session", "Patch saved as %1: %2 slots"),
                              {Utf8Text(file), std::to_string(slots)}));
    } catch (const std::exception& error) {
        face_.ErrorBox(error.what());
    }
}

void CompareSession::Edit(Command command)
{
    const bool settling = (command == Command::TakePatchSlot || command == Command::KeepOwnSlot) && !mergeRun_;
    if (Comparing()) {
        Notice(settling ? Tr("Session", "Wait for the patch to be read, or stop it, before settling its conflicts")
                        : Tr("Session", "Wait for the compare to end, or stop it, before taking slots across"));
        return;
    }
    if (!side_) {
        Notice(settling
                   ? Filled(Tr("Session", "Open a patch (%1) to settle its conflicts"), {KeyOf(Command::OpenPatch)})
                   : Filled(Tr("Session", "Name the data files (%1) and compare them to the end to take slots "
                                          "across: a record alone would point into the other data file"),
                            {KeyOf(Command::DataFields)}));
        return;
    }
    const EditAim aim = side_->Aim(command, view_.SelectedSlots(), view_.Selected());
    if (!aim.refusal.empty()) {
        Notice(aim.refusal);
        return;
    }
    if (!aim.question.empty() && !face_.Confirm(aim.question))
        return;
    if (command == Command::TakeAllOfKind) {
        // Taking many at once says how many, and asks before the second file's own slots go.
        const IndexTable& second = *side_->Read()->table2;
        std::size_t replacing = 0;
        for (const std::size_t slot : aim.aimed)
            replacing += IsAbsent(second[slot]) ? 0 : 1;
        if (replacing > 0
            && !face_.Confirm(Filled(
                aim.aimed.size() == 1
                    ? Tr("Session", "Take %1 slot of this kind across? It replaces a slot of the second file's own.")
                    : Tr("Session", "Take %1 slots of this kind across? %2 of them replace slots of the second "
                                    "file's own."),
                {std::to_string(aim.aimed.size()), std::to_string(replacing)})))
            return;
    }
    if (!side_->Edit(command, aim.aimed))
        return;
    Succeeded();
    ShowSide(aim.aimed);
    if (command == Command::TakeAllOfKind || command == Command::TakeFirstsChanges)
        face_.SetPhase(Filled(aim.aimed.size() == 1 ? Tr("Session", "%1 slot taken across")
                                                    : Tr("Session", "%1 slots taken across"),
                              {std::to_string(aim.aimed.size())}));
}

void CompareSession::Undo()
{
    if (!side_ || !side_->History().CanUndo()) {
        Notice(Reviewing() ? Tr("Session", "Nothing to undo: no conflict is settled")
                           : Tr("Session", "Nothing to undo: the second side is as it is on disk"));
        return;
    }
    // The pair just written stays on disk; the side leaves it only once the user agrees.
    if (side_->History().AtSave() && !savedPair_.empty()
        && !face_.Confirm(Filled(Tr("Session", "Undo past the save? %1 stays on disk as it was written, and the "
                                               "second side no longer matches it."),
                                 {Utf8Text(savedPair_)})))
        return;
    side_->Undo();
    Succeeded();
    ShowSide(side_->History().LastChanged());
}

void CompareSession::Redo()
{
    if (!side_ || !side_->Redo()) {
        Notice(Tr("Session", "Nothing to redo"));
        return;
    }
    Succeeded();
    ShowSide(side_->History().LastChanged());
}

void CompareSession::ShowSide(const std::vector<std::size_t>& edited)
{
    view_.ShowResult(side_->Shown(), side_->Notes(), edited);
    table2_ = side_->Shown()->table2;
    RowsChanged();
    face_.SetSummaryTexts(side_->Summary(view_.SummaryTexts()));
    if (face_.BytesShown() && view_.Selected())
        ShowBytesOf(*view_.Selected());
}

void CompareSession::SaveSecondSide()
{
    if (!side_) {
        afterSave_ = nullptr;
        Notice(Tr("Session", "No slot has been taken across yet"));
        return;
    }
    if (const auto refused = side_->SaveRefusal()) {
        afterSave_ = nullptr;
        Notice(*refused);
        return;
    }
    if (reviewed_ != nullptr) {
        const std::size_t open = reviewed_->OpenConflicts();
        if (open > 0
            && !face_.Confirm(Filled(open == 1 ? Tr("Session", "%1 conflict is not settled. Keep your own slot there "
                                                               "and apply the rest of the patch?")
                                               : Tr("Session", "%1 conflicts are not settled. Keep your own slots "
                                                               "there and apply the rest of the patch?"),
                                     {std::to_string(open)}))) {
            afterSave_ = nullptr;
            return;
        }
    }
    face_.AskPairFile(Reviewing() ? Tr("Session", "Apply the Patch As") : Tr("Session", "Save Second Side As"),
                      side_->SuggestedPair());
}

void CompareSession::ApplyReviewed()
{
    if (Reviewing())
        SaveSecondSide();
}

std::optional<NewPair> CompareSession::NewPairAt(const std::filesystem::path& index)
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
    return NewPair{index, data, replace};
}

void CompareSession::SaveSecondSideAs(const std::filesystem::path& index)
{
    auto resume = std::exchange(afterSave_, nullptr);
    if (!side_ || side_->SaveRefusal())
        return;
    // The user edited what the compare showed: a file changed since then is compared again first.
    if (const auto changed = ChangedSince(*side_->Read())) {
        face_.ErrorBox(Filled(Tr("Session", "Nothing was written: %1 changed on disk since it was compared. Compare "
                                            "again to see it as it is now."),
                              {Utf8Text(*changed)}));
        return;
    }
    const auto pair = NewPairAt(index);
    if (!pair)
        return;
    try {
        const std::string said = side_->Save(*pair);
        savedPair_ = pair->index;
        // The second side is now the pair just written.
        if (!Reviewing()) {
            SetField(Field::Index2, Utf8Text(pair->index));
            SetField(Field::Data2, Utf8Text(pair->data));
        }
        Succeeded();
        ShowSelection();
        face_.SetPhase(said);
    } catch (const std::exception& error) {
        face_.ErrorBox(error.what());
        return;
    }
    if (resume)
        resume();
}

bool CompareSession::MayClose()
{
    return MayLetEditsGo(true, [this] { face_.CloseWindow(); });
}

bool CompareSession::MayLetEditsGo(bool closing, std::function<void()> resume)
{
    if (!UnsavedEdits())
        return true;
    const std::string question = side_->Unsaved() + " "
                                 + (closing ? Tr("Session", "Save them before the window closes?")
                                            : Tr("Session", "Save them before comparing again?"));
    switch (face_.AskToSave(question)) {
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Save: break;
    }
    afterSave_ = std::move(resume);
    SaveSecondSide();
    return false;
}

void CompareSession::ShowBytes(std::size_t slot)
{
    // The bytes of the files on disk: a slot taken across has not reached the second yet. In a
    // review the second side's bytes are the patch's, once they are unpacked.
    const SharedResult& result = Compared();
    if (!side_ && result && result->comparison.dataCompared && Comparing()) {
        Notice(Tr("Session", "Wait for the compare to end to see a slot's bytes"));
        return;
    }
    if (!result || !result->comparison.dataCompared) {
        Notice(Filled(Tr("Session", "Name the data files (%1) and compare to see a slot's bytes"),
                      {KeyOf(Command::DataFields)}));
        return;
    }
    SelectSlot(slot);
    ShowBytesOf(slot);
}

void CompareSession::ShowBytesOf(std::size_t slot)
{
    const auto& notes = side_ ? side_->Notes() : view_.Notes();
    face_.ShowBytes(side_ ? side_->Bytes(slot) : Compared(), slot, notes ? notes->Lines(slot) : std::string());
}

void CompareSession::OpenPatch(const std::filesystem::path& patch)
{
    if (FieldText(Field::Index1).empty()) {
        Notice(Tr("Session", "Name your own index file first: a patch is reviewed against it"));
        return;
    }
    if (MayLetEditsGo(false, [this, patch] { ReviewNow(patch); }))
        ReviewNow(patch);
}

void CompareSession::ReviewNow(const std::filesystem::path& patch)
{
    SetField(Field::Index2, Utf8Text(patch));
    SetField(Field::Data2, "");
    CompareNow();
}

std::string CompareSession::SelectedDetails() const
{
    if (!view_.Selected())
        return {};
    return WithLineEnds(view_.Details(*view_.Selected()));
}

}  // namespace artidx
