#include "Merging.h"

#include "Words.h"
#include "index/Describe.h"

#include <algorithm>
#include <utility>

namespace artidx {

namespace {

class MergeNotes final : public SideNotes {
public:
    MergeNotes(SharedThreeWay read, Picks picks)
        : read_(std::move(read))
        , picks_(std::move(picks))
    {
    }

    std::string RowMark(std::size_t slot) const override
    {
        const auto pick = picks_.find(slot);
        if (pick == picks_.end())
            return {};
        return pick->second == Pick::Taken ? " \u2190" : " =";
    }

    std::string Lines(std::size_t slot) const override
    {
        if (slot >= SlotCount)
            return {};
        std::string lines = Filled(Tr("Merge", "Base: %1"), {DescribeEntry((*read_->baseTable)[slot])}) + "\n";
        switch (read_->comparison.KindAt(slot).value_or(DifferenceKind::Existence)) {
        case DifferenceKind::FirstOnly: lines += Tr("Merge", "Changed by the first only since the base."); break;
        case DifferenceKind::SecondOnly:
            lines += Tr("Merge", "Changed by the second only since the base: your own change.");
            break;
        case DifferenceKind::BothAlike: lines += Tr("Merge", "Changed by both alike since the base."); break;
        case DifferenceKind::Conflict:
            lines += Tr("Merge", "Conflict: both changed it since the base, each in their own way.");
            break;
        default: lines += Tr("Merge", "As the base has it on both sides."); break;
        }
        const auto pick = picks_.find(slot);
        if (pick != picks_.end())
            lines += "\n"
                     + (pick->second == Pick::Taken ? Tr("Merge", "Taken: the first's slot is on the second side.")
                                                    : Tr("Merge", "Kept: the second keeps its own slot."));
        else if (read_->comparison.KindAt(slot) == DifferenceKind::Conflict)
            lines += "\n"
                     + Filled(Tr("Merge", "Not settled yet: take the first's slot (%1) or keep your own (%2)."),
                              {KeyOf(Command::TakePatchSlot), KeyOf(Command::KeepOwnSlot)});
        return lines;
    }

private:
    SharedThreeWay read_;
    Picks picks_;
};

}  // namespace

std::shared_ptr<const SideNotes> MergeNotesOf(SharedThreeWay read, Picks picks)
{
    return std::make_shared<MergeNotes>(std::move(read), std::move(picks));
}

MergedSide::MergedSide(SharedThreeWay read)
    : TakenSide(read)
    , merge_(std::move(read))
{
    notes_ = MergeNotesOf(merge_, {});
}

EditAim MergedSide::Aim(Command command, const std::vector<std::size_t>& selected,
                        std::optional<std::size_t> current) const
{
    const bool settling = command == Command::TakePatchSlot || command == Command::KeepOwnSlot;
    if (!settling && command != Command::TakeAcross && command != Command::TakeAllOfKind
        && command != Command::TakeFirstsChanges)
        return {};
    const Comparison& comparison = read_->comparison;
    if (!comparison.dataCompared || comparison.partial || read_->data1.empty())
        return TakenSide::Aim(Command::TakeAcross, selected, current);
    const auto kindOf = [&comparison](std::size_t slot) { return comparison.KindAt(slot); };
    const std::vector<std::size_t> rows = selected.empty() && current ? std::vector<std::size_t>{*current} : selected;
    EditAim aim;
    if (settling) {
        for (const std::size_t slot : rows)
            if (kindOf(slot) == DifferenceKind::Conflict)
                aim.aimed.push_back(slot);
        if (aim.aimed.empty())
            aim.refusal = Filled(Tr("Merge", "Select a conflict to settle: a slot both changed, each in their own "
                                             "way; take the first's changes across with %1"),
                                 {KeyOf(Command::TakeAcross)});
        return aim;
    }
    if (command == Command::TakeFirstsChanges) {
        for (const SlotDifference& difference : comparison.differences)
            if (difference.kind == DifferenceKind::FirstOnly && history_.At(difference.slot) == Pick::AsRead)
                aim.aimed.push_back(difference.slot);
        if (aim.aimed.empty())
            aim.refusal = Tr("Merge", "Every slot only the first changed is taken across already");
        return aim;
    }
    if (command == Command::TakeAllOfKind)
        return TakenSide::Aim(command, selected, current);
    // Taking across: what differs among the rows, the slots both changed alike being the same.
    for (const std::size_t slot : rows) {
        const auto kind = kindOf(slot);
        if (kind && *kind != DifferenceKind::BothAlike)
            aim.aimed.push_back(slot);
    }
    if (aim.aimed.empty()) {
        aim.refusal = !current ? Tr("Session", "Select the slot to take across")
                               : Tr("Merge", "Both sides hold this slot alike: there is nothing to take");
        return aim;
    }
    const auto own = static_cast<std::size_t>(std::count_if(aim.aimed.begin(), aim.aimed.end(), [&](std::size_t slot) {
        return kindOf(slot) == DifferenceKind::SecondOnly;
    }));
    if (own > 0)
        aim.question = Filled(own == 1 ? Tr("Merge", "Take the first's slot over your own change? Only the second "
                                                     "changed %1 since the base.")
                                       : Tr("Merge", "Take the first's slots over your own changes? Only the second "
                                                     "changed %2 of them since the base."),
                              {own == 1 ? SlotName(aim.aimed.front()) : std::string(), std::to_string(own)});
    return aim;
}

std::vector<std::string> MergedSide::Summary(std::vector<std::string> texts) const
{
    const std::size_t taken = InOrder().size();
    const std::size_t open = OpenConflicts();
    if (taken == 0 && open == 0)
        return texts;
    std::vector<std::string> parts;
    if (taken > 0)
        parts.push_back(
            Filled(taken == 1 ? Tr("Session", "%1 slot taken across") : Tr("Session", "%1 slots taken across"),
                   {std::to_string(taken)}));
    if (open > 0)
        parts.push_back(Filled(open == 1 ? Tr("Merge", "%1 conflict open") : Tr("Merge", "%1 conflicts open"),
                               {std::to_string(open)}));
    const std::string said = parts.size() == 2 ? parts[0] + ", " + parts[1] : parts[0];
    for (std::string& text : texts)
        text += "; " + said;
    texts.push_back(said);
    return texts;
}

std::size_t MergedSide::OpenConflicts() const
{
    std::size_t open = 0;
    for (const SlotDifference& difference : read_->comparison.differences)
        if (difference.kind == DifferenceKind::Conflict && history_.At(difference.slot) == Pick::AsRead)
            ++open;
    return open;
}

Pick MergedSide::PickOf(Command command) const
{
    switch (command) {
    case Command::TakeAcross:
    case Command::TakeAllOfKind:
    case Command::TakeFirstsChanges:
    case Command::TakePatchSlot: return Pick::Taken;
    case Command::KeepOwnSlot: return Pick::Kept;
    default: return Pick::AsRead;
    }
}

void MergedSide::Refresh()
{
    TakenSide::Refresh();
    notes_ = MergeNotesOf(merge_, history_.Current());
}

}  // namespace artidx
