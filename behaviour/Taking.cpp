#include "Taking.h"

#include "Words.h"
#include "index/Utf8Paths.h"
#include "patch/Apply.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace artidx {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A taken slot says so on the second side, in its row and its tooltip.
class TakenNotes final : public SideNotes {
public:
    explicit TakenNotes(Picks taken)
        : taken_(std::move(taken))
    {
    }
    std::string RowMark(std::size_t slot) const override { return taken_.contains(slot) ? " \u2190" : ""; }
    std::string Lines(std::size_t slot) const override
    {
        return taken_.contains(slot)
                   ? Tr("CompareView", "Taken across from the first file; the second file on disk keeps its own")
                   : std::string();
    }

private:
    Picks taken_;
};

PatchSource SourceOf(const CompareResult& result, const std::vector<std::uint32_t>* only = nullptr)
{
    return {result.path1,        result.path2,        result.data1,       result.data2,
            result.table1.get(), result.table2.get(), &result.comparison, only};
}

}  // namespace

TakenSide::TakenSide(SharedResult read)
    : SecondSide(read)
    , read_(std::move(read))
{
    notes_ = std::make_shared<TakenNotes>(Picks{});
}

EditAim TakenSide::Aim(Command command, const std::vector<std::size_t>& selected,
                       std::optional<std::size_t> current) const
{
    if (command == Command::TakePatchSlot || command == Command::KeepOwnSlot)
        return {{}, Filled(Tr("Session", "Open a patch (%1) to settle its conflicts"), {KeyOf(Command::OpenPatch)})};
    if (command != Command::TakeAcross && command != Command::TakeAllOfKind)
        return {};
    const Comparison& comparison = read_->comparison;
    if (comparison.dataCompared && comparison.partial)
        return {{},
                Filled(Tr("Session", "The data compare was stopped part way: compare again (%1) to the end to take "
                                     "slots across"),
                       {KeyOf(Command::Compare)})};
    if (!comparison.dataCompared || comparison.partial)
        return {{},
                Filled(Tr("Session", "Name the data files (%1) and compare them to the end to take slots across: a "
                                     "record alone would point into the other data file"),
                       {KeyOf(Command::DataFields)})};
    if (command == Command::TakeAcross) {
        if (!current)
            return {{}, Tr("Session", "Select the slot to take across")};
        // Of several rows selected, those that differ.
        std::vector<std::size_t> slots = selected.empty() ? std::vector<std::size_t>{*current} : selected;
        if (slots.size() > 1)
            std::erase_if(slots, [&comparison](std::size_t slot) { return !comparison.KindAt(slot); });
        return {slots, {}};
    }
    const auto kind = current ? comparison.KindAt(*current) : std::nullopt;
    if (!kind)
        return {{}, Tr("Session", "Select a differing slot to take all of its kind across")};
    std::vector<std::size_t> slots;
    for (const SlotDifference& difference : comparison.differences) {
        if (difference.kind == *kind && history_.At(difference.slot) == Pick::AsRead)
            slots.push_back(difference.slot);
    }
    return {slots, {}};
}

std::vector<std::string> TakenSide::Summary(std::vector<std::string> texts) const
{
    const std::size_t taken = history_.Current().size();
    if (taken == 0)
        return texts;
    const std::string count = std::to_string(taken);
    const std::string edited =
        Filled(taken == 1 ? Tr("Session", "%1 slot taken across") : Tr("Session", "%1 slots taken across"), {count});
    for (std::string& text : texts)
        text += "; " + edited;
    texts.push_back(Filled(Tr("Session", "%1 taken"), {count}));
    return texts;
}

std::string TakenSide::Unsaved() const
{
    const std::size_t edits = history_.EditsSinceSave();
    return Filled(edits == 1 ? Tr("Session", "%1 slot taken across is not saved.")
                             : Tr("Session", "%1 slots taken across are not saved."),
                  {std::to_string(edits)});
}

std::filesystem::path TakenSide::SuggestedPair() const
{
    return read_->path2.parent_path() / PathFromUtf8(NameOfPair(read_->path2) + "-merged-artidx.mul");
}

std::optional<std::string> TakenSide::SaveRefusal() const
{
    if (InOrder().empty())
        return Tr("Session", "No slot has been taken across yet");
    return std::nullopt;
}

std::vector<std::uint32_t> TakenSide::InOrder() const
{
    std::vector<std::uint32_t> slots;
    for (const auto& [slot, pick] : history_.Current())
        if (pick == Pick::Taken)
            slots.push_back(static_cast<std::uint32_t>(slot));
    return slots;
}

std::set<std::size_t> TakenSide::Taken() const
{
    std::set<std::size_t> taken;
    for (const auto& [slot, pick] : history_.Current())
        if (pick == Pick::Taken)
            taken.insert(slot);
    return taken;
}

std::size_t TakenSide::SavePatch(const std::filesystem::path& file, const std::string& tool)
{
    const CompareResult& result = *read_;
    if (InOrder().empty())
        return CreatePatch(SourceOf(result), file, false, tool);
    const std::size_t slots = CreateTakenPatch(SourceOf(result), InOrder(), file, tool);
    history_.MarkSaved();
    return slots;
}

Pick TakenSide::PickOf(Command command) const
{
    return command == Command::TakeAcross || command == Command::TakeAllOfKind ? Pick::Taken : Pick::AsRead;
}

void TakenSide::Refresh()
{
    const std::set<std::size_t> taken = Taken();
    shown_ = taken.empty() ? read_ : WithSlotsTaken(*read_, taken);
    notes_ = std::make_shared<TakenNotes>(history_.Current());
}

std::string TakenSide::Write(const NewPair& pair) const
{
    artidx::TakeAcross(SourceOf(*read_), InOrder(), pair.index, pair.data, pair.replace);
    return Filled(Tr("Session", "Second side saved as %1 and %2"), {Utf8Text(pair.index), Utf8Text(pair.data)});
}

SharedResult WithSlotsTaken(const CompareResult& base, const std::set<std::size_t>& taken)
{
    auto edited = std::make_shared<CompareResult>(base);
    auto table = std::make_shared<IndexTable>(*base.table2);
    for (const std::size_t slot : taken)
        (*table)[slot] = (*base.table1)[slot];
    edited->table2 = std::move(table);
    Comparison& comparison = edited->comparison;
    std::erase_if(comparison.differences,
                  [&taken](const SlotDifference& difference) { return taken.contains(difference.slot); });
    std::erase_if(comparison.content,
                  [&taken](const ContentDifference& content) { return taken.contains(content.slot); });
    return edited;
}

std::filesystem::path DataFileBeside(const std::filesystem::path& index)
{
    std::string name = Utf8Text(index.filename());
    if (const auto at = Lower(name).rfind("idx"); at != std::string::npos && at > 0)
        name.erase(at, 3);
    else
        name = Utf8Text(index.stem()) + "-data" + Utf8Text(index.extension());
    return index.parent_path() / PathFromUtf8(name);
}

std::string NameOfPair(const std::filesystem::path& index)
{
    std::string name = Utf8Text(index.stem());
    if (const std::string lower = Lower(name); lower.ends_with("artidx"))
        name.erase(name.size() - 6);
    while (!name.empty() && (name.back() == '-' || name.back() == '_' || name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (name.empty())
        name = Utf8Text(index.parent_path().filename());
    return name.empty() ? std::string("second") : name;
}

}  // namespace artidx
