#pragma once
// A slot's bytes from both data files, sixteen a row: read when a row is shown, so that a slot of
// megabytes costs no more, and searched for the next or previous byte that differs.
#include "index/DataFile.h"
#include "index/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace artidx {

class SlotBytes {
public:
    static constexpr int BytesPerRow = 16;

    struct Row {
        int row = -1;
        std::array<std::array<unsigned char, BytesPerRow>, 2> bytes{};
        std::array<int, 2> count{};
        // Whether the byte of side 0 or 1 differs from the other file's, or the other has none.
        bool Differs(int side, int byte) const;
        // The side's bytes as text, "·" for any that is not printable ASCII.
        std::string Text(int side) const;
        // One of them so: the byte's letter, "·", or nothing past the side's end.
        std::string Letter(int side, int byte) const;
    };

    // A run of differing bytes: from first up to, not including, end.
    struct Run {
        std::uint64_t first = 0;
        std::uint64_t end = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };
    struct Runs {
        std::vector<Run> runs;
        std::uint64_t differing = 0;  // bytes that differ in what was looked at
        std::uint64_t looked = 0;     // bytes looked at, from the slot's start
        bool whole = false;           // the whole slot was looked at, and every run kept
    };

    // Shows the slot of the result; returns why a data file cannot be read, or nothing.
    std::string SetSlot(const CompareResult& result, std::size_t slot);
    int RowCount() const;
    // The bytes of the slot in the longer of the two files.
    std::uint64_t Length() const { return length_; }
    const Row& RowAt(int row) const;
    // The offset within the slot of the next (or previous) byte that differs from the other
    // file's, after (or before) the given offset; nothing when there is none.
    std::optional<std::uint64_t> FindDifference(std::optional<std::uint64_t> from, bool forward);
    // The runs of differing bytes in the first limit bytes of the slot, at most most of them;
    // past the shorter side's end every byte differs.
    Runs FindRuns(std::uint64_t limit, std::size_t most);
    // The side's bytes from first on, count of them, or fewer where the side ends.
    std::vector<unsigned char> Read(int side, std::uint64_t first, std::uint64_t count);
    // The bytes the side has of the slot.
    std::uint64_t SideLength(int side) const { return sides_.at(static_cast<std::size_t>(side)).length; }

private:
    struct Side {
        std::unique_ptr<DataReader> reader;
        std::uint64_t position = 0;
        std::uint64_t length = 0;  // the slot's bytes this file has inside it
    };
    std::array<Side, 2> sides_;
    std::uint64_t length_ = 0;  // the longer of the two
    mutable Row cached_;
};

// The bytes grid's columns, the same in every face: the offset, then each file's bytes in hex
// and the same as text.
class BytesGrid {
public:
    static constexpr int TextColumn1 = 1 + SlotBytes::BytesPerRow;
    static constexpr int FirstColumn2 = TextColumn1 + 1;
    static constexpr int TextColumn2 = FirstColumn2 + SlotBytes::BytesPerRow;
    static constexpr int Columns = TextColumn2 + 1;

    struct Byte {
        int side;  // 0 or 1
        int byte;  // within the row
    };
    // The byte a column shows, if it shows one.
    static std::optional<Byte> ByteAt(int column);
    static bool IsText(int column) { return column == TextColumn1 || column == TextColumn2; }
    // "Offset", the byte's number within the row, "File 1" or "File 2".
    static std::string Title(int column);
    // What a cell shows: the row's offset, a byte in hex (nothing past a file's end), or a text.
    static std::string CellText(const SlotBytes::Row& row, int column);
    // The offset within the slot of the byte a cell shows.
    static std::optional<std::uint64_t> OffsetAt(int row, int column);
};

// What the bytes window does, once for every face: the slot it shows, one cursor on both files'
// bytes, what is selected, the runs of differing bytes and the steps through them, the line that
// sums them up, and what is copied.
class BytesBrowser {
public:
    // Runs are looked for in so much of a slot when it opens, and copies are at most so large.
    static constexpr std::uint64_t ScanLimit = std::uint64_t{16} << 20;
    static constexpr std::size_t MostRuns = 100000;
    static constexpr std::uint64_t CopyLimit = std::uint64_t{1} << 20;

    // Shows the slot with the cursor on its first differing byte; returns why a data file cannot
    // be read, or nothing.
    std::string Open(const CompareResult& result, std::size_t slot);
    std::size_t Slot() const { return slot_; }
    const SlotBytes& Bytes() const { return bytes_; }
    int RowCount() const { return bytes_.RowCount(); }

    // The byte the cursor is on, in both files; the side whose column it was put in last.
    const std::optional<std::uint64_t>& Cursor() const { return cursor_; }
    int Side() const { return side_; }
    // The selected bytes, first and last; the cursor's byte alone unless more was chosen.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> Selection() const;
    // Puts the cursor on a byte of a side, as a click does; extending keeps the selection's other end.
    void Place(std::uint64_t offset, int side, bool extend);
    // Moves the cursor by so many bytes, as the arrow keys do, staying inside the slot.
    void Move(std::int64_t step, bool extend);
    // F7 and Shift+F7: the next or previous run of differing bytes. Alt+F7: the next differing byte.
    bool StepRun(bool forward);
    bool StepByte(bool forward);

    // "12 runs, 184 of 2048 bytes differ; run 3 of 12 at 0x1A0", or why a step found nothing.
    std::string SummaryLine() const;
    const std::string& Message() const { return message_; }

    enum class Mark : std::uint8_t { None, Differs, Selected, Cursor };
    // How a byte of a row is marked, in its hex cell and its letter alike.
    Mark MarkAt(int row, int side, int byte) const;
    // The first row to show so that the cursor's row is in view, from the first row shown now.
    int TopRow(int top, int visibleRows) const;

    enum class CopyForm : std::uint8_t { Hex, CArray };
    // The selected bytes of a side as hex ("0f 97 c0 84") or a C array; nothing, with the
    // reason in Message(), when there is nothing to copy or too much.
    std::optional<std::string> Copy(int side, CopyForm form);

private:
    // The run the offset lies in, by its index.
    std::optional<std::size_t> RunAt(std::uint64_t offset) const;
    void Go(std::uint64_t offset);
    // Puts the cursor where a step found to go, or says why there was nowhere.
    bool Arrive(std::optional<std::uint64_t> to, std::string nowhere);

    SlotBytes bytes_;
    std::size_t slot_ = 0;
    SlotBytes::Runs runs_;
    std::optional<std::uint64_t> knownDiffering_;  // from the compare, where the runs were not all found
    std::optional<std::uint64_t> cursor_;
    std::uint64_t anchor_ = 0;
    int side_ = 0;
    std::string message_;
};

// The slot, both records and, where its bytes differ, how many and the first; a heading.
std::string BytesSummary(const CompareResult& result, std::size_t slot, const std::string& notes = {});

}  // namespace artidx
