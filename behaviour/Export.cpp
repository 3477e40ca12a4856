#include "Export.h"

#include "Words.h"
#include "index/Files.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace artidx {

std::vector<ReportType> ReportTypes()
{
    return {{ReportFormat::Text, Tr("ReportSaveDialog", "Text (*.txt)"), ReportExtension(ReportFormat::Text)},
            {ReportFormat::Json, Tr("ReportSaveDialog", "JSON (*.json)"), ReportExtension(ReportFormat::Json)},
            {ReportFormat::Csv, Tr("ReportSaveDialog", "CSV (*.csv)"), ReportExtension(ReportFormat::Csv)}};
}

ReportFormat ReportFormatAt(std::size_t index)
{
    const std::vector<ReportType> types = ReportTypes();
    return index < types.size() ? types[index].format : ReportFormat::Text;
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
    if (auto refused = WriteRefusal(result, file))
        throw SaveError(*refused);
    const std::string name = Utf8Text(FullPath(file));
    const std::string contents = ReportIn(result, format);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (out)
        out.flush();
    if (!out)
        throw SaveError(Filled(Tr("Export", "Cannot save the report as \"%1\". %2"),
                               {name, std::generic_category().message(errno != 0 ? errno : EIO)}));
}

}  // namespace artidx
