#pragma once

// A compare's report in each form it is saved in: the report's lines, JSON and CSV.
#include "index/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace artidx {

// How a line of text ends on this system: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr const char* LineEnd = "\r\n";
#else
inline constexpr const char* LineEnd = "\n";
#endif

// The text with each "\n" made LineEnd, for the clipboard and files of this system.
std::string WithLineEnds(std::string_view text);

// Exactly the report's lines, each ended by LineEnd.
std::string ReportText(const CompareResult& result);
// The same document as artidx-diff --json gives.
std::string ReportJson(const CompareResult& result);
// A header, then per differing slot: slot, group, number, kind, both files' Position, Size, Extra;
// each row ended by LineEnd.
std::string ReportCsv(const CompareResult& result);

// The forms a report is saved in.
enum class ReportFormat : std::uint8_t { Text, Json, Csv };
// The report in that form.
std::string ReportIn(const CompareResult& result, ReportFormat format);
// The ending of a form's files, without the dot: "txt".
std::string ReportExtension(ReportFormat format);
// The form a file name asks for by its ending (.txt, .json, .csv, in any case), else the one chosen.
ReportFormat FormatForFile(const std::filesystem::path& file, ReportFormat chosen);
// The name the report is saved as: a name without an ending gets the chosen form's.
std::filesystem::path ReportFileName(const std::filesystem::path& file, ReportFormat chosen);

}  // namespace artidx
