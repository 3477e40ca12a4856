#pragma once

// The report saved to a file, in the form the user chose.
#include "index/Result.h"
#include "report/Formats.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace artidx {

enum class ReportFormat { Text, Json, Csv };

// A type the save dialog offers, in the order it offers them: Text, JSON, CSV.
struct ReportType {
    ReportFormat format;
    std::string label;      // "Text (*.txt)", in the user's language
    std::string extension;  // "txt"
};
std::vector<ReportType> ReportTypes();
// The type at a place in the dialog's list, counted from 0; Text for any other.
ReportFormat ReportFormatAt(std::size_t index);
// The ending of a type's files, without the dot: "txt".
std::string ReportExtension(ReportFormat format);

// The form a file name asks for by its ending (.json, .csv), else the one the chosen filter names.
ReportFormat FormatForFile(const std::filesystem::path& file, ReportFormat chosen);
// The name the report is saved as: a name without an ending gets the chosen type's.
std::filesystem::path ReportFileName(const std::filesystem::path& file, ReportFormat chosen);

// A report that cannot be saved; the message says why.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why the report may not be written to that file: it is one of the compared files, by any of its
// names (a symbolic or hard link included); nothing when it may.
std::optional<std::string> WriteRefusal(const CompareResult& result, const std::filesystem::path& file);

// Writes the report in the given form; refuses to write over any compared file.
void SaveReport(const CompareResult& result, const std::filesystem::path& file, ReportFormat format);

}  // namespace artidx
