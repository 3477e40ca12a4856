#include "History.h"

#include <algorithm>

namespace artidx {

bool EditHistory::Do(const std::vector<std::size_t>& slots, Pick pick)
{
    std::vector<std::size_t> distinct = slots;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<Change> step;
    for (const std::size_t slot : distinct) {
        if (const Pick before = At(slot); before != pick)
            step.push_back({slot, before, pick});
    }
    if (step.empty())
        return false;
    // A new step after undoing drops the steps undone, and with them a save made among them.
    steps_.resize(position_);
    if (saved_ && *saved_ > position_)
        saved_.reset();
    lastChanged_.clear();
    for (const Change& change : step) {
        Set(change.slot, change.after);
        lastChanged_.push_back(change.slot);
    }
    steps_.push_back(std::move(step));
    ++position_;
    Recount();
    return true;
}

bool EditHistory::Undo()
{
    if (!CanUndo())
        return false;
    --position_;
    lastChanged_.clear();
    for (const Change& change : steps_[position_]) {
        Set(change.slot, change.before);
        lastChanged_.push_back(change.slot);
    }
    Recount();
    return true;
}

bool EditHistory::Redo()
{
    if (!CanRedo())
        return false;
    lastChanged_.clear();
    for (const Change& change : steps_[position_]) {
        Set(change.slot, change.after);
        lastChanged_.push_back(change.slot);
    }
    ++position_;
    Recount();
    return true;
}

Pick EditHistory::At(std::size_t slot) const
{
    const auto found = picks_.find(slot);
    return found == picks_.end() ? Pick::AsRead : found->second;
}

void EditHistory::MarkSaved()
{
    saved_ = position_;
    savedByUser_ = true;
    savedPicks_ = picks_;
    editsSinceSave_ = 0;
}

void EditHistory::Recount()
{
    std::size_t edits = 0;
    for (const auto& [slot, pick] : picks_) {
        const auto saved = savedPicks_.find(slot);
        edits += saved == savedPicks_.end() || saved->second != pick ? 1 : 0;
    }
    for (const auto& [slot, pick] : savedPicks_)
        edits += picks_.contains(slot) ? 0 : 1;
    editsSinceSave_ = edits;
}

void EditHistory::Set(std::size_t slot, Pick pick)
{
    if (pick == Pick::AsRead)
        picks_.erase(slot);
    else
        picks_[slot] = pick;
}

}  // namespace artidx
