#pragma once

// A patch opened against the user's own pair before anything is written: the first side is the
// pair, the second what the patch would make of it, slot by slot, with a conflict wherever the
// pair's slot is neither as the patch expects nor as it leaves it. The user settles each conflict
// by taking the patch's slot or keeping their own, then applies.
#include "SecondSide.h"
#include "index/Result.h"
#include "patch/Apply.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace artidx {

// What the patch does to each slot it carries, against the pair as it was read.
class PatchReview {
public:
    PatchReview() = default;
    ~PatchReview();
    PatchReview(const PatchReview&) = delete;
    PatchReview& operator=(const PatchReview&) = delete;

    std::filesystem::path patch;  // absolute
    FileStamp patchStamp;
    PatchHeader header;
    // The pair the patch was made from, where the user named it: a conflict's new bytes stored as
    // a change from its old ones are unpacked against it.
    PairFiles base;
    // The patch's slots in slot order, with what was found in each.
    std::vector<SlotApplied> outcomes;
    // Without a data file only the records are held to the patch: bytes are not known.
    bool recordsOnly = false;
    // The patch's contents, unpacked into a file of their own for the bytes window, and where
    // each lies; removed with the review. Empty while they are still being unpacked.
    std::filesystem::path contents;
    std::vector<Applied::ContentPlace> places;

    const SlotApplied* At(std::size_t slot) const;
    // Whether the patch's state of the slot can be written here: its bytes, where it has any,
    // were unpacked, as they are not where the patch stores them as a change from bytes the
    // pair does not have.
    bool CanTake(const SlotApplied& slot) const;
    // Whether the contents are unpacked, or there are none to unpack.
    bool Unpacked() const { return recordsOnly || !contents.empty(); }
};

// A review shown as a compare: the pair first, the second side as the patch and the conflicts
// settled leave it. Its data2 is the file of the patch's contents. Each stage of a review is a
// value of its own: the marks first, then the same with the contents unpacked.
struct ReviewResult : CompareResult {
    std::shared_ptr<const PatchReview> review;
};
using SharedReview = std::shared_ptr<const ReviewResult>;

// Reads the user's index and the patch, and finds what the patch does to each slot: with the data
// file, as artidx-patch apply --check does; without it, by the records alone.
// With the base named, every conflict's patch slot can be unpacked and taken.
SharedResult ReviewPatch(const std::filesystem::path& index, const std::filesystem::path& patch,
                         const std::filesystem::path& data, const CompareProgress& progress,
                         const PairFiles& base = {});

// The review with the conflicts settled: a conflict whose patch slot is taken shows it on the
// second side, one kept the pair's own.
SharedResult WithChoices(const ReviewResult& reviewed, const Picks& settled);

// The slot as the bytes window shows it in a review: the pair's bytes, and the patch's.
SharedResult ReviewBytes(const ReviewResult& reviewed, std::size_t slot);

// What the review says of a slot, for its tooltip and the bytes window: what the patch expects,
// what it leaves, what was found, and how it was settled.
// Nothing for a slot the patch does not carry.
std::string ReviewLines(const ReviewResult& reviewed, std::size_t slot, const Picks& settled);

// What a review's rows and tooltips say, with the conflicts settled so far.
std::shared_ptr<const SideNotes> ReviewNotesOf(SharedReview review, Picks settled);

// A patch's review as the document the user edits: each conflict settled by taking the patch's
// slot or keeping their own, and written as the pair the patch makes with those choices.
class ReviewedSide final : public SecondSide {
public:
    explicit ReviewedSide(SharedReview read);

    const SharedResult& Read() const override { return read_; }
    EditAim Aim(Command command, const std::vector<std::size_t>& selected,
                std::optional<std::size_t> current) const override;
    std::vector<std::string> Summary(std::vector<std::string> texts) const override;
    std::string Unsaved() const override;
    std::filesystem::path SuggestedPair() const override;
    std::optional<std::string> SaveRefusal() const override;
    SharedResult Bytes(std::size_t slot) const override;
    // The conflicts not settled yet.
    std::size_t OpenConflicts() const;

private:
    Pick PickOf(Command command) const override;
    void Refresh() override;
    std::string Write(const NewPair& pair) const override;

    SharedReview review_;
    SharedResult read_;
};

}  // namespace artidx
