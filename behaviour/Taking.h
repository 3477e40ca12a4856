#pragma once

// Slots of the first side taken across into the second, as a modder puts back some of the
// installed art into a working copy: the document of such edits, and the result they make.
#include "SecondSide.h"
#include "index/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace artidx {

class TakenSide : public SecondSide {
public:
    explicit TakenSide(SharedResult read);

    const SharedResult& Read() const override { return read_; }
    EditAim Aim(Command command, const std::vector<std::size_t>& selected,
                std::optional<std::size_t> current) const override;
    std::vector<std::string> Summary(std::vector<std::string> texts) const override;
    std::string Unsaved() const override;
    std::filesystem::path SuggestedPair() const override;
    std::optional<std::string> SaveRefusal() const override;
    // The files on disk: a slot taken across has not reached the second yet.
    SharedResult Bytes(std::size_t /*slot*/) const override { return read_; }

    // The slots taken, in slot order, as the patch core takes them; a slot kept as it is is none.
    std::vector<std::uint32_t> InOrder() const;
    // Writes a patch of the edits: from the second pair on disk to the second side as edited; the
    // edits count as saved.
    std::size_t SavePatch(const std::filesystem::path& file, const std::string& tool);

protected:
    Pick PickOf(Command command) const override;
    void Refresh() override;
    std::string Write(const NewPair& pair) const override;
    // The slots taken, as the history stands.
    std::set<std::size_t> Taken() const;

    SharedResult read_;
};

// The compare as the second side shows once the slots are taken: there it holds the first's
// records, and the slots differ no more.
SharedResult WithSlotsTaken(const CompareResult& base, const std::set<std::size_t>& taken);

// Where the data file of an edited second side goes, beside its index: "new-artidx.mul" gives
// "new-art.mul", any other name "NAME-data.EXT".
std::filesystem::path DataFileBeside(const std::filesystem::path& index);

// The name a file made from an index is offered under: "mine/working-artidx.mul" gives "working"
// and "mine/artidx.mul" its folder's name, "mine".
std::string NameOfPair(const std::filesystem::path& index);

}  // namespace artidx
