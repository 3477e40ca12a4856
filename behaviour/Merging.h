#pragma once

// A friend's copy merged into the user's own, both made from the installed pair: the first side is
// the friend's, the second the user's, and every difference says whose change it is since the
// base. The user takes the first's changes across, and settles each conflict either way.
#include "Taking.h"
#include "index/ThreeWay.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace artidx {

using SharedThreeWay = std::shared_ptr<const ThreeWayResult>;

// What a merge's rows and tooltips say: the base's record, whose change the slot is, and how it
// was settled.
std::shared_ptr<const SideNotes> MergeNotesOf(SharedThreeWay read, Picks picks);

class MergedSide final : public TakenSide {
public:
    explicit MergedSide(SharedThreeWay read);

    EditAim Aim(Command command, const std::vector<std::size_t>& selected,
                std::optional<std::size_t> current) const override;
    std::vector<std::string> Summary(std::vector<std::string> texts) const override;
    // The conflicts neither taken nor kept yet.
    std::size_t OpenConflicts() const;

private:
    Pick PickOf(Command command) const override;
    void Refresh() override;

    SharedThreeWay merge_;
};

}  // namespace artidx
