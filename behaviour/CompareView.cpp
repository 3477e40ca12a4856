#include "CompareView.h"

#include "Words.h"
#include "index/Describe.h"
#include "index/Lines.h"

#include <cstdint>

#include <algorithm>
#include <array>
#include <utility>

namespace artidx {

namespace {

OverviewMarks MarkOf(DifferenceKind kind) { return static_cast<OverviewMarks>(1U << static_cast<unsigned>(kind)); }

// A record's field as the listings show it: "0x800", "0xFFFFFFFF".
std::string FieldHex(std::int32_t value) { return std::string(HexText(static_cast<std::uint32_t>(value))); }

// The short-file notes, longest first, or nothing for a whole file.
std::vector<std::string> ShortFileTexts(int file, std::size_t whole, std::uint64_t held)
{
    const std::string number = std::to_string(file);
    // Tested before the count of whole records, because a file that is too long can also have all
    // its slots filled and would then get no note.
    if (held > SlotCount) {
        // Most likely a data file given for an index: its first records may well agree.
        const std::string all = std::to_string(held);
        const std::string slots = std::to_string(SlotCount);
        return {Filled(Tr("Summary", "File %1 holds %2 records; only the first %3 are read"), {number, all, slots}),
                Filled(Tr("Summary", "File %1 holds %2 records, not %3"), {number, all, slots}),
                Filled(Tr("Summary", "File %1 is too long"), {number})};
    }
    // A complete file gets an empty list, which SummaryTexts takes to mean that there is nothing
    // to add.
    if (whole >= SlotCount)
        return {};
    const std::string records = std::to_string(whole);
    return {ShortFileText(file, whole),
            Filled(Tr("Summary", "File %1 has only %2 of %3 records"), {number, records, std::to_string(SlotCount)}),
            Filled(whole == 1 ? Tr("Summary", "File %1 is short: %2 record")
                              : Tr("Summary", "File %1 is short: %2 records"),
                   {number, records}),
            Filled(Tr("Summary", "File %1 is short"), {number})};
}

}  // namespace

std::string DifferenceCountText(const Comparison& comparison)
{
    const std::size_t count = comparison.Count();
    if (count == 0)
        return comparison.againstBase ? Tr("Summary", "No slot changed since the base")
                                      : Tr("Summary", "No slot differs");
    const auto of = [&comparison](DifferenceKind kind) { return std::to_string(comparison.CountOf(kind)); };
    if (comparison.againstBase)
        return Filled(count == 1 ? Tr("Summary", "%1 slot changed: %2 by the first only, %3 by the second only, %4 by "
                                                 "both alike, %5 in conflict")
                                 : Tr("Summary", "%1 slots changed: %2 by the first only, %3 by the second only, %4 "
                                                 "by both alike, %5 in conflict"),
                      {std::to_string(count), of(DifferenceKind::FirstOnly), of(DifferenceKind::SecondOnly),
                       of(DifferenceKind::BothAlike), of(DifferenceKind::Conflict)});
    std::string text = Filled(count == 1 ? Tr("Summary", "%1 slot differs: %2 in existence, %3 in size")
                                         : Tr("Summary", "%1 slots differ: %2 in existence, %3 in size"),
                              {std::to_string(count), of(DifferenceKind::Existence), of(DifferenceKind::Size)});
    if (comparison.dataCompared) {
        text += Filled(Tr("Summary", ", %1 in content"), {of(DifferenceKind::Content)});
        if (comparison.CountOf(DifferenceKind::Outside) > 0)
            text += Filled(Tr("Summary", ", %1 outside a data file"), {of(DifferenceKind::Outside)});
    }
    if (comparison.CountOf(DifferenceKind::Conflict) > 0)
        text += Filled(Tr("Summary", ", %1 in conflict with the patch"), {of(DifferenceKind::Conflict)});
    if (comparison.CountOf(DifferenceKind::Already) > 0)
        text += Filled(Tr("Summary", ", %1 already as the patch leaves them"), {of(DifferenceKind::Already)});
    return text;
}

// Words a failure by what was being done to the file. Without a path there is no file to name, so
// the failure's own message is used, as it is for FileAct::Other.
std::string FailureText(const CompareFailure& failure)
{
    const std::string file = Utf8Text(failure.path);
    const std::string& reason = failure.reason;
    if (failure.path.empty())
        return failure.message;
    // File 3 stands for a data file; 1 and 2 are the indexes. Use and Change have one wording
    // each, which speaks of a data file whatever the number.
    const bool data = failure.file == 3;
    switch (failure.act) {
    case FileAct::Open:
        return Filled(data ? Tr("Errors", "Cannot open data file \"%1\". %2")
                           : Tr("Errors", "Cannot open file \"%1\". %2"),
                      {file, reason});
    case FileAct::Read:
        return Filled(data ? Tr("Errors", "Cannot read data file \"%1\". %2")
                           : Tr("Errors", "Cannot read file \"%1\". %2"),
                      {file, reason});
    case FileAct::Use:
        return Filled(
            Tr("Errors", "Cannot use data file \"%1\". It is no plain file, and a data file is read at offsets."),
            {file});
    case FileAct::Change:
        return Filled(Tr("Errors", "The data file \"%1\" changed while it was read; compare again."), {file});
    case FileAct::Other: break;
    }
    return failure.message;
}

// Empty for a file with all its records, so a caller can test the text instead of the count.
std::string ShortFileText(int fileNumber, std::size_t wholeRecords)
{
    if (wholeRecords >= SlotCount)
        return {};
    return Filled(Tr("Summary", "File %1 has %2 of %3 records; the rest read as empty"),
                  {std::to_string(fileNumber), std::to_string(wholeRecords), std::to_string(SlotCount)});
}

std::string PartialText(const DataPartial& partial)
{
    return Filled(partial.stopped ? Tr("Summary", "Data compare stopped at %1%") : Tr("Summary", "Data compare at %1%"),
                  {std::to_string(partial.Percent())});
}

// Compares the two records alone, so a slot that differs only in its data bytes comes out as "no
// difference"; SlotTexts handles those kinds before it calls this.
std::string DescribeChange(const IndexEntry& a, const IndexEntry& b)
{
    const auto kind = CompareSlot(a, b);
    if (!kind)
        return Tr("Summary", "no difference");
    // Existence means that just one of the two is absent, so looking at a settles the direction.
    if (*kind == DifferenceKind::Existence)
        return IsAbsent(a) ? Tr("Summary", "absent → present") : Tr("Summary", "present → absent");
    const std::string sizes = Filled(Tr("Summary", "Size %1 → %2"), {FieldHex(a.Size), FieldHex(b.Size)});
    // The kind is Size here, so if a is absent then b is too: both records are absent, yet their
    // Size fields differ.
    return IsAbsent(a) ? Filled(Tr("Summary", "%1 (absent in both)"), {sizes}) : sizes;
}

// Size is given in hex and in decimal, since a negative value is hard to recognise in hex: -1
// reads "0xFFFFFFFF (-1)".
std::string DescribeEntry(const IndexEntry& entry)
{
    const std::string fields =
        Filled(Tr("Summary", "Position %1, Size %2 (%3), Extra %4"),
               {FieldHex(entry.Position), FieldHex(entry.Size), std::to_string(entry.Size), FieldHex(entry.Extra)});
    return IsAbsent(entry) ? Filled(Tr("Summary", "absent: %1"), {fields}) : fields;
}

// Three lines: the slot's name and number, then the record of each file.
std::string SlotDetails(std::size_t slot, const IndexEntry& a, const IndexEntry& b)
{
    return Filled(Tr("Summary", "%1 (slot %2)"), {SlotName(slot), std::to_string(slot)}) + "\n"
           + Filled(Tr("Summary", "File %1: %2"), {"1", DescribeEntry(a)}) + "\n"
           + Filled(Tr("Summary", "File %1: %2"), {"2", DescribeEntry(b)});
}

void CompareView::ShowResult(SharedResult result, std::shared_ptr<const SideNotes> notes,
                             const std::vector<std::size_t>& keep)
{
    std::vector<std::size_t> kept;
    if (DifferencesOnly())
        std::copy_if(keep.begin(), keep.end(), std::back_inserter(kept),
                     [this](std::size_t slot) { return RowOf(slot); });
    std::sort(kept.begin(), kept.end());
    kept_ = std::move(kept);
    result_ = std::move(result);
    notes_ = std::move(notes);
    listed1_ = result_ ? result_->table1 : nullptr;
    listed2_ = result_ ? result_->table2 : nullptr;
    failure_.clear();
    failureShort_.clear();
    message_.clear();
    if (DifferencesOnly() && selected_ && !result_->comparison.IndexOf(*selected_)
        && !std::binary_search(kept_.begin(), kept_.end(), *selected_))
        SetDifferencesOnly(true);
    ListRows();
}

void CompareView::ListRows()
{
    rows_.clear();
    if (!DifferencesOnly()) {
        kept_.clear();
        return;
    }
    std::erase_if(kept_, [this](std::size_t slot) { return result_->comparison.IndexOf(slot).has_value(); });
    const auto& differences = result_->comparison.differences;
    rows_.reserve(differences.size() + kept_.size());
    auto kept = kept_.begin();
    for (const SlotDifference& difference : differences) {
        for (; kept != kept_.end() && *kept < difference.slot; ++kept)
            rows_.push_back(*kept);
        rows_.push_back(difference.slot);
    }
    rows_.insert(rows_.end(), kept, kept_.end());
}

void CompareView::SelectionMoved()
{
    if (!kept_.empty() && !(selected_ && std::binary_search(kept_.begin(), kept_.end(), *selected_))) {
        kept_.clear();
        ListRows();
        rowsChanged_ = true;
    }
}

void CompareView::ShowFailure(const CompareFailure& failure)
{
    result_.reset();
    notes_.reset();
    if (failure.file == 1) {
        listed1_.reset();
    } else if (failure.file == 2) {
        listed1_ = failure.table1;
        listed2_.reset();
    } else {
        // A data file failed: both indexes were read.
        listed1_ = failure.table1;
        listed2_ = failure.table2;
    }
    failure_ = Filled(Tr("Summary", "The last compare failed: %1"), {FailureText(failure)});
    // The shorter forms still say which file failed and why.
    const std::string number = std::to_string(failure.file == 3 ? failure.dataFile : failure.file);
    const std::string which = failure.file == 4      ? Tr("Summary", "The base")
                              : failure.file != 3    ? Filled(Tr("Summary", "File %1"), {number})
                              : failure.dataFile > 0 ? Filled(Tr("Summary", "Data file %1"), {number})
                                                     : Tr("Summary", "Data files");
    if (failure.reason.empty())
        failureShort_ = {Filled(Tr("Summary", "Failed: %1"), {which})};
    else
        failureShort_ = {Filled(Tr("Summary", "Failed: %1: %2"), {which, failure.reason}),
                         Filled(Tr("Summary", "%1: %2"), {which, failure.reason})};
    message_.clear();
    if (selected_ && RowCount(1) == 0 && RowCount(2) == 0)
        selected_.reset();
}

bool CompareView::SetDifferencesOnly(bool on)
{
    const bool before = DifferencesOnly();
    // Only a result has differences to show alone.
    differencesOnly_ = on && result_;
    if (DifferencesOnly() && selected_ && !result_->comparison.IndexOf(*selected_)) {
        const Comparison& comparison = result_->comparison;
        auto index = comparison.NextAfter(selected_);
        if (!index)
            index = comparison.PreviousBefore(selected_);
        selected_ = index ? std::optional<std::size_t>(comparison.differences[*index].slot) : std::nullopt;
    }
    message_.clear();
    kept_.clear();
    ListRows();
    return before != DifferencesOnly();
}

int CompareView::RowCount(int side) const
{
    if (DifferencesOnly())
        return static_cast<int>(rows_.size());
    return Listed(side) ? static_cast<int>(SlotCount) : 0;
}

std::size_t CompareView::SlotAt(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    return DifferencesOnly() ? rows_.at(r) : r;
}

std::optional<int> CompareView::RowOf(std::size_t slot) const
{
    if (slot >= SlotCount)
        return std::nullopt;
    if (!DifferencesOnly())
        return static_cast<int>(slot);
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), slot);
    return found != rows_.end() && *found == slot ? std::optional<int>(static_cast<int>(found - rows_.begin()))
                                                  : std::nullopt;
}

// Null when the side has no table or the slot is out of range. The pointer leads into the shared
// table, so do not hold it across ShowResult or ShowFailure, which may let that table go.
const IndexEntry* CompareView::Entry(int side, std::size_t slot) const
{
    const SharedTable& table = Listed(side);
    return table && slot < SlotCount ? &(*table)[slot] : nullptr;
}

LineText CompareView::RowText(int side, int row) const
{
    const std::size_t slot = SlotAt(row);
    const IndexEntry* entry = Entry(side, slot);
    if (!entry)
        return {};
    LineText line = ListingLine(slot, *entry);
    // An edited slot says how on the second side.
    if (side == 2 && notes_)
        if (const std::string mark = notes_->RowMark(slot); !mark.empty())
            line << mark;
    return line;
}

std::optional<DifferenceKind> CompareView::KindAtRow(int row) const
{
    if (!result_ || row < 0 || row >= RowCount(1))
        return std::nullopt;
    return result_->comparison.KindAt(SlotAt(row));
}

std::optional<int> CompareView::SelectedRow() const { return selected_ ? RowOf(*selected_) : std::nullopt; }

void CompareView::Select(std::optional<std::size_t> slot)
{
    selected_ = slot && *slot < SlotCount ? slot : std::nullopt;
    anchor_.reset();
    chosen_.clear();
    message_.clear();
    SelectionMoved();
}

void CompareView::SelectSet(std::vector<std::size_t> slots, std::size_t current)
{
    std::erase_if(slots, [](std::size_t slot) { return slot >= SlotCount; });
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots.size() <= 1 || !std::binary_search(slots.begin(), slots.end(), current)) {
        Select(current);
        return;
    }
    selected_ = current;
    anchor_.reset();
    chosen_ = std::move(slots);
    message_.clear();
    SelectionMoved();
}

void CompareView::SelectTo(std::size_t slot)
{
    if (slot >= SlotCount)
        return;
    if (!anchor_)
        anchor_ = selected_.value_or(slot);
    chosen_.clear();
    selected_ = slot;
    message_.clear();
    SelectionMoved();
}

std::optional<std::pair<int, int>> CompareView::SelectedRows() const
{
    const auto row = SelectedRow();
    if (!row)
        return std::nullopt;
    if (!chosen_.empty()) {
        const std::vector<int> rows = SelectedRowList();
        return std::pair{rows.front(), rows.back()};
    }
    // A beginning the rows no longer show leaves the selected slot alone.
    const int from = (anchor_ ? RowOf(*anchor_) : std::nullopt).value_or(*row);
    return std::pair{std::min(from, *row), std::max(from, *row)};
}

std::vector<int> CompareView::SelectedRowList() const
{
    std::vector<int> rows;
    if (!chosen_.empty() && SelectedRow()) {
        for (const std::size_t slot : chosen_)
            if (const auto row = RowOf(slot))
                rows.push_back(*row);
        std::sort(rows.begin(), rows.end());
    } else if (const auto span = SelectedRows()) {
        for (int row = span->first; row <= span->second; ++row)
            rows.push_back(row);
    }
    return rows;
}

std::vector<std::size_t> CompareView::SelectedSlots() const
{
    std::vector<std::size_t> slots;
    for (const int row : SelectedRowList())
        slots.push_back(SlotAt(row));
    return slots;
}

// A report line has the same index as its difference, so a selected slot that does not differ has
// no line.
std::optional<std::size_t> CompareView::SelectedReportLine() const
{
    return result_ && selected_ ? result_->comparison.IndexOf(*selected_) : std::nullopt;
}

std::optional<std::size_t> CompareView::SlotOfReportLine(std::size_t line) const
{
    if (!result_ || line >= result_->comparison.Count())
        return std::nullopt;
    return result_->comparison.differences[line].slot;
}

bool CompareView::Next() { return Step(true); }

bool CompareView::Previous() { return Step(false); }

// Selects the nearest difference in the given direction and returns true. If there is none, the
// selection stays, the reason goes into message_ and the result is false.
bool CompareView::Step(bool forward)
{
    const Comparison* comparison = result_ ? &result_->comparison : nullptr;
    const auto index = !comparison ? std::nullopt
                       : forward   ? comparison->NextAfter(selected_)
                                   : comparison->PreviousBefore(selected_);
    if (!index) {
        // The missing comparison is tested first, since the next test reads its count.
        message_ = !comparison                ? Tr("Summary", "Nothing compared yet")
                   : comparison->Count() == 0 ? Tr("Summary", "No slot differs")
                   : forward                  ? Tr("Summary", "No more differences after this slot")
                                              : Tr("Summary", "No more differences before this slot");
        return false;
    }
    Select(comparison->differences[*index].slot);
    return true;
}

// Returns nothing on success and otherwise the text to show, leaving selection and mode as they
// were. The limits are written out in the message and must match what ParseSlot takes: 0x4000 land
// and 0x3FFF art slots make 32767, numbered 0 to 32766.
std::optional<std::string> CompareView::GoTo(const std::string& text)
{
    const auto slot = ParseSlot(text);
    if (!slot)
        return Filled(
            Tr("Summary",
               "\"%1\" names no slot. Enter Land 0 to 3FFF, Art 0 to 3FFE (hex), or a slot number from 0 to 32766:"),
            {text});
    // A slot hidden by the differences-only view is still where the user wants to go.
    if (!RowOf(*slot))
        differencesOnly_ = false;
    Select(slot);
    return std::nullopt;
}

// File 1's Size in decimal. It comes from the listed table, so it needs no result and still works
// after a failed compare.
std::optional<std::string> CompareView::Caption() const
{
    const IndexEntry* entry = selected_ ? Entry(1, *selected_) : nullptr;
    return entry ? std::optional<std::string>(std::to_string(entry->Size)) : std::nullopt;
}

std::vector<std::string> CompareView::SlotTexts() const
{
    if (!message_.empty())
        return {message_};
    if (!selected_ || !result_)
        return {};
    const std::size_t slot = *selected_;
    const auto line = result_->comparison.IndexOf(slot);
    std::string change = SlotName(slot) + ": ";
    const auto kind = line ? std::optional(result_->comparison.differences[*line].kind) : std::nullopt;
    const ContentDifference* content = result_->comparison.ContentAt(slot);
    if (kind == DifferenceKind::Conflict && result_->comparison.againstBase) {
        change += Tr("Summary", "changed by both, each in their own way");
    } else if (kind == DifferenceKind::FirstOnly) {
        change += Tr("Summary", "changed by the first only");
    } else if (kind == DifferenceKind::SecondOnly) {
        change += Tr("Summary", "changed by the second only");
    } else if (kind == DifferenceKind::BothAlike) {
        change += Tr("Summary", "changed by both alike");
    } else if (kind == DifferenceKind::Conflict) {
        change += Tr("Summary", "a conflict with the patch");
    } else if (kind == DifferenceKind::Already) {
        change += Tr("Summary", "already as the patch leaves it");
    } else if (kind == DifferenceKind::Content && content == nullptr) {
        change += Tr("Summary", "its bytes change");
    } else if (kind == DifferenceKind::Content) {
        change += Filled(Tr("Summary", "bytes differ from byte %1 on, %2 of %3"),
                         {HexText(static_cast<std::uint32_t>(content->firstDifference)),
                          std::to_string(content->differingBytes), std::to_string((*result_->table1)[slot].Size)});
    } else if (kind == DifferenceKind::Outside) {
        change += Tr("Summary", "its bytes lie outside one data file");
    } else {
        change += DescribeChange((*result_->table1)[slot], (*result_->table2)[slot]);
    }
    if (!line)
        return {change};
    const std::string ordinal =
        Filled(Tr("Summary", "%1 of %2"), {std::to_string(*line + 1), std::to_string(result_->comparison.Count())});
    return {Filled(Tr("Summary", "Difference %1 · %2"), {ordinal, change}), ordinal + " · " + change, change};
}

std::vector<std::string> CompareView::SummaryTexts() const
{
    if (!failure_.empty()) {
        std::vector<std::string> texts = {failure_};
        texts.insert(texts.end(), failureShort_.begin(), failureShort_.end());
        return texts;
    }
    if (!result_)
        return {};
    const Comparison& comparison = result_->comparison;
    std::vector<std::string> counts = {DifferenceCountText(comparison)};
    if (comparison.outsideBoth > 0)
        counts.front() += Filled(comparison.outsideBoth == 1 ? Tr("Summary", ". %1 slot lies outside both data files")
                                                             : Tr("Summary", ". %1 slots lie outside both data files"),
                                 {std::to_string(comparison.outsideBoth)});
    if (comparison.Count() > 0) {
        // Shorter forms drop words, never a count, so that the numbers always add up.
        const std::array<std::string, DifferenceKinds> names = {
            Tr("Summary", "existence"),  Tr("Summary", "size"),        Tr("Summary", "content"),
            Tr("Summary", "outside"),    Tr("Summary", "conflict"),    Tr("Summary", "already"),
            Tr("Summary", "first only"), Tr("Summary", "second only"), Tr("Summary", "both alike")};
        const std::array<std::string, DifferenceKinds> alone = {
            Tr("Summary", "in existence"),      Tr("Summary", "in size"),
            Tr("Summary", "in content"),        names[3],
            Tr("Summary", "in conflict"),       Tr("Summary", "already"),
            Tr("Summary", "by the first only"), Tr("Summary", "by the second only"),
            Tr("Summary", "by both alike")};
        std::vector<std::string> parts;
        std::string single;
        for (std::size_t k = 0; k < DifferenceKinds; ++k) {
            if (const std::size_t count = comparison.CountOf(static_cast<DifferenceKind>(k)); count > 0) {
                parts.push_back(std::to_string(count) + " " + names[k]);
                single = alone[k];
            }
        }
        const std::string total = std::to_string(comparison.Count());
        if (parts.size() == 1) {
            const std::string form = comparison.againstBase    ? Tr("Summary", "%1 changed %2")
                                     : comparison.Count() == 1 ? Tr("Summary", "%1 differs %2")
                                                               : Tr("Summary", "%1 differ %2");
            counts.push_back(Filled(form, {total, single}));
            counts.push_back(total + " " + single);
        } else {
            std::string list;
            for (const std::string& part : parts)
                list += (list.empty() ? "" : ", ") + part;
            counts.push_back(
                Filled(comparison.againstBase ? Tr("Summary", "%1 changed: %2") : Tr("Summary", "%1 differ: %2"),
                       {total, list}));
            counts.push_back(total + ": " + list);
        }
    }
    std::vector<std::string> notes1 = ShortFileTexts(1, comparison.wholeRecords1, comparison.heldRecords1);
    std::vector<std::string> notes2 = ShortFileTexts(2, comparison.wholeRecords2, comparison.heldRecords2);
    // Shorten the counts and the notes in step, so that a short or long file is always named.
    std::vector<std::string> texts;
    const std::size_t steps = std::max({counts.size(), notes1.size(), notes2.size()});
    for (std::size_t i = 0; i < steps; ++i) {
        std::string text = counts[std::min(i, counts.size() - 1)];
        for (const auto* notes : {&notes1, &notes2}) {
            if (!notes->empty())
                text += ". " + (*notes)[std::min(i, notes->size() - 1)];
        }
        if (texts.empty() || texts.back() != text)
            texts.push_back(std::move(text));
    }
    // A data compare that did not reach the end says so in every form.
    if (const auto& partial = comparison.partial) {
        const std::string shortest = texts.back();
        const std::string mark = Filled(Tr("Summary", "%1, partial: "), {PartialText(*partial)});
        for (std::string& text : texts)
            text.insert(0, mark);
        texts.push_back(
            Filled(partial->stopped ? Tr("Summary", "Partial: %1") : Tr("Summary", "So far: %1"), {shortest}));
    }
    return texts;
}

std::string CompareView::Details(std::size_t slot) const
{
    if (!result_ || slot >= SlotCount)
        return {};
    std::string details = SlotDetails(slot, (*result_->table1)[slot], (*result_->table2)[slot]);
    if (notes_)
        if (const std::string lines = notes_->Lines(slot); !lines.empty())
            details += "\n" + lines;
    return details;
}

std::vector<OverviewMarks> CompareView::Overview(int pixels) const
{
    std::vector<OverviewMarks> lanes(static_cast<std::size_t>(std::max(pixels, 0)), 0);
    const int rows = RowCount(1);
    if (!result_ || lanes.empty() || rows == 0)
        return lanes;
    for (const SlotDifference& difference : result_->comparison.differences) {
        const auto row = static_cast<std::size_t>(DifferencesOnly() ? *RowOf(difference.slot) : difference.slot);
        const std::size_t y = row * lanes.size() / static_cast<std::size_t>(rows);
        lanes[y] |= MarkOf(difference.kind);
    }
    return lanes;
}

int CompareView::OverviewLanes() const
{
    return result_ && (result_->comparison.dataCompared || result_->comparison.againstBase) ? 3 : 2;
}

std::vector<CompareView::OverviewRun> CompareView::OverviewRuns(const std::vector<OverviewMarks>& pixels) const
{
    // A lane for each kind of difference, so that every kind stays visible when all slots differ;
    // the data files' two kinds share the third lane.
    // A review's conflicts lie over the first lane, drawn last so that none is hidden.
    // Against a base, the first's changes, the second's and both's take a lane each, and the
    // conflicts lie over the first's.
    constexpr std::array<std::pair<OverviewMarks, int>, 9> marks = {{{ExistenceMark, 0},
                                                                     {SizeMark, 1},
                                                                     {ContentMark, 2},
                                                                     {OutsideMark, 2},
                                                                     {AlreadyMark, 1},
                                                                     {FirstOnlyMark, 0},
                                                                     {SecondOnlyMark, 1},
                                                                     {BothAlikeMark, 2},
                                                                     {ConflictMark, 0}}};
    std::vector<OverviewRun> runs;
    for (const auto& [mark, lane] : marks) {
        if (lane >= OverviewLanes())
            continue;
        std::size_t y = 0;
        while (y < pixels.size()) {
            if ((pixels[y] & mark) == 0) {
                ++y;
                continue;
            }
            std::size_t end = y + 1;
            while (end < pixels.size() && (pixels[end] & mark) != 0)
                ++end;
            runs.push_back({mark, lane, static_cast<int>(y), std::max(2, static_cast<int>(end - y))});
            y = end;
        }
    }
    return runs;
}

// Finds the difference nearest to a pixel, counted in slots in either mode. Nothing is returned
// when there are no differences or the strip has no height.
std::optional<std::size_t> CompareView::DifferenceAtOverview(int y, int pixels) const
{
    const int rows = RowCount(1);
    if (!result_ || result_->comparison.Count() == 0 || pixels <= 0 || rows == 0)
        return std::nullopt;
    // Adding half the rows aims at the middle of those the pixel covers: with 1000 rows on 100
    // pixels, pixel 7 gives (7000 + 500) / 100 = 75, out of rows 70 to 79. The product is taken in
    // long long so that it cannot overflow an int, and a y outside the strip is clamped to the
    // first or last row.
    const int row = std::clamp(static_cast<int>((static_cast<long long>(y) * rows + rows / 2) / pixels), 0, rows - 1);
    const std::size_t slot = SlotAt(row);
    const Comparison& comparison = result_->comparison;
    // Searching from the slot before lets the slot itself be found if it differs. Slot 0 has none
    // before it, so that search starts from nothing.
    const auto after = comparison.NextAfter(slot == 0 ? std::nullopt : std::optional<std::size_t>(slot - 1));
    const auto before = comparison.PreviousBefore(slot);
    // There is at least one difference, so if none lies at or after the slot, one must lie before
    // it.
    if (!after)
        return comparison.differences[*before].slot;
    if (!before)
        return comparison.differences[*after].slot;
    const std::size_t up = comparison.differences[*before].slot;
    const std::size_t down = comparison.differences[*after].slot;
    // A tie goes to the later one: with differences at 10 and 50, slot 25 leads to 10 and slot 30
    // to 50. If the slot itself differs, down equals it and wins.
    return slot - up < down - slot ? up : down;
}

}  // namespace artidx
