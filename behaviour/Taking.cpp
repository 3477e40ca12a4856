#include "Taking.h"

#include "index/Utf8Paths.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace artidx {

bool TakenSlots::Take(const std::vector<std::size_t>& slots)
{
    std::vector<std::size_t> step;
    for (const std::size_t slot : slots) {
        if (slots_.insert(slot).second)
            step.push_back(slot);
    }
    if (step.empty())
        return false;
    done_.push_back(std::move(step));
    undone_.clear();
    return true;
}

bool TakenSlots::Undo()
{
    if (done_.empty())
        return false;
    for (const std::size_t slot : done_.back())
        slots_.erase(slot);
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return true;
}

bool TakenSlots::Redo()
{
    if (undone_.empty())
        return false;
    slots_.insert(undone_.back().begin(), undone_.back().end());
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return true;
}

void TakenSlots::Clear()
{
    done_.clear();
    undone_.clear();
    slots_.clear();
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
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (const auto at = lower.rfind("idx"); at != std::string::npos && at > 0)
        name.erase(at, 3);
    else
        name = Utf8Text(index.stem()) + "-data" + Utf8Text(index.extension());
    return index.parent_path() / PathFromUtf8(name);
}

}  // namespace artidx
