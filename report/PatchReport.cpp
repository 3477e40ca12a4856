#include "PatchReport.h"

#include "index/Describe.h"
#include "index/Hex.h"
#include "index/Lines.h"

#include <nlohmann/json.hpp>

#include <span>

namespace artidx {

namespace {

using Json = nlohmann::ordered_json;

Json StateJson(const SlotState& s)
{
    Json json = {{"kind", s.kind == BytesKind::Absent ? "absent" : s.kind == BytesKind::Inside ? "bytes" : "outside"}};
    if (s.kind != BytesKind::Absent) {
        json["position"] = s.record.Position;
        json["size"] = s.record.Size;
        json["extra"] = s.record.Extra;
    }
    if (s.kind == BytesKind::Inside)
        json["hash"] = ByteHex(s.hash);
    return json;
}

}  // namespace

std::string PatchText(const PatchHeader& header, const std::vector<ShownEntry>& entries, std::uint64_t stored)
{
    std::string text;
    for (const auto& [entry, bytes] : entries)
        text += entry.Line() + "\t" + std::to_string(bytes) + (bytes == 1 ? " byte\n" : " bytes\n");
    text += std::to_string(entries.size()) + (entries.size() == 1 ? " slot, " : " slots, ") + Amount(stored)
            + " stored; made by " + Escaped(header.tool) + (header.reversible ? ", reversible\n" : "\n");
    return text;
}

std::string PatchJson(const PatchHeader& header, const std::vector<ShownEntry>& entries, std::uint64_t stored)
{
    Json slots = Json::array();
    std::uint64_t carried = 0;
    for (const auto& [entry, bytes] : entries) {
        slots.push_back({{"slot", entry.slot},
                         {"line", entry.Line()},
                         {"before", StateJson(entry.before)},
                         {"after", StateJson(entry.after)},
                         {"bytesCarried", bytes}});
        carried += bytes;
    }
    const Json json = {{"tool", header.tool},
                       {"reversible", header.reversible},
                       {"base",
                        {{"indexSize", header.baseIndexSize},
                         {"indexHash", ByteHex(header.baseIndexHash)},
                         {"dataSize", header.baseDataSize}}},
                       {"slots", slots},
                       {"bytesCarried", carried},
                       {"bytesStored", stored}};
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string StateText(const SlotState& state)
{
    if (state.kind == BytesKind::Absent)
        return "(leer)";
    std::string text(ListingState(state.record));
    if (state.kind == BytesKind::Outside)
        return text + " outside the data";
    return text + " bytes " + ByteHex(std::span(state.hash).first(4)) + "…";
}

std::string AppliedLine(const SlotApplied& slot, ConflictsKept kept, bool verbose)
{
    std::string line;
    switch (slot.outcome) {
    case SlotOutcome::Applied:
        line =
            slot.settled ? std::string(ConflictLine(slot.entry.slot)) + " (the patch's slot taken)" : slot.entry.Line();
        break;
    case SlotOutcome::Already: line = slot.entry.Line() + " (already so)"; break;
    case SlotOutcome::Conflict:
        line = ConflictLine(slot.entry.slot);
        line += kept == ConflictsKept::Ours ? " (your slot kept)" : kept == ConflictsKept::Skipped ? " (skipped)" : "";
        break;
    }
    if (verbose)
        line += "\texpects " + StateText(slot.entry.before) + " or " + StateText(slot.entry.after) + ", finds "
                + StateText(slot.base);
    return line;
}

std::string AppliedSummary(const Applied& applied, bool write)
{
    const std::size_t changed = applied.Count(SlotOutcome::Applied);
    std::string summary = std::to_string(changed) + (changed == 1 ? " slot " : " slots ")
                          + (applied.written ? "changed" : "would change") + ", "
                          + std::to_string(applied.Count(SlotOutcome::Already)) + " already so, "
                          + std::to_string(applied.Count(SlotOutcome::Conflict)) + " in conflict";
    if (write && !applied.written)
        summary += "; nothing was written";
    return summary;
}

std::string MergeConflictLine(const MergeConflict& conflict, MergeChoice choice, bool verbose)
{
    std::string line(ConflictLine(conflict.first.slot));
    if (choice != MergeChoice::None)
        line += choice == MergeChoice::Ours ? " (the first's change taken)" : " (the second's change taken)";
    if (verbose)
        line += "\tthe first makes it " + StateText(conflict.first.after) + ", the second "
                + StateText(conflict.second.after);
    return line;
}

std::optional<std::string> PairsMergedLine(const SlotChange& change, MergeChoice choice, bool verbose)
{
    switch (change.change) {
    case Change::SecondOnly: return std::string(ChangedLine(change.slot, "theirs only")) + " (taken)";
    case Change::Conflict:
        return std::string(ConflictLine(change.slot))
               + (choice == MergeChoice::Ours     ? " (mine kept)"
                  : choice == MergeChoice::Theirs ? " (theirs taken)"
                                                  : "");
    case Change::FirstOnly:
    case Change::BothAlike:
        if (verbose)
            return std::string(
                       ChangedLine(change.slot, change.change == Change::FirstOnly ? "mine only" : "both alike"))
                   + " (kept)";
        break;
    case Change::Nobody: break;
    }
    return std::nullopt;
}

std::string PairsMergedSummary(const PairsMerged& merged, bool write)
{
    const std::size_t taken = merged.taken.size();
    std::string summary = std::to_string(taken) + (taken == 1 ? " slot " : " slots ")
                          + (merged.written ? "taken" : "to take") + " from theirs, "
                          + std::to_string(merged.comparison.CountOf(Change::Conflict)) + " in conflict";
    if (write && !merged.written)
        summary += "; nothing was written";
    return summary;
}

}  // namespace artidx
