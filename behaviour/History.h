#pragma once

// One history of the edits made to the second side: the steps done and undone, each the slots one
// command changed, and the place in it where the side was last saved, so that "modified" is where
// the history stands rather than a flag that an undo could leave wrong.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace artidx {

// What the edited side holds in a slot: its own as read, the other side's slot taken, or its own
// kept where it had to be chosen.
enum class Pick : std::uint8_t { AsRead, Taken, Kept };
// The slots not as read.
using Picks = std::map<std::size_t, Pick>;

class EditHistory {
public:
    // Gives the slots the pick as one step; slots that have it already are left. False when none
    // changed, and no step is made.
    bool Do(const std::vector<std::size_t>& slots, Pick pick);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    // The slots the step last done, undone or redone changed.
    const std::vector<std::size_t>& LastChanged() const { return lastChanged_; }

    const Picks& Current() const { return picks_; }
    Pick At(std::size_t slot) const;

    // The side as it stands now was saved.
    void MarkSaved();
    bool Modified() const { return saved_ != position_; }
    // Whether a save stands at the history's place: an undo would leave the pair written behind.
    bool AtSave() const { return saved_ == position_ && savedByUser_; }
    // The slots whose pick differs from the side as last saved, or as read.
    std::size_t EditsSinceSave() const { return editsSinceSave_; }

private:
    struct Change {
        std::size_t slot;
        Pick before;
        Pick after;
    };
    void Set(std::size_t slot, Pick pick);
    // Counts the edits since the save anew, once a step changed them, not as each selection asks.
    void Recount();

    std::vector<std::vector<Change>> steps_;
    std::size_t position_ = 0;
    // No place once the steps that led to the save were undone and others done instead.
    std::optional<std::size_t> saved_ = 0;
    bool savedByUser_ = false;
    Picks picks_;
    Picks savedPicks_;
    std::vector<std::size_t> lastChanged_;
    std::size_t editsSinceSave_ = 0;
};

}  // namespace artidx
