#pragma once

// What the window shows of the last compare and how it answers the user, without a toolkit:
// each face draws from it and forwards input to it.
#include "index/Compare.h"
#include "index/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace artidx {

// The window's words for a compare's counts ("3 slots differ: 2 in existence, 1 in size"), a
// short file and a partial data compare, in the user's language.
std::string DifferenceCountText(const Comparison& comparison);
std::string ShortFileText(int fileNumber, std::size_t wholeRecords);
// A failed compare's message in the user's language: our sentence, with the system's reason.
std::string FailureText(const CompareFailure& failure);
std::string PartialText(const DataPartial& partial);
// One line on what differs between the two records of a slot: "Size 0x800 → 0xA00",
// "absent → present", or "no difference".
std::string DescribeChange(const IndexEntry& a, const IndexEntry& b);
// "Position 0x1000, Size 0x800 (2048), Extra 0x0"; an absent record says so.
std::string DescribeEntry(const IndexEntry& entry);
// The slot's name and raw number, then both files' records, a line each.
std::string SlotDetails(std::size_t slot, const IndexEntry& a, const IndexEntry& b);

// Overview lanes of one pixel row: which kinds of difference lie under it.
// Each is the bit of its kind's number.
using OverviewMarks = std::uint16_t;
inline constexpr OverviewMarks ExistenceMark = 1;
inline constexpr OverviewMarks SizeMark = 2;
inline constexpr OverviewMarks ContentMark = 4;
inline constexpr OverviewMarks OutsideMark = 8;
inline constexpr OverviewMarks ConflictMark = 16;
inline constexpr OverviewMarks AlreadyMark = 32;
inline constexpr OverviewMarks FirstOnlyMark = 64;
inline constexpr OverviewMarks SecondOnlyMark = 128;
inline constexpr OverviewMarks BothAlikeMark = 256;

// What an edited second side adds to its rows and tooltips; each edit makes a new one, so that a
// view may keep it as it keeps a result.
class SideNotes {
public:
    virtual ~SideNotes() = default;
    // What the second list's row of the slot ends in: " \u2190", " =", " ?" or nothing.
    virtual std::string RowMark(std::size_t slot) const = 0;
    // Lines on the slot's edit for its tooltip and the bytes window; empty for none.
    virtual std::string Lines(std::size_t slot) const = 0;
};

class CompareView {
public:
    // A finished compare replaces what was shown, with what an edited side says of it; the
    // selected slot stays selected. With differences only, the slots kept that are listed now stay
    // listed, though they differ no more, until the selection moves to a slot not among them, as
    // slots just taken across do.
    void ShowResult(SharedResult result, std::shared_ptr<const SideNotes> notes = nullptr,
                    const std::vector<std::size_t>& keep = {});
    const std::shared_ptr<const SideNotes>& Notes() const { return notes_; }
    // A failed compare: the report goes, and the lists show what the run had read, as the
    // original's run left them (the failing file's list empty).
    void ShowFailure(const CompareFailure& failure);

    const SharedResult& Result() const { return result_; }
    // The table listed on side 1 or 2, if any.
    const SharedTable& Listed(int side) const { return side == 1 ? listed1_ : listed2_; }
    // "The last compare failed: ..." while the last compare failed.
    const std::string& Failure() const { return failure_; }

    // Rows: every slot, or with differences only, one row per differing slot in slot order.
    bool DifferencesOnly() const { return differencesOnly_ && result_; }
    // Shows only the differing slots, or every slot; the selected slot stays selected where it
    // has a row, else the nearest difference is. Returns whether the rows changed.
    bool SetDifferencesOnly(bool on);
    int RowCount(int side) const;
    std::size_t SlotAt(int row) const;
    std::optional<int> RowOf(std::size_t slot) const;
    // Made in place, as the lists ask for every row they paint.
    LineText RowText(int side, int row) const;
    std::optional<DifferenceKind> KindAtRow(int row) const;
    // Whether the rows changed since this was last asked, as kept rows went with the selection.
    bool TakeRowsChanged() { return std::exchange(rowsChanged_, false); }

    // Selection: one slot, in both lists at once, or the rows from where it began to it.
    const std::optional<std::size_t>& Selected() const { return selected_; }
    std::optional<int> SelectedRow() const;
    void Select(std::optional<std::size_t> slot);
    // Selects the slot and the rows between it and where the selection began, as Shift does.
    void SelectTo(std::size_t slot);
    // Selects the slots, as Ctrl with a click gives rows apart, the selected one current.
    void SelectSet(std::vector<std::size_t> slots, std::size_t current);
    // The first and last row selected: the selected slot's alone unless the selection was extended.
    std::optional<std::pair<int, int>> SelectedRows() const;
    // Every row selected, in order.
    std::vector<int> SelectedRowList() const;
    // The slots of the selected rows, in row order.
    std::vector<std::size_t> SelectedSlots() const;
    // The report line of the selected slot, if it differs.
    std::optional<std::size_t> SelectedReportLine() const;
    std::optional<std::size_t> SlotOfReportLine(std::size_t line) const;

    // Stepping: false, with a message in the slot text, where there is nowhere to go.
    bool Next();
    bool Previous();
    // Selects the slot the text names; otherwise returns the explanation to show.
    std::optional<std::string> GoTo(const std::string& text);

    // The selected slot's Size in the first file, in decimal, for the caption.
    std::optional<std::string> Caption() const;
    // The selected slot's change or the last step message; longest first, for the room there is.
    std::vector<std::string> SlotTexts() const;
    // The compare as a whole, or why it failed; longest first.
    std::vector<std::string> SummaryTexts() const;
    // The slot's name, raw number and both records, for a tooltip.
    std::string Details(std::size_t slot) const;

    // The overview over pixels rows: ExistenceMark and SizeMark bits per pixel row.
    std::vector<OverviewMarks> Overview(int pixels) const;
    // The overview's lanes: existence, size, and the data files' when they were compared; against
    // a base, the first's changes, the second's, and both's.
    int OverviewLanes() const;
    struct OverviewRun {
        OverviewMarks mark;  // one of the marks
        int lane;
        int top;
        int height;  // at least two pixels, so that a lone difference still shows
    };
    // The runs of pixel rows to fill in each mark's colour, from the lanes Overview gave.
    std::vector<OverviewRun> OverviewRuns(const std::vector<OverviewMarks>& pixels) const;
    // The difference nearest to the row at that pixel of the overview, if any.
    std::optional<std::size_t> DifferenceAtOverview(int y, int pixels) const;

private:
    bool Step(bool forward);
    // The slots listed with differences only, the kept ones among them; after the selection moved.
    void ListRows();
    void SelectionMoved();
    const IndexEntry* Entry(int side, std::size_t slot) const;

    SharedResult result_;
    SharedTable listed1_;
    SharedTable listed2_;
    std::string failure_;
    std::vector<std::string> failureShort_;
    bool differencesOnly_ = false;
    std::optional<std::size_t> selected_;
    // Where an extended selection began.
    std::optional<std::size_t> anchor_;
    // Slots selected apart from one another, in slot order; empty for a run of rows.
    std::vector<std::size_t> chosen_;
    std::string message_;
    std::shared_ptr<const SideNotes> notes_;
    std::vector<std::size_t> kept_;
    // With differences only: the slot of each row, in slot order.
    std::vector<std::size_t> rows_;
    bool rowsChanged_ = false;
};

}  // namespace artidx
