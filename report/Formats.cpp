#include "Formats.h"

#include "Json.h"
#include "index/Describe.h"
#include "index/Files.h"
#include "index/Lines.h"
#include "index/Utf8Paths.h"

#include <algorithm>

namespace artidx {

namespace {

Operand OperandOf(const std::filesystem::path& path, std::size_t records)
{
    return {Utf8Text(path), path, false, records};
}

void AppendRecord(std::string& line, const IndexEntry& entry)
{
    for (const std::int32_t value : {entry.Position, entry.Size, entry.Extra})
        line += ',' + std::to_string(value);
}

}  // namespace

std::string ReportText(const CompareResult& result)
{
    std::string text;
    for (std::size_t line = 0; line < ReportLineCount(result.comparison); ++line) {
        text += ReportLineAt(result.comparison, line);
        text += LineEnd;
    }
    if (result.comparison.partial)
        text += PartialReportLine(*result.comparison.partial) + LineEnd;
    return text;
}

std::string ReportJson(const CompareResult& result)
{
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
        csv += std::to_string(slot) + (IsLandSlot(slot) ? ",Land," : ",Art,") + std::string(HexText(ItemNumber(slot)))
               + ",stopped,,,,,," + LineEnd;
    }
    return csv;
}

std::string WithLineEnds(std::string_view text)
{
    std::string ended;
    ended.reserve(text.size());
    for (const char c : text)
        ended += c == '\n' ? std::string_view(LineEnd) : std::string_view(&c, 1);
    return ended;
}

std::string ReportIn(const CompareResult& result, ReportFormat format)
{
    switch (format) {
    case ReportFormat::Json: return ReportJson(result);
    case ReportFormat::Csv: return ReportCsv(result);
    case ReportFormat::Text: break;
    }
    return ReportText(result);
}

std::string ReportExtension(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Json: return "json";
    case ReportFormat::Csv: return "csv";
    case ReportFormat::Text: break;
    }
    return "txt";
}

ReportFormat FormatForFile(const std::filesystem::path& file, ReportFormat chosen)
{
    std::string ending = Utf8Text(file.extension());
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    for (const ReportFormat format : {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv}) {
        if (ending.size() > 1 && ending.front() == '.' && ending.substr(1) == ReportExtension(format))
            return format;
    }
    return chosen;
}

std::filesystem::path ReportFileName(const std::filesystem::path& file, ReportFormat chosen)
{
    if (file.has_extension() || !file.has_filename())
        return file;
    std::filesystem::path named = file;
    named += ".";
    named += ReportExtension(chosen);
    return named;
}

}  // namespace artidx
