/*
 * Builds the JSON text for a finished compare or for the listing of one index table. Small helpers
 * each make one piece, a file, a record or a slot, and CompareJson and ListJson join the pieces
 * and hand the whole to Dump. Keys come out in the order the code adds them, since the JSON type
 * is nlohmann's ordered one. Nothing is written here; the caller gets a string that ends in a
 * newline.
 */
#include "JsonReport.h"

#include "index/Lines.h"
#include "index/Loader.h"

#include <nlohmann/json.hpp>

namespace artidx {

namespace {

using Json = nlohmann::ordered_json;

Json FileJson(const Operand& file)
{
    // Both branches are wrapped in Json so that the conditional has one type; standard input gives
    // null for its full path.
    return {{"path", file.text},
            {"fullPath", file.standardInput ? Json(nullptr) : Json(Utf8Text(FullPath(file.path)))},
            {"records", file.records}};
}

Json RecordJson(const IndexEntry& entry)
{
    return {{"position", entry.Position}, {"size", entry.Size}, {"extra", entry.Extra}};
}

Json SlotJson(std::size_t slot)
{
    return {{"slot", slot}, {"group", IsLandSlot(slot) ? "Land" : "Art"}, {"number", ItemNumber(slot)}};
}

// With the library's default handler, dump throws on text that is not valid UTF-8.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n'; }

}  // namespace

std::string CompareJson(const Operand& first, const Operand& second, const Comparison& comparison,
                        const IndexTable& table1, const IndexTable& table2)
{
    Json differences = Json::array();
    for (const SlotDifference& difference : comparison.differences) {
        Json entry = SlotJson(difference.slot);
        entry["kind"] = difference.kind == DifferenceKind::Existence ? "existence" : "size";
        entry["first"] = RecordJson(table1[difference.slot]);
        entry["second"] = RecordJson(table2[difference.slot]);
        differences.push_back(std::move(entry));
    }
    const Json json = {{"files", {FileJson(first), FileJson(second)}},
                       {"differences", std::move(differences)},
                       {"counts",
                        {{"existence", comparison.CountOf(DifferenceKind::Existence)},
                         {"size", comparison.CountOf(DifferenceKind::Size)},
                         {"total", comparison.Count()}}}};
    return Dump(json);
}

std::string ListJson(const Operand& file, const IndexTable& table)
{
    Json slots = Json::array();
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        Json entry = SlotJson(slot);
        entry["listed"] = std::string(ListingLine(slot, table[slot]));
        // Merged in after "listed", so position, size and extra follow the listing line.
        entry.update(RecordJson(table[slot]));
        slots.push_back(std::move(entry));
    }
    return Dump(Json{{"file", FileJson(file)}, {"slots", std::move(slots)}});
}

}  // namespace artidx
