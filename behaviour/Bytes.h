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

// The slot, both records and, where its bytes differ, how many and the first; a heading.
std::string BytesSummary(const CompareResult& result, std::size_t slot);

// The value in uppercase hex digits, padded with zeros to width.
std::string Hex(std::uint64_t value, int width = 0);

}  // namespace artidx
