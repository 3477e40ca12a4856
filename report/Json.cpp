#include "Json.h"

#include "index/Files.h"
#include "index/Lines.h"

#include <nlohmann/json.hpp>

namespace artidx {

namespace {

using Json = nlohmann::ordered_json;

Json FileJson(const Operand& file)
{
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

Json DataFilesJson(const std::vector<DataOperand>& data)
{
    Json files = Json::array();
    for (const DataOperand& file : data)
        files.push_back({{"path", file.text}, {"fullPath", Utf8Text(FullPath(file.path))}, {"size", file.size}});
    return files;
}

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n'; }

}  // namespace

std::string CompareJson(const Operand& first, const Operand& second, const Comparison& comparison,
                        const IndexTable& table1, const IndexTable& table2, const std::vector<DataOperand>& data)
{
    Json differences = Json::array();
    for (const SlotDifference& difference : comparison.differences) {
        Json entry = SlotJson(difference.slot);
        entry["kind"] = KindName(difference.kind);
        entry["first"] = RecordJson(table1[difference.slot]);
        entry["second"] = RecordJson(table2[difference.slot]);
        if (const ContentDifference* content = comparison.ContentAt(difference.slot)) {
            entry["firstDifference"] = content->firstDifference;
            entry["differingBytes"] = content->differingBytes;
        }
        differences.push_back(std::move(entry));
    }
    Json counts = {{"existence", comparison.CountOf(DifferenceKind::Existence)},
                   {"size", comparison.CountOf(DifferenceKind::Size)}};
    Json json = {{"files", {FileJson(first), FileJson(second)}}};
    if (!data.empty()) {
        json["dataFiles"] = DataFilesJson(data);
        counts["content"] = comparison.CountOf(DifferenceKind::Content);
        counts["outside"] = comparison.CountOf(DifferenceKind::Outside);
        counts["outsideBoth"] = comparison.outsideBoth;
        if (const auto& partial = comparison.partial) {
            json["partial"] = {{"stopped", partial->stopped},
                               {"percent", partial->Percent()},
                               {"nextSlot", partial->nextSlot},
                               {"bytesCompared", partial->bytesDone},
                               {"bytesToCompare", partial->bytesTotal}};
        }
    }
    // A patch reviewed against a pair names its conflicts and the slots it finds done already.
    for (const DifferenceKind kind : {DifferenceKind::Conflict, DifferenceKind::Already})
        if (const std::size_t count = comparison.CountOf(kind); count > 0)
            counts[KindName(kind)] = count;
    counts["total"] = comparison.Count();
    json["differences"] = std::move(differences);
    json["counts"] = std::move(counts);
    return Dump(json);
}

std::string ListJson(const Operand& file, const IndexTable& table)
{
    Json slots = Json::array();
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        Json entry = SlotJson(slot);
        entry["listed"] = std::string(ListingLine(slot, table[slot]));
        entry.update(RecordJson(table[slot]));
        slots.push_back(std::move(entry));
    }
    return Dump(Json{{"file", FileJson(file)}, {"slots", std::move(slots)}});
}

std::string ThreeWayJson(const Operand& base, const Operand& first, const Operand& second,
                         const ThreeWayComparison& comparison, const IndexTable& baseTable, const IndexTable& table1,
                         const IndexTable& table2, const std::vector<DataOperand>& data)
{
    Json slots = Json::array();
    for (const SlotChange& change : comparison.changes) {
        Json entry = SlotJson(change.slot);
        entry["change"] = ChangeName(change.change);
        entry["base"] = RecordJson(baseTable[change.slot]);
        entry["first"] = RecordJson(table1[change.slot]);
        entry["second"] = RecordJson(table2[change.slot]);
        slots.push_back(std::move(entry));
    }
    Json json = {{"base", FileJson(base)}, {"files", {FileJson(first), FileJson(second)}}};
    if (!data.empty()) {
        json["dataFiles"] = DataFilesJson(data);
    }
    json["changes"] = std::move(slots);
    json["counts"] = {{"firstOnly", comparison.CountOf(Change::FirstOnly)},
                      {"secondOnly", comparison.CountOf(Change::SecondOnly)},
                      {"bothAlike", comparison.CountOf(Change::BothAlike)},
                      {"conflict", comparison.CountOf(Change::Conflict)},
                      {"total", comparison.changes.size()}};
    return Dump(json);
}

}  // namespace artidx
