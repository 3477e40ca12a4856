#pragma once

// The second side as the user edits it, one document a compare: what to show, the edits made in
// one history, why a command is refused, what its rows and tooltips add, and how it is written.
// A document takes inputs and returns values; it never calls the session or a face.
#include "Commands.h"
#include "CompareView.h"
#include "History.h"
#include "index/Result.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace artidx {

// Which slots a command would edit, or why it edits none.
struct EditAim {
    EditAim() = default;
    EditAim(std::vector<std::size_t> edited, std::string why)
        : aimed(std::move(edited))
        , refusal(std::move(why))
    {
    }

    std::vector<std::size_t> aimed;
    std::string refusal;
    // A question the user answers yes to before the edit is made, where it would undo their own work.
    std::string question;
};

// Where a new pair goes: its index, its data file beside it, and whether the user agreed to
// replace an index of that name.
struct NewPair {
    std::filesystem::path index;
    std::filesystem::path data;
    bool replace = false;
};

class SecondSide {
public:
    virtual ~SecondSide() = default;

    // The compare as read, and as the edits leave the second side.
    virtual const SharedResult& Read() const = 0;
    const SharedResult& Shown() const { return shown_; }
    // What the second side's rows and tooltips say of the edits; a value of its own, kept by views.
    const std::shared_ptr<const SideNotes>& Notes() const { return notes_; }

    // The slots the command edits among those selected, current being the selected slot's.
    virtual EditAim Aim(Command command, const std::vector<std::size_t>& selected,
                        std::optional<std::size_t> current) const = 0;
    // Carries out the command's edit on the slots Aim gave, as one step; false when none changed.
    bool Edit(Command command, const std::vector<std::size_t>& slots);
    bool Undo();
    bool Redo();
    const EditHistory& History() const { return history_; }
    // The slots edited as the history stands.
    std::set<std::size_t> Edited() const;

    // The summary texts with what the edits add; longest first.
    virtual std::vector<std::string> Summary(std::vector<std::string> texts) const = 0;
    // The question's first sentence for edits not saved: "2 slots taken across are not saved."
    virtual std::string Unsaved() const = 0;
    // The name a new pair is offered under, beside the second file.
    virtual std::filesystem::path SuggestedPair() const = 0;
    // Why the side cannot be written now; nothing when it can.
    virtual std::optional<std::string> SaveRefusal() const = 0;
    // Writes the side as edited as a new pair, whole or not at all, and marks the history saved;
    // returns what to say of it.
    std::string Save(const NewPair& pair);
    // The slot's bytes for the bytes window: the result to read them from, and what to say of them.
    virtual SharedResult Bytes(std::size_t slot) const = 0;

protected:
    explicit SecondSide(SharedResult shown)
        : shown_(std::move(shown))
    {
    }
    // The pick a command gives; AsRead for a command that edits nothing here.
    virtual Pick PickOf(Command command) const = 0;
    // The compare and notes as the history now stands.
    virtual void Refresh() = 0;
    virtual std::string Write(const NewPair& pair) const = 0;

    EditHistory history_;
    SharedResult shown_;
    std::shared_ptr<const SideNotes> notes_;
};

}  // namespace artidx
