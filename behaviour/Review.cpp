#include "Review.h"

#include "CompareView.h"
#include "Taking.h"
#include "Words.h"
#include "index/Describe.h"
#include "index/Files.h"
#include "index/Hex.h"
#include "index/Loader.h"
#include "patch/Output.h"

#include <algorithm>
#include <span>

namespace artidx {

namespace {

bool Present(const SlotState& state) { return state.kind != BytesKind::Absent; }

// Without bytes a slot is known by its existence, Size and Extra.
bool SameRecord(const SlotState& a, const SlotState& b)
{
    return Present(a) == Present(b) && a.record.Size == b.record.Size && a.record.Extra == b.record.Extra;
}

// The after state's record, pointing into the file of contents where the patch carries its bytes.
IndexEntry AfterRecord(const PatchReview& review, const SlotApplied& slot)
{
    IndexEntry record = slot.entry.after.record;
    if (slot.entry.after.kind == BytesKind::Inside && review.CanTake(slot))
        record.Position = static_cast<std::int32_t>(review.places[*slot.entry.afterBytes].offset);
    return record;
}

// What the patch finds in each slot it carries, its contents passed over: by the slots' states
// over the data file as apply does, or without it by the records alone.
std::vector<SlotApplied> ReadOutcomes(const std::filesystem::path& patch, const IndexTable& base,
                                      const std::filesystem::path& data, PatchHeader& header)
{
    const IndexFile in = OpenIndex(patch);
    PatchReader reader(in.get(), "patch \"" + Utf8Text(FullPath(patch)) + "\"");
    header = reader.Header();
    std::optional<DataReader> baseData;
    if (!data.empty())
        baseData.emplace(data);
    std::vector<SlotApplied> outcomes;
    while (const auto entry = reader.Next()) {
        SlotApplied slot{*entry, SlotOutcome::Conflict, {}};
        const IndexEntry& record = base.at(entry->slot);
        if (baseData) {
            slot.base = StateOf(record, *baseData);
            slot.outcome = OutcomeOf(*entry, slot.base);
        } else {
            slot.base.record = record;
            slot.base.kind = IsAbsent(record) ? BytesKind::Absent : BytesKind::Inside;
            if (SameRecord(slot.base, entry->before))
                slot.outcome = SlotOutcome::Applied;
            else if (SameRecord(slot.base, entry->after))
                slot.outcome = SlotOutcome::Already;
        }
        outcomes.push_back(slot);
    }
    return outcomes;
}

// The second side as the outcomes leave it, and the report of what the patch does.
void ShowOutcomes(ReviewResult& result, const PatchReview& review)
{
    auto table2 = std::make_shared<IndexTable>(*result.table1);
    Comparison& comparison = result.comparison;
    comparison.differences.clear();
    for (const SlotApplied& slot : review.outcomes) {
        std::optional<DifferenceKind> kind;
        switch (slot.outcome) {
        case SlotOutcome::Applied:
            kind = slot.entry.Kind();
            (*table2)[slot.entry.slot] = AfterRecord(review, slot);
            break;
        case SlotOutcome::Already: kind = DifferenceKind::Already; break;
        case SlotOutcome::Conflict: kind = DifferenceKind::Conflict; break;
        }
        if (kind)
            comparison.differences.push_back({slot.entry.slot, *kind});
    }
    comparison.dataCompared = !review.recordsOnly;
    result.table2 = std::move(table2);
}

// "Position 0x1000, Size 0x800 (2048), Extra 0x0, bytes 3f9a…": a slot as a patch knows it.
std::string DescribeState(const SlotState& state, bool recordsOnly)
{
    std::string record = DescribeEntry(state.record);
    if (recordsOnly || state.kind == BytesKind::Absent)
        return record;
    if (state.kind == BytesKind::Outside)
        return Filled(Tr("Review", "%1, its bytes outside the data file"), {record});
    // The hash's first bytes tell two contents apart at a glance.
    const std::string hash = ByteHex(std::span(state.hash).first(4));
    return Filled(Tr("Review", "%1, bytes %2…"), {record, hash});
}

// A review's rows and tooltips say how each conflict stands.
class ReviewNotes final : public SideNotes {
public:
    ReviewNotes(SharedReview review, Picks settled)
        : review_(std::move(review))
        , settled_(std::move(settled))
    {
    }
    std::string RowMark(std::size_t slot) const override
    {
        if (review_->comparison.KindAt(slot) != DifferenceKind::Conflict)
            return {};
        const auto pick = settled_.find(slot);
        return pick == settled_.end() ? " ?" : pick->second == Pick::Taken ? " \u2190" : " =";
    }
    std::string Lines(std::size_t slot) const override { return ReviewLines(*review_, slot, settled_); }

private:
    SharedReview review_;
    Picks settled_;
};

}  // namespace

std::shared_ptr<const SideNotes> ReviewNotesOf(SharedReview review, Picks settled)
{
    return std::make_shared<ReviewNotes>(std::move(review), std::move(settled));
}

PatchReview::~PatchReview()
{
    if (!contents.empty()) {
        std::error_code ignored;
        std::filesystem::remove(contents, ignored);
    }
}

const SlotApplied* PatchReview::At(std::size_t slot) const
{
    const auto found = std::lower_bound(outcomes.begin(), outcomes.end(), slot,
                                        [](const SlotApplied& s, std::size_t at) { return s.entry.slot < at; });
    return found != outcomes.end() && found->entry.slot == slot ? &*found : nullptr;
}

bool PatchReview::CanTake(const SlotApplied& slot) const
{
    if (slot.entry.after.kind != BytesKind::Inside)
        return true;
    return slot.entry.afterBytes && *slot.entry.afterBytes < places.size() && places[*slot.entry.afterBytes].unpacked;
}

SharedResult ReviewPatch(const std::filesystem::path& index, const std::filesystem::path& patch,
                         const std::filesystem::path& data, const CompareProgress& progress, const PairFiles& base)
{
    const auto say = [&progress](std::string_view text) {
        if (progress.phase)
            progress.phase(text);
    };
    auto result = std::make_shared<ReviewResult>();
    auto marks = std::make_shared<PatchReview>();
    result->path1 = FullPath(index);
    result->path2 = FullPath(patch);
    marks->patch = result->path2;
    say("Loading File 1");
    result->stamp1 = StampOf(index);
    ReadTable read;
    try {
        read = ReadIndex(index, progress.stop);
    } catch (const IndexFileError& error) {
        throw CompareFailed({1, error.what(), {}, {}, error.Reason(), 0, error.Act(), FullPath(error.File())}, error);
    }
    result->table1 = std::move(read.table);
    say("Reading the patch");
    Comparison& comparison = result->comparison;
    result->stamp2 = StampOf(patch);
    marks->patchStamp = result->stamp2;
    std::shared_ptr<const PatchReview> review;
    try {
        marks->recordsOnly = data.empty();
        if (!data.empty()) {
            result->data1 = FullPath(data);
            result->dataStamp1 = StampOf(data);
        }
        marks->outcomes = ReadOutcomes(patch, *result->table1, data, marks->header);
        comparison.wholeRecords1 = read.wholeRecords;
        comparison.heldRecords1 = read.heldRecords;
        ShowOutcomes(*result, *marks);
        review = marks;
        if (!data.empty()) {
            // The marks show as soon as the outcomes are known, as a value of their own that
            // nothing touches again; the contents are unpacked for the bytes window after.
            if (progress.indexed) {
                auto marked = std::make_shared<ReviewResult>(*result);
                marked->review = marks;
                progress.indexed(marked);
            }
            say("Unpacking the patch");
            auto unpacked = std::make_shared<PatchReview>();
            unpacked->patch = marks->patch;
            unpacked->patchStamp = marks->patchStamp;
            unpacked->header = marks->header;
            unpacked->base = base;
            unpacked->contents = ScratchPath("artidx-review", ".contents");
            ApplyOptions options;
            options.write = false;
            options.contents = unpacked->contents;
            Applied applied = ApplyPatchFile(patch, index, data, {}, {}, options, base);
            // The patch is read again: what the outcomes were found against is held to stay.
            if (applied.outcomes.size() != marks->outcomes.size())
                throw PatchError("The patch changed while it was read; open it again.");
            unpacked->outcomes = std::move(applied.outcomes);
            unpacked->places = std::move(applied.places);
            result->data2 = unpacked->contents;
            result->dataStamp2 = StampOf(unpacked->contents);
            ShowOutcomes(*result, *unpacked);
            review = std::move(unpacked);
        }
    } catch (const IndexFileError& error) {
        const bool dataFailed = !data.empty() && SameFile(error.File(), data);
        throw CompareFailed({dataFailed ? 3 : 2,
                             error.what(),
                             result->table1,
                             {},
                             error.Reason(),
                             dataFailed ? 1 : 0,
                             error.Act(),
                             FullPath(error.File())},
                            error);
    } catch (const PatchError& error) {
        // What the patch itself cannot do here is the second side's failure, in its words.
        const IndexFileError cause(error.what(), patch, error.what());
        throw CompareFailed({2, error.what(), result->table1, {}, error.what(), 0, FileAct::Other, FullPath(patch)},
                            cause);
    }
    result->review = std::move(review);
    say("Finished comparing");
    return result;
}

SharedResult WithChoices(const ReviewResult& reviewed, const Picks& settled)
{
    auto result = std::make_shared<ReviewResult>(reviewed);
    auto table2 = std::make_shared<IndexTable>(*reviewed.table2);
    for (const auto& [slot, pick] : settled) {
        const SlotApplied* applied = reviewed.review->At(slot);
        if (applied == nullptr || applied->outcome != SlotOutcome::Conflict)
            continue;
        (*table2)[slot] = pick == Pick::Taken ? AfterRecord(*reviewed.review, *applied) : (*reviewed.table1)[slot];
    }
    result->table2 = std::move(table2);
    return result;
}

SharedResult ReviewBytes(const ReviewResult& reviewed, std::size_t slot)
{
    const SlotApplied* applied = reviewed.review->At(slot);
    auto result = std::make_shared<ReviewResult>(reviewed);
    // A slot the patch leaves as it is has the pair's bytes on both sides.
    if (applied == nullptr) {
        result->data2 = reviewed.data1;
        result->dataStamp2 = reviewed.dataStamp1;
        return result;
    }
    auto table2 = std::make_shared<IndexTable>(*reviewed.table2);
    // Bytes the patch could not unpack here are shown as none.
    (*table2)[slot] = reviewed.review->CanTake(*applied) ? AfterRecord(*reviewed.review, *applied) : EmptyEntry;
    result->table2 = std::move(table2);
    return result;
}

std::string ReviewLines(const ReviewResult& reviewed, std::size_t slot, const Picks& settled)
{
    const PatchReview& review = *reviewed.review;
    const SlotApplied* applied = review.At(slot);
    if (applied == nullptr)
        return {};
    const bool records = review.recordsOnly;
    switch (applied->outcome) {
    case SlotOutcome::Applied: return Tr("Review", "The patch changes this slot.");
    case SlotOutcome::Already: return Tr("Review", "Already as the patch leaves it.");
    case SlotOutcome::Conflict: break;
    }
    std::string lines =
        Tr("Review", "Conflict: the slot is neither as the patch expects it nor as it leaves it.") + "\n"
        + Filled(Tr("Review", "The patch expects: %1"), {DescribeState(applied->entry.before, records)}) + "\n"
        + Filled(Tr("Review", "The patch leaves: %1"), {DescribeState(applied->entry.after, records)}) + "\n"
        + Filled(Tr("Review", "Found: %1"), {DescribeState(applied->base, records)}) + "\n";
    const bool takable = records || !review.Unpacked() || review.CanTake(*applied);
    if (!takable)
        lines += Filled(Tr("Review", "The patch carries its new bytes only as a change from the bytes it expects, "
                                     "which are not here: name the pair it was made from (%1) to take its slot."),
                        {KeyOf(Command::BaseFields)})
                 + "\n";
    const auto choice = settled.find(slot);
    if (choice == settled.end())
        lines += takable ? Tr("Review", "Not settled yet: take the patch's slot or keep your own.")
                         : Tr("Review", "Not settled yet: keep your own slot.");
    else if (choice->second == Pick::Taken)
        lines += Tr("Review", "Settled: the patch's slot is taken.");
    else
        lines += Tr("Review", "Settled: your own slot is kept.");
    return lines;
}

ReviewedSide::ReviewedSide(SharedReview read)
    : SecondSide(read)
    , review_(read)
    , read_(std::move(read))
{
    notes_ = ReviewNotesOf(review_, {});
}

EditAim ReviewedSide::Aim(Command command, const std::vector<std::size_t>& selected,
                          std::optional<std::size_t> current) const
{
    (void)current;
    if (command == Command::TakeAcross || command == Command::TakeAllOfKind)
        return {{},
                Filled(Tr("Session", "A patch's review takes no slots across: settle its conflicts with %1 or %2"),
                       {KeyOf(Command::TakePatchSlot), KeyOf(Command::KeepOwnSlot)})};
    if (command != Command::TakePatchSlot && command != Command::KeepOwnSlot)
        return {};
    const PatchReview& review = *review_->review;
    if (review.recordsOnly)
        return {{},
                Filled(Tr("Session", "Name your data file (%1) and open the patch again to settle its conflicts"),
                       {KeyOf(Command::DataFields)})};
    // Every conflict among the rows selected, as one step.
    EditAim aim;
    bool untakable = false;
    for (const std::size_t slot : selected) {
        const SlotApplied* conflict = review.At(slot);
        if (conflict == nullptr || conflict->outcome != SlotOutcome::Conflict)
            continue;
        if (command == Command::TakePatchSlot && !review.CanTake(*conflict))
            untakable = true;
        else
            aim.aimed.push_back(slot);
    }
    if (aim.aimed.empty())
        aim.refusal = !untakable ? Tr("Session", "Select a conflict to settle")
                      : review.base.index.empty()
                          ? Filled(Tr("Session", "The patch's slot cannot be taken here: it carries its bytes only as "
                                                 "a change from the installed pair's. Name that pair (%1) and open "
                                                 "the patch again"),
                                   {KeyOf(Command::BaseFields)})
                          : Tr("Session", "The patch's slot cannot be taken here: it carries its bytes only as a "
                                          "change from bytes your file does not have");
    return aim;
}

std::vector<std::string> ReviewedSide::Summary(std::vector<std::string> texts) const
{
    const std::size_t conflicts = review_->comparison.CountOf(DifferenceKind::Conflict);
    const std::string settled = Filled(Tr("Session", "%1 of %2 conflicts settled"),
                                       {std::to_string(history_.Current().size()), std::to_string(conflicts)});
    for (std::string& text : texts)
        text += "; " + settled;
    texts.push_back(settled);
    return texts;
}

std::string ReviewedSide::Unsaved() const
{
    const std::size_t edits = history_.EditsSinceSave();
    return Filled(edits == 1 ? Tr("Session", "%1 settled conflict is not applied.")
                             : Tr("Session", "%1 settled conflicts are not applied."),
                  {std::to_string(edits)});
}

std::filesystem::path ReviewedSide::SuggestedPair() const
{
    return read_->path1.parent_path() / PathFromUtf8(NameOfPair(read_->path2) + "-merged-artidx.mul");
}

std::optional<std::string> ReviewedSide::SaveRefusal() const
{
    if (review_->review->recordsOnly)
        return Filled(Tr("Session", "Name your data file (%1) and open the patch again to apply it: without "
                                    "it the bytes are not known"),
                      {KeyOf(Command::DataFields)});
    return std::nullopt;
}

SharedResult ReviewedSide::Bytes(std::size_t slot) const { return ReviewBytes(*review_, slot); }

std::size_t ReviewedSide::OpenConflicts() const
{
    return review_->comparison.CountOf(DifferenceKind::Conflict) - history_.Current().size();
}

Pick ReviewedSide::PickOf(Command command) const
{
    return command == Command::TakePatchSlot ? Pick::Taken
           : command == Command::KeepOwnSlot ? Pick::Kept
                                             : Pick::AsRead;
}

void ReviewedSide::Refresh()
{
    shown_ = WithChoices(*review_, history_.Current());
    notes_ = ReviewNotesOf(review_, history_.Current());
}

std::string ReviewedSide::Write(const NewPair& pair) const
{
    std::set<std::uint32_t> patchWins;
    for (const auto& [slot, pick] : history_.Current())
        if (pick == Pick::Taken)
            patchWins.insert(static_cast<std::uint32_t>(slot));
    ApplyOptions options;
    options.skipConflicts = true;
    options.replace = pair.replace;
    options.patchWins = &patchWins;
    const Applied applied = ApplyPatchFile(review_->path2, review_->path1, review_->data1, pair.index, pair.data,
                                           options, review_->review->base);
    return Filled(Tr("Session", "Patch applied: %1 and %2 written, %3 slots changed"),
                  {Utf8Text(pair.index), Utf8Text(pair.data), std::to_string(applied.Count(SlotOutcome::Applied))});
}

}  // namespace artidx
