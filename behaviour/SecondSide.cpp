#include "SecondSide.h"

namespace artidx {

bool SecondSide::Edit(Command command, const std::vector<std::size_t>& slots)
{
    const Pick pick = PickOf(command);
    if (pick == Pick::AsRead || !history_.Do(slots, pick))
        return false;
    Refresh();
    return true;
}

bool SecondSide::Undo()
{
    if (!history_.Undo())
        return false;
    Refresh();
    return true;
}

bool SecondSide::Redo()
{
    if (!history_.Redo())
        return false;
    Refresh();
    return true;
}

std::set<std::size_t> SecondSide::Edited() const
{
    std::set<std::size_t> slots;
    for (const auto& [slot, pick] : history_.Current())
        slots.insert(slot);
    return slots;
}

std::string SecondSide::Save(const NewPair& pair)
{
    std::string said = Write(pair);
    history_.MarkSaved();
    return said;
}

}  // namespace artidx
