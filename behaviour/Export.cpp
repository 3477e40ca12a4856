/*
 * Turns a compare result into text, JSON or CSV and writes it to a file. One table of report types
 * supplies the dialog's choices, the format at an index and the ending added to a bare name, while
 * a known ending on the name outranks the chosen type. SaveReport ties the parts together: it asks
 * WriteRefusal first, builds the whole report in memory, and only then opens the file. The JSON
 * and CSV builders dereference both tables of the result, so these must be set.
 */
#include "Export.h"

#include "Words.h"
#include "index/Describe.h"
#include "index/Files.h"
#include "index/JsonReport.h"
#include "index/Lines.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace artidx {

namespace {

// Changes only A to Z, whatever the locale, so the bytes of non-ASCII UTF-8 characters pass
// through unchanged.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

Operand OperandOf(const std::filesystem::path& path, std::size_t records)
{
    return {Utf8Text(path), path, false, records};
}

// Puts a comma before each value, so the line must already hold the fields that come before the
// record.
void AppendRecord(std::string& line, const IndexEntry& entry)
{
    for (const std::int32_t value : {entry.Position, entry.Size, entry.Extra})
        line += ',' + std::to_string(value);
}

}  // namespace

// Built anew on each call, so the labels are looked up through Tr every time. ReportFormatAt
// relies on this order.
std::vector<ReportType> ReportTypes()
{
    return {{ReportFormat::Text, Tr("ReportSaveDialog", "Text (*.txt)"), "txt"},
            {ReportFormat::Json, Tr("ReportSaveDialog", "JSON (*.json)"), "json"},
            {ReportFormat::Csv, Tr("ReportSaveDialog", "CSV (*.csv)"), "csv"}};
}

ReportFormat ReportFormatAt(std::size_t index)
{
    const std::vector<ReportType> types = ReportTypes();
    return index < types.size() ? types[index].format : ReportFormat::Text;
}

std::string ReportExtension(ReportFormat format)
{
    for (const ReportType& type : ReportTypes()) {
        if (type.format == format)
            return type.extension;
    }
    return "txt";
}

// Any ending counts, known or not: "report.v2" stays as it is, while "report" with Json chosen
// becomes "report.json". A path that ends in a separator has no file name and is returned
// unchanged.
std::filesystem::path ReportFileName(const std::filesystem::path& file, ReportFormat chosen)
{
    if (file.has_extension() || !file.has_filename())
        return file;
    return std::filesystem::path(file).concat("." + ReportExtension(chosen));
}

ReportFormat FormatForFile(const std::filesystem::path& file, ReportFormat chosen)
{
    // The ending includes its dot and is compared in lower case, so "A.JSON" gives Json; an
    // unknown or absent ending falls through to the chosen format.
    const std::string ending = Lower(Utf8Text(file.extension()));
    if (ending == ".json")
        return ReportFormat::Json;
    if (ending == ".csv")
        return ReportFormat::Csv;
    if (ending == ".txt")
        return ReportFormat::Text;
    return chosen;
}

std::string ReportText(const CompareResult& result)
{
    std::string text;
    for (std::size_t line = 0; line < ReportLineCount(result.comparison); ++line) {
        text += ReportLineAt(result.comparison, line);
        text += LineEnd;
    }
    // The line on a partial data compare is added after the counted lines, so it comes last.
    if (result.comparison.partial)
        text += PartialReportLine(*result.comparison.partial) + LineEnd;
    return text;
}

std::string ReportJson(const CompareResult& result)
{
    // Stays empty unless data files were compared; otherwise it holds the first file's entry, then
    // the second's.
    std::vector<DataOperand> data;
    if (result.comparison.dataCompared) {
        for (const auto& [path, stamp] :
             {std::pair{result.data1, result.dataStamp1}, {result.data2, result.dataStamp2}})
            data.push_back({Utf8Text(path), path, stamp.size});
    }
    return CompareJson(OperandOf(result.path1, result.comparison.wholeRecords1),
                       OperandOf(result.path2, result.comparison.wholeRecords2), result.comparison, *result.table1,
                       *result.table2, data);
}

// Each row fills the header's ten columns: four for the slot and its kind, then three from each
// table, read at the same slot.
std::string ReportCsv(const CompareResult& result)
{
    std::string csv = std::string("slot,group,number,kind,position1,size1,extra1,position2,size2,extra2") + LineEnd;
    for (const SlotDifference& difference : result.comparison.differences) {
        const std::size_t slot = difference.slot;
        csv += std::to_string(slot) + (IsLandSlot(slot) ? ",Land," : ",Art,");
        csv += std::string(HexText(ItemNumber(slot)));
        csv += std::string(",") + KindName(difference.kind);
        AppendRecord(csv, (*result.table1)[slot]);
        AppendRecord(csv, (*result.table2)[slot]);
        csv += LineEnd;
    }
    // A stopped data compare ends in a row of kind "stopped" at the first slot it did not compare.
    if (const auto& partial = result.comparison.partial; partial && partial->nextSlot < SlotCount) {
        const std::size_t slot = partial->nextSlot;
        // The six commas after "stopped" leave the six record columns empty, which keeps the row
        // at ten fields.
        csv += std::to_string(slot) + (IsLandSlot(slot) ? ",Land," : ",Art,") + std::string(HexText(ItemNumber(slot)))
               + ",stopped,,,,,," + LineEnd;
    }
    return csv;
}

// Expects bare "\n" in the input: on Windows "a\nb" becomes "a\r\nb", but an existing "\r\n" would
// gain a second "\r".
std::string WithLineEnds(std::string_view text)
{
    std::string ended;
    ended.reserve(text.size());
    for (const char c : text)
        ended += c == '\n' ? std::string_view(LineEnd) : std::string_view(&c, 1);
    return ended;
}

std::optional<std::string> WriteRefusal(const CompareResult& result, const std::filesystem::path& file)
{
    const std::string name = Utf8Text(FullPath(file));
    for (const auto& [compared, what] : {std::pair{&result.path1, "index"},
                                         {&result.path2, "index"},
                                         {&result.data1, "data"},
                                         {&result.data2, "data"}}) {
        // An empty path names no file and is skipped. The first match decides the message, with
        // the index files tested before the data files.
        if (!compared->empty() && SameFile(file, *compared))
            return Filled(
                std::string_view(what) == "index"
                    ? Tr(
                        "Export",
                        "The report was not saved: \"%1\" is one of the compared index files, which are never written.")
                    : Tr(
                        "Export",
                        "The report was not saved: \"%1\" is one of the compared data files, which are never written."),
                {name});
    }
    return std::nullopt;
}

void SaveReport(const CompareResult& result, const std::filesystem::path& file, ReportFormat format)
{
    // Must come before the file is opened, because opening with trunc would already empty a
    // compared file.
    if (auto refused = WriteRefusal(result, file))
        throw SaveError(*refused);
    const std::string name = Utf8Text(FullPath(file));
    const std::string contents = format == ReportFormat::Json  ? ReportJson(result)
                                 : format == ReportFormat::Csv ? ReportCsv(result)
                                                               : ReportText(result);
    // Binary mode keeps the line ends as built; text mode on Windows would turn "\r\n" into
    // "\r\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Pushes out buffered bytes now, so that a late write error reaches the check below instead of
    // being lost in the destructor.
    if (out)
        out.flush();
    // One check covers a failed open, write or flush, as the stream stays in its failed state. EIO
    // supplies a reason where errno holds none.
    if (!out)
        throw SaveError(Filled(Tr("Export", "Cannot save the report as \"%1\". %2"),
                               {name, std::generic_category().message(errno != 0 ? errno : EIO)}));
}

}  // namespace artidx
