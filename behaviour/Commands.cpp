#include "Commands.h"

#include "Words.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace artidx {

namespace {

// Marks a label for Qt Linguist's lupdate, which reads it as QT_TRANSLATE_NOOP; faces translate
// it when they show it.
constexpr const char* TrMark(const char* /*context*/, const char* text) { return text; }

const std::vector<CommandInfo>& Table()
{
    static const std::vector<CommandInfo> table = {
        {Command::Copy, TrMark("Commands", "&Copy"), {{Ctrl, KeyCode::C}}, ReportMenu, false, true},
        {Command::SelectAll, TrMark("Commands", "Select &All"), {{Ctrl, KeyCode::A}}, ReportMenu, false, true, true},
        {Command::Stop, TrMark("Commands", "S&top Comparing"), {{NoModifier, KeyCode::Escape}}, BothMenus},
        {Command::CopyDetails, TrMark("Commands", "Cop&y Slot Details"), {}, BothMenus},
        {Command::DifferencesOnly, TrMark("Commands", "Show &Differences Only"), {{Ctrl, KeyCode::D}}, BothMenus, true},
        {Command::Swap, TrMark("Commands", "S&wap Sides"), {{Ctrl | Shift, KeyCode::X}}, BothMenus},
        {Command::DataFields, TrMark("Commands", "Compare Data &Files"), {{Ctrl | Shift, KeyCode::D}}, BothMenus, true},
        {Command::BaseFields,
         TrMark("Commands", "Compare With a &Base"),
         {{Ctrl | Shift, KeyCode::B}},
         BothMenus,
         true},
        {Command::SaveReport, TrMark("Commands", "&Save Report…"), {{Ctrl, KeyCode::S}}, BothMenus},
        {Command::SavePatch,
         TrMark("Commands", "Save as &Patch…"),
         {{Ctrl | Shift, KeyCode::S}},
         BothMenus,
         false,
         false,
         true},
        {Command::TakeAcross, TrMark("Commands", "Ta&ke Slot Across"), {{Alt, KeyCode::Right}}, BothMenus},
        {Command::TakeAllOfKind, TrMark("Commands", "Take All of This K&ind Across"), {}, BothMenus},
        {Command::TakeFirstsChanges, TrMark("Commands", "Take All of the First's Chan&ges"), {}, BothMenus},
        {Command::Undo, TrMark("Commands", "&Undo"), {{Ctrl, KeyCode::Z}}, BothMenus},
        {Command::Redo, TrMark("Commands", "&Redo"), {{Ctrl, KeyCode::Y}}, BothMenus},
        {Command::SaveSecondSide,
         TrMark("Commands", "Save Second Sid&e As…"),
         {{Ctrl | Alt, KeyCode::S}},
         BothMenus,
         false,
         false,
         true},
        {Command::OpenPatch, TrMark("Commands", "&Open Patch…"), {{Ctrl, KeyCode::O}}, BothMenus},
        {Command::TakePatchSlot, TrMark("Commands", "Take the Patch's S&lot"), {{NoModifier, KeyCode::F8}}, BothMenus},
        {Command::KeepOwnSlot, TrMark("Commands", "Keep Your Ow&n Slot"), {{Shift, KeyCode::F8}}, BothMenus},
        {Command::ApplyReviewed, TrMark("Commands", "Apply the Patc&h…"), {{Ctrl | Shift, KeyCode::A}}, BothMenus},
        {Command::Compare, TrMark("Commands", "Start &Compare"), {{NoModifier, KeyCode::F5}}},
        {Command::Next, TrMark("Commands", "&Next Difference"), {{NoModifier, KeyCode::F7}, {Alt, KeyCode::Down}}},
        {Command::Previous, TrMark("Commands", "&Previous Difference"), {{Shift, KeyCode::F7}, {Alt, KeyCode::Up}}},
        {Command::GoTo, TrMark("Commands", "&Go to Slot…"), {{Ctrl, KeyCode::G}}},
        {Command::Browse, "", {{NoModifier, KeyCode::F4}}, NoMenu, false, true},
        {Command::ContextMenu, "", {{Shift, KeyCode::F10}}, NoMenu, false, true},
        {Command::Close, TrMark("Commands", "C&lose"), {{Ctrl, KeyCode::Q}}},
        {Command::KeysHelp, TrMark("Commands", "&Keys"), {{NoModifier, KeyCode::F1}}},
        {Command::About, TrMark("Commands", "&About artidx-compare"), {}},
    };
    return table;
}

const std::vector<BarMenu>& Bar()
{
    static const std::vector<BarMenu> bar = {
        {TrMark("Commands", "&File"),
         {Command::Compare, Command::Stop, Command::OpenPatch, std::nullopt, Command::SaveReport, Command::SavePatch,
          Command::SaveSecondSide, Command::ApplyReviewed, std::nullopt, Command::Close}},
        {TrMark("Commands", "&Edit"),
         {Command::Undo, Command::Redo, std::nullopt, Command::TakeAcross, Command::TakeAllOfKind,
          Command::TakeFirstsChanges, Command::TakePatchSlot, Command::KeepOwnSlot, std::nullopt, Command::CopyDetails,
          Command::Swap}},
        {TrMark("Commands", "&View"),
         {Command::DifferencesOnly, Command::DataFields, Command::BaseFields, std::nullopt, Command::GoTo,
          Command::Next, Command::Previous}},
        {TrMark("Commands", "&Help"), {Command::KeysHelp, Command::About}},
    };
    return bar;
}

}  // namespace

std::span<const CommandInfo> Commands() { return Table(); }

std::span<const BarMenu> MenuBar() { return Bar(); }

std::vector<MenuEntry> EntriesOf(const BarMenu& menu, const std::function<CommandState(Command)>& state)
{
    std::vector<MenuEntry> entries;
    bool lineDue = false;
    for (const auto& command : menu.entries) {
        if (!command) {
            lineDue = !entries.empty();
            continue;
        }
        const CommandState now = state(*command);
        if (!now.shown)
            continue;
        if (std::exchange(lineDue, false))
            entries.push_back({std::nullopt, {}});
        entries.push_back({command, now});
    }
    return entries;
}

const CommandInfo& InfoOf(Command command)
{
    const auto& table = Table();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [command](const CommandInfo& info) { return info.command == command; });
    if (found == table.end())
        throw std::logic_error("a command missing from the table");
    return *found;
}

std::optional<Command> CommandOfKey(const Key& key)
{
    for (const CommandInfo& info : Table()) {
        if (std::find(info.keys.begin(), info.keys.end(), key) != info.keys.end())
            return info.command;
    }
    return std::nullopt;
}

std::string KeyOf(Command command) { return KeyText(InfoOf(command).keys.front()); }

std::string KeysText()
{
    std::string text;
    for (const CommandInfo& info : Table()) {
        if (info.keys.empty() || info.label[0] == '\0')
            continue;
        std::string keys;
        for (const Key& key : info.keys) {
            if (!keys.empty())
                keys += ", ";
            keys += KeyText(key);
        }
        // The label as a sentence: no menu letter, no dots for a dialog.
        std::string label = Tr("Commands", info.label);
        std::erase(label, '&');
        if (label.ends_with("…"))
            label.erase(label.size() - std::string_view("…").size());
        text += keys;
        text += '\t';
        text += label;
        text += '\n';
    }
    return text;
}

std::string KeyText(const Key& key)
{
    std::string text;
    if ((key.modifiers & Ctrl) != 0)
        text += Tr("Keys", "Ctrl") + "+";
    if ((key.modifiers & Alt) != 0)
        text += Tr("Keys", "Alt") + "+";
    if ((key.modifiers & Shift) != 0)
        text += Tr("Keys", "Shift") + "+";
    switch (key.code) {
    case KeyCode::F1: return text + "F1";
    case KeyCode::F4: return text + "F4";
    case KeyCode::F5: return text + "F5";
    case KeyCode::F7: return text + "F7";
    case KeyCode::F8: return text + "F8";
    case KeyCode::F10: return text + "F10";
    case KeyCode::Up: return text + Tr("Keys", "Up");
    case KeyCode::Down: return text + Tr("Keys", "Down");
    case KeyCode::Right: return text + Tr("Keys", "Right");
    case KeyCode::Escape: return text + Tr("Keys", "Esc");
    default: return text + static_cast<char>(key.code);
    }
}

}  // namespace artidx
