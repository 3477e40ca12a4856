#pragma once

// The report saved to a file, in the form the user chose, and the types the save dialog offers.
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

// A type the save dialog offers, in the order it offers them: Text, JSON, CSV.
struct ReportType {
    ReportFormat format;
    std::string label;      // "Text (*.txt)", in the user's language
    std::string extension;  // "txt"
};
std::vector<ReportType> ReportTypes();
// The type at a place in the dialog's list, counted from 0; Text for any other.
ReportFormat ReportFormatAt(std::size_t index);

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
