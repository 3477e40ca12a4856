#include "Bytes.h"

#include "CompareView.h"
#include "Words.h"
#include "index/Describe.h"
#include "index/Hex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>

namespace artidx {

// A byte the other side does not have counts as differing; the count is tested first, as the array
// holds no data beyond it. The caller has to make sure that this side has the byte, as MarkAt
// does.
bool SlotBytes::Row::Differs(int side, int byte) const
{
    const auto index = static_cast<std::size_t>(side);
    const auto at = static_cast<std::size_t>(byte);
    return byte >= count.at(1 - index) || bytes.at(1 - index).at(at) != bytes.at(index).at(at);
}

// Printable ASCII, 0x20 to 0x7E, stands for itself and any other byte becomes a middle dot. The
// dot takes two bytes in UTF-8, so positions in the string are not byte positions; Letter gives a
// single one.
std::string SlotBytes::Row::Text(int side) const
{
    std::string text;
    const auto index = static_cast<std::size_t>(side);
    for (int i = 0; i < count.at(index); ++i) {
        const unsigned char byte = bytes.at(index).at(static_cast<std::size_t>(i));
        if (byte >= 0x20 && byte < 0x7F)
            text += static_cast<char>(byte);
        else
            text += "\u00B7";
    }
    return text;
}

std::string SlotBytes::Row::Letter(int side, int byte) const
{
    const auto index = static_cast<std::size_t>(side);
    if (byte >= count.at(index))
        return {};
    const unsigned char value = bytes.at(index).at(static_cast<std::size_t>(byte));
    return value >= 0x20 && value < 0x7F ? std::string(1, static_cast<char>(value)) : std::string("\u00B7");
}

// A file that fails to open does not stop the other from being shown. One problem is returned:
// when both fail, the second file's.
std::string SlotBytes::SetSlot(const CompareResult& result, std::size_t slot)
{
    cached_ = {};
    length_ = 0;
    std::string problem;
    const std::array entries = {&(*result.table1)[slot], &(*result.table2)[slot]};
    const std::array paths = {&result.data1, &result.data2};
    for (std::size_t i = 0; i < 2; ++i) {
        Side& side = sides_.at(i);
        // Drops the previous slot's reader and lengths before the new one is tried, so a failure
        // leaves an empty side and not old data.
        side = {};
        try {
            side.reader = std::make_unique<DataReader>(*paths.at(i));
        } catch (const std::exception& error) {
            problem = error.what();
            continue;
        }
        const IndexEntry& entry = *entries.at(i);
        // An absent entry, or one that reaches outside the data file, keeps length 0 although its
        // reader is open.
        if (!IsAbsent(entry) && InsideData(entry, side.reader->Size())) {
            side.position = static_cast<std::uint64_t>(entry.Position);
            side.length = static_cast<std::uint64_t>(entry.Size);
        }
        length_ = std::max(length_, side.length);
    }
    return problem;
}

// Rounds up, so one byte more than a full row makes two rows and an empty slot makes none.
int SlotBytes::RowCount() const { return static_cast<int>((length_ + BytesPerRow - 1) / BytesPerRow); }

// Keeps the last row read, because the cells of a row are asked for one by one. The reference
// returned is to that cache, and its contents change as soon as another row is asked for.
const SlotBytes::Row& SlotBytes::RowAt(int row) const
{
    if (cached_.row == row)
        return cached_;
    cached_ = {};
    cached_.row = row;
    const std::uint64_t offset = static_cast<std::uint64_t>(row) * BytesPerRow;
    for (std::size_t i = 0; i < 2; ++i) {
        const Side& side = sides_.at(i);
        // The shorter side ends earlier; its count stays 0 in the rows past its end.
        if (!side.reader || offset >= side.length)
            continue;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(BytesPerRow, side.length - offset));
        try {
            const auto bytes = side.reader->Read(side.position + offset, count);
            std::copy(bytes.begin(), bytes.end(), cached_.bytes.at(i).begin());
            cached_.count.at(i) = static_cast<int>(count);
        } catch (const DataFileError&) {
            cached_.count.at(i) = 0;  // the file changed; nothing of it is shown
        }
    }
    return cached_;
}

// Searches strictly after or before the given offset; without one, forward starts at the first
// byte and backward at the last. The result is an offset into the slot, or nothing when no byte
// differs there or a side has no reader.
std::optional<std::uint64_t> SlotBytes::FindDifference(std::optional<std::uint64_t> from, bool forward)
{
    if (!sides_[0].reader || !sides_[1].reader)
        return std::nullopt;
    DataReader& data1 = *sides_[0].reader;
    DataReader& data2 = *sides_[1].reader;
    // Past the end of the shorter side, every byte differs.
    const std::uint64_t common = std::min(sides_[0].length, sides_[1].length);
    try {
        if (forward) {
            const std::uint64_t begin = from ? *from + 1 : 0;
            if (begin < common) {
                if (const auto found = CompareBytes(data1, sides_[0].position + begin, data2,
                                                    sides_[1].position + begin, common - begin, false))
                    return begin + found->firstDifference;
            }
            // With lengths 10 and 14, a search from 9 that finds nothing in common answers 10, the
            // first byte only one side has. From 13 it would start at 14, the end, and finds
            // nothing.
            const std::uint64_t next = std::max(begin, common);
            return next < length_ ? std::optional(next) : std::nullopt;
        }
        // end is exclusive. With lengths 10 and 14, going back from 12 gives 11 without reading,
        // since bytes 10 to 13 exist on one side only; from 10 the common part is searched.
        std::uint64_t end = from ? *from : length_;
        if (end > common)
            return end - 1;
        // Backwards a block at a time, each from its end.
        while (end > 0) {
            // Compared before subtracting, as these are unsigned and would wrap in the last,
            // shorter block.
            const std::uint64_t begin = end > DataReader::BlockBytes ? end - DataReader::BlockBytes : 0;
            const auto count = static_cast<std::size_t>(end - begin);
            const auto bytes1 = data1.Read(sides_[0].position + begin, count);
            const auto bytes2 = data2.Read(sides_[1].position + begin, count);
            for (std::size_t i = count; i-- > 0;) {
                if (bytes1[i] != bytes2[i])
                    return begin + i;
            }
            end = begin;
        }
    } catch (const DataFileError&) {
        // A file that changed has no differing byte to show; the summary names the change.
    }
    return std::nullopt;
}

// Looks at no more than limit bytes and records no more than most runs. looked tells how far the
// list of runs is complete, and whole is set only when that covers the entire slot.
SlotBytes::Runs SlotBytes::FindRuns(std::uint64_t limit, std::size_t most)
{
    Runs found;
    if (!sides_[0].reader || !sides_[1].reader)
        return found;
    const std::uint64_t looked = std::min(limit, length_);
    const std::uint64_t common = std::min({sides_[0].length, sides_[1].length, looked});
    // Has to be called with rising offsets, as it only compares with the last run. Ends are
    // exclusive: differing bytes at 3, 4 and 7 give the runs 3 to 5 and 7 to 8. It returns false
    // when a new run would exceed the limit.
    const auto differs = [&found, most](std::uint64_t offset) {
        ++found.differing;
        if (!found.runs.empty() && found.runs.back().end == offset)
            ++found.runs.back().end;
        else if (found.runs.size() < most)
            found.runs.push_back({offset, offset + 1});
        else
            return false;
        return true;
    };
    try {
        for (std::uint64_t at = 0; at < common;) {
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(common - at, DataReader::BlockBytes));
            const auto bytes1 = sides_[0].reader->Read(sides_[0].position + at, count);
            const auto bytes2 = sides_[1].reader->Read(sides_[1].position + at, count);
            // Equal blocks, the common case, are passed over without a look at each byte.
            if (std::memcmp(bytes1.data(), bytes2.data(), count) != 0) {
                for (std::size_t i = 0; i < count; ++i) {
                    if (bytes1[i] != bytes2[i] && !differs(at + i)) {
                        // The first offset that no run covers; StepRun takes up the search from
                        // there.
                        found.looked = at + i;
                        return found;
                    }
                }
            }
            at += count;
        }
    } catch (const DataFileError&) {
        return {};
    }
    // Past the shorter side's end, one run to the end of what is looked at.
    if (looked > common) {
        // A run that reaches the shorter side's end grows instead of a second one starting next to
        // it: with lengths 10 and 14 and byte 9 differing, the run 9 to 10 becomes 9 to 14.
        if (!found.runs.empty() && found.runs.back().end == common)
            found.runs.back().end = looked;
        else if (found.runs.size() < most)
            found.runs.push_back({common, looked});
        else {
            found.looked = common;
            return found;
        }
        found.differing += looked - common;
    }
    found.looked = looked;
    found.whole = looked == length_;
    return found;
}

// Cut to what the side has: 5 bytes from offset 8 of a side of length 10 give the two at 8 and 9,
// and a start past the end gives none. A read error passes to the caller, and Copy turns it into a
// message.
std::vector<unsigned char> SlotBytes::Read(int side, std::uint64_t first, std::uint64_t count)
{
    const Side& from = sides_.at(static_cast<std::size_t>(side));
    std::vector<unsigned char> bytes;
    if (!from.reader || first >= from.length)
        return bytes;
    const std::uint64_t length = std::min(from.length, first + count) - first;
    bytes.reserve(static_cast<std::size_t>(length));
    from.reader->ReadRange(from.position + first, length, [&bytes](std::span<const unsigned char> read) {
        bytes.insert(bytes.end(), read.begin(), read.end());
    });
    cached_ = {};  // the reader's buffer moved on
    return bytes;
}

// Returns the problem of a file that did not open, while the browser still shows what the other
// one holds.
std::string BytesBrowser::Open(const CompareResult& result, std::size_t slot)
{
    slot_ = slot;
    message_.clear();
    std::string problem = bytes_.SetSlot(result, slot);
    // The scan is bounded so that a large slot opens quickly; where it stops short, the count of
    // differing bytes known from the compare serves for the summary.
    runs_ = bytes_.FindRuns(ScanLimit, MostRuns);
    const ContentDifference* content = result.comparison.ContentAt(slot);
    knownDiffering_ = content != nullptr ? std::optional(content->differingBytes) : std::nullopt;
    cursor_.reset();
    side_ = 0;
    // Every slot opens at its first differing byte, whatever the last one showed; past the runs
    // looked for, the compare knows where it is.
    if (!runs_.runs.empty())
        Go(runs_.runs.front().first);
    else if (content != nullptr && content->firstDifference < bytes_.Length())
        Go(content->firstDifference);
    else if (bytes_.Length() > 0)
        Go(0);
    return problem;
}

// Both ends are inclusive, so a cursor without an extended selection is a range of one byte. The
// anchor may lie on either side of the cursor, hence the ordering.
std::optional<std::pair<std::uint64_t, std::uint64_t>> BytesBrowser::Selection() const
{
    if (!cursor_)
        return std::nullopt;
    return std::pair{std::min(anchor_, *cursor_), std::max(anchor_, *cursor_)};
}

// Also collapses the selection to the one byte. The offset is not checked here, so callers must
// pass one below the slot's length.
void BytesBrowser::Go(std::uint64_t offset)
{
    cursor_ = offset;
    anchor_ = offset;
}

// An offset past the slot's end is ignored and leaves cursor and selection alone. Go moves the
// anchor too, so extending saves it and puts it back.
void BytesBrowser::Place(std::uint64_t offset, int side, bool extend)
{
    if (offset >= bytes_.Length())
        return;
    side_ = side;
    message_.clear();
    const std::uint64_t anchor = anchor_;
    Go(offset);
    if (extend)
        anchor_ = anchor;
}

// Reckoned in signed numbers so that a step back past the start stops at 0: from offset 3, a step
// of -16 gives -13 and is clamped, where unsigned numbers would wrap.
void BytesBrowser::Move(std::int64_t step, bool extend)
{
    const auto length = static_cast<std::int64_t>(bytes_.Length());
    if (length == 0)
        return;
    const auto from = static_cast<std::int64_t>(cursor_.value_or(0));
    Place(static_cast<std::uint64_t>(std::clamp<std::int64_t>(from + step, 0, length - 1)), side_, extend);
}

// Runs are sorted and do not overlap, so only the last one that starts at or before the offset can
// hold it. With the runs 3 to 5 and 7 to 8, offset 4 is in the first and offset 5 in none.
std::optional<std::size_t> BytesBrowser::RunAt(std::uint64_t offset) const
{
    const auto& runs = runs_.runs;
    const auto after = std::upper_bound(runs.begin(), runs.end(), offset,
                                        [](std::uint64_t at, const SlotBytes::Run& run) { return at < run.first; });
    if (after == runs.begin() || std::prev(after)->end <= offset)
        return std::nullopt;
    return static_cast<std::size_t>(std::prev(after) - runs.begin());
}

// Uses the recorded runs where it can. Forward past the last of them, it reads on in the files if
// the scan did not cover the whole slot.
bool BytesBrowser::StepRun(bool forward)
{
    const auto& runs = runs_.runs;
    std::optional<std::uint64_t> to;
    if (forward) {
        const auto next = std::upper_bound(
            runs.begin(), runs.end(), cursor_,
            [](const std::optional<std::uint64_t>& at, const SlotBytes::Run& run) { return !at || *at < run.first; });
        if (next != runs.end())
            to = next->first;
        else if (!runs_.whole) {
            // Past the runs found when the slot opened, the next differing byte after them.
            std::uint64_t after = runs_.looked;
            if (cursor_)
                after = std::max(after, *cursor_ + 1);
            // FindDifference starts one past the offset it is given, so after - 1 makes it include
            // after itself; 0 has nothing before it and is passed as no offset.
            to = bytes_.FindDifference(after == 0 ? std::nullopt : std::optional(after - 1), true);
        }
    } else {
        const std::optional<std::size_t> in = cursor_ ? RunAt(*cursor_) : std::nullopt;
        // Inside a run, going back means the run before it and not the start of this one. With the
        // runs 3 to 5 and 7 to 8, offset 6 leads to 3, while offset 4 has no run before it.
        const std::uint64_t before = in ? runs.at(*in).first : cursor_.value_or(0);
        const auto previous =
            std::lower_bound(runs.begin(), runs.end(), before,
                             [](const SlotBytes::Run& run, std::uint64_t at) { return run.first < at; });
        if (previous != runs.begin())
            to = std::prev(previous)->first;
    }
    return Arrive(to, forward ? Tr("Bytes", "No differing run after this one")
                              : Tr("Bytes", "No differing run before this one"));
}

bool BytesBrowser::StepByte(bool forward)
{
    return Arrive(bytes_.FindDifference(cursor_, forward), forward ? Tr("Bytes", "No differing byte after this one")
                                                                   : Tr("Bytes", "No differing byte before this one"));
}

// When there is nowhere to go the cursor stays, and the message replaces the summary line until a
// later step clears it.
bool BytesBrowser::Arrive(std::optional<std::uint64_t> to, std::string nowhere)
{
    if (!to) {
        message_ = std::move(nowhere);
        return false;
    }
    message_.clear();
    Go(*to);
    return true;
}

// A pending message comes first. After a full scan the figures are the scan's own; otherwise they
// combine the compare's count with how far the scan looked. Two runs with 3 differing bytes of 14
// and the cursor in the first give "2 runs, 3 of 14 bytes differ; run 1 of 2 at 0x3".
std::string BytesBrowser::SummaryLine() const
{
    if (!message_.empty())
        return message_;
    const std::uint64_t length = bytes_.Length();
    const std::size_t count = runs_.runs.size();
    const auto runs = [count] {
        return Filled(count == 1 ? Tr("Bytes", "%1 run") : Tr("Bytes", "%1 runs"), {std::to_string(count)});
    };
    const auto differ = [length](std::uint64_t differing, const std::string& one, const std::string& more) {
        return Filled(differing == 1 ? one : more, {std::to_string(differing), std::to_string(length)});
    };
    std::string line;
    if (runs_.whole) {
        if (count == 0 && length == 0)
            return Tr("Bytes", "No byte differs");
        if (count == 0)
            return Filled(length == 1 ? Tr("Bytes", "No byte differs, %1 byte alike")
                                      : Tr("Bytes", "No byte differs, %1 bytes alike"),
                          {std::to_string(length)});
        line = runs() + ", "
               + differ(runs_.differing, Tr("Bytes", "%1 of %2 bytes differs"), Tr("Bytes", "%1 of %2 bytes differ"));
    } else {
        if (knownDiffering_)
            line = differ(*knownDiffering_, Tr("Bytes", "%1 of %2 bytes differs"), Tr("Bytes", "%1 of %2 bytes differ"))
                   + "; ";
        line += Filled(Tr("Bytes", "%1 in the first %2"), {runs(), Amount(runs_.looked)});
    }
    if (!cursor_)
        return line;
    if (const auto in = RunAt(*cursor_)) {
        const std::string number = std::to_string(*in + 1);
        // The address shown is the run's start, not the cursor's. The total is named only after a
        // full scan, since more runs may follow otherwise.
        const std::string at = Hex(runs_.runs[*in].first);
        line += runs_.whole ? Filled(Tr("Bytes", "; run %1 of %2 at 0x%3"), {number, std::to_string(count), at})
                            : Filled(Tr("Bytes", "; run %1 at 0x%2"), {number, at});
    } else {
        line += Filled(Tr("Bytes", "; byte 0x%1"), {Hex(*cursor_)});
    }
    return line;
}

// Cursor goes before selection and selection before difference, so a differing byte under the
// cursor shows as the cursor. A place this side has no byte for gets no mark at all.
BytesBrowser::Mark BytesBrowser::MarkAt(int row, int side, int byte) const
{
    const std::uint64_t offset =
        static_cast<std::uint64_t>(row) * SlotBytes::BytesPerRow + static_cast<std::uint64_t>(byte);
    const SlotBytes::Row& bytes = bytes_.RowAt(row);
    if (byte >= bytes.count.at(static_cast<std::size_t>(side)))
        return Mark::None;
    if (cursor_ == offset)
        return Mark::Cursor;
    if (const auto selected = Selection(); selected && offset >= selected->first && offset <= selected->second)
        return Mark::Selected;
    return bytes.Differs(side, byte) ? Mark::Differs : Mark::None;
}

// Scrolls only when the cursor's row is out of view. It then leaves up to two rows above it, fewer
// in a short view: row 50 with 20 rows visible gives 48, and with 4 visible gives 49.
int BytesBrowser::TopRow(int top, int visibleRows) const
{
    if (!cursor_)
        return top;
    const auto row = static_cast<int>(*cursor_ / SlotBytes::BytesPerRow);
    if (row >= top && row < top + visibleRows)
        return top;
    // A little of what comes before shows too.
    return std::max(0, row - std::min(2, visibleRows / 4));
}

// Returns nothing and leaves the reason in the message when it cannot copy. A selection that runs
// past this side's end is copied as far as the side goes.
std::optional<std::string> BytesBrowser::Copy(int side, CopyForm form)
{
    const auto selected = Selection();
    if (!selected || selected->first >= bytes_.SideLength(side)) {
        message_ = Filled(Tr("Bytes", "File %1 has no bytes there to copy"), {std::to_string(side + 1)});
        return std::nullopt;
    }
    // Checked before any byte is read; the +1 is there because both ends belong to the selection.
    if (selected->second - selected->first + 1 > CopyLimit) {
        message_ = Tr("Bytes", "Select at most 1 MiB to copy");
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    try {
        bytes = bytes_.Read(side, selected->first, selected->second - selected->first + 1);
    } catch (const DataFileError& error) {
        message_ = error.what();
        return std::nullopt;
    }
    if (form == CopyForm::Hex)
        return ByteHex(bytes, " ");
    std::string name = SlotName(slot_);
    // Makes the slot's name usable in a C identifier. The cast to unsigned char is needed because
    // tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    std::string text = "const unsigned char " + name + "_file" + std::to_string(side + 1) + "["
                       + std::to_string(bytes.size()) + "] = {\n";
    // Twelve bytes to a line, so 13 bytes make a line of 12 and a line of 1. The comma after the
    // last byte is allowed in a C initializer.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += i % 12 == 0 ? "    " : " ";
        text += "0x" + ByteHex(std::span(bytes).subspan(i, 1));
        text += i % 12 == 11 || i + 1 == bytes.size() ? ",\n" : ",";
    }
    return text + "};\n";
}

std::string BytesSummary(const CompareResult& result, std::size_t slot, const std::string& notes)
{
    // How many bytes differ is said once, in the line below the bytes.
    std::string summary = SlotDetails(slot, (*result.table1)[slot], (*result.table2)[slot]);
    if (!notes.empty())
        summary += "\n" + notes;
    return summary;
}

// Column 0 is the offset, followed by the first side's bytes and text and then the second side's.
// The offset, text and outside columns hold no byte.
std::optional<BytesGrid::Byte> BytesGrid::ByteAt(int column)
{
    if (column <= 0 || IsText(column) || column >= Columns)
        return std::nullopt;
    return column < TextColumn1 ? Byte{0, column - 1} : Byte{1, column - FirstColumn2};
}

// Byte columns are headed by their place in the row in hexadecimal, so that adding it to the row's
// offset gives the byte's own offset.
std::string BytesGrid::Title(int column)
{
    if (column == 0)
        return Tr("Bytes", "Offset");
    if (IsText(column))
        return column == TextColumn1 ? Tr("Bytes", "File 1") : Tr("Bytes", "File 2");
    const auto byte = ByteAt(column);
    return byte ? Hex(static_cast<std::uint64_t>(byte->byte)) : std::string();
}

// A byte the side does not have gives an empty cell, which keeps the columns of both sides aligned
// in rows past the shorter one's end.
std::string BytesGrid::CellText(const SlotBytes::Row& row, int column)
{
    if (column == 0)
        return Hex(static_cast<std::uint64_t>(row.row) * SlotBytes::BytesPerRow, 8);
    if (IsText(column))
        return row.Text(column == TextColumn1 ? 0 : 1);
    const auto cell = ByteAt(column);
    if (!cell || cell->byte >= row.count.at(static_cast<std::size_t>(cell->side)))
        return {};
    return Hex(row.bytes.at(static_cast<std::size_t>(cell->side)).at(static_cast<std::size_t>(cell->byte)), 2);
}

// The result can lie past the slot's end in a last row that is not full; BytesBrowser::Place
// ignores such an offset.
std::optional<std::uint64_t> BytesGrid::OffsetAt(int row, int column)
{
    const auto cell = ByteAt(column);
    if (!cell || row < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(row) * SlotBytes::BytesPerRow + static_cast<std::uint64_t>(cell->byte);
}

}  // namespace artidx
