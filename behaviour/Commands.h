#pragma once
// Every command of the main window, once for every face: its label, its keys, the menus it
// shows in and what carries it out. Each face makes its actions, keys and menus from this table
// in one loop, and asks the session for each command's state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace artidx {

enum class Command : std::uint8_t {
    Copy,
    SelectAll,
    Stop,
    CopyDetails,
    DifferencesOnly,
    Swap,
    DataFields,
    BaseFields,
    SaveReport,
    SavePatch,
    TakeAcross,
    TakeAllOfKind,
    TakeFirstsChanges,
    Undo,
    Redo,
    SaveSecondSide,
    OpenPatch,
    TakePatchSlot,
    KeepOwnSlot,
    ApplyReviewed,
    Compare,
    Next,
    Previous,
    GoTo,
    Browse,
    ContextMenu,
    Close,
    KeysHelp,
    About,
};

// A key as the user presses it, in no toolkit's terms: a letter is its uppercase character.
enum class KeyCode : std::uint16_t {
    A = 'A',
    B = 'B',
    C = 'C',
    D = 'D',
    G = 'G',
    O = 'O',
    Q = 'Q',
    S = 'S',
    X = 'X',
    Y = 'Y',
    Z = 'Z',
    F1 = 0x0FF,
    F4 = 0x100,
    F5,
    F7,
    F8,
    F10,
    Up,
    Down,
    Right,
    Escape,
};

enum Modifier : std::uint8_t { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

struct Key {
    std::uint8_t modifiers = NoModifier;
    KeyCode code = KeyCode::A;
    friend bool operator==(const Key&, const Key&) = default;
};

// The menus a command shows in.
enum MenuPlace : std::uint8_t { NoMenu = 0, ListMenu = 1, ReportMenu = 2, BothMenus = ListMenu | ReportMenu };

struct CommandInfo {
    Command command;
    // Marked for translation in the context "Commands", with & before the menu letter; empty for
    // a command that shows in no menu.
    const char* label;
    std::vector<Key> keys;
    std::uint8_t menus = NoMenu;
    bool checkable = false;
    // The face carries it out (a dialog, the focused control), not the session; a face whose
    // controls take these keys themselves leaves the keys to them.
    bool faceOwn = false;
    // A line in the menu after it.
    bool separatorAfter = false;
};

// In menu order.
std::span<const CommandInfo> Commands();

// A menu of the window's menu bar: its title, marked for translation in the context "Commands"
// with & before its letter, and its commands in order, a line where there is none.
struct BarMenu {
    const char* title;
    std::vector<std::optional<Command>> entries;
};
// File, Edit, View and Help, in order.
std::span<const BarMenu> MenuBar();
const CommandInfo& InfoOf(Command command);
// The command a key runs, if any.
std::optional<Command> CommandOfKey(const Key& key);

// "Ctrl+Shift+D", in the language in use.
std::string KeyText(const Key& key);
// The command's first key as KeyText says it, for a message that names it.
std::string KeyOf(Command command);
// Every key of the table with what it does, a line each, in the language in use.
std::string KeysText();

struct CommandState {
    bool shown = true;  // a command not shown takes no key and no place in a menu
    bool enabled = true;
    bool checked = false;
};

// An entry of a bar menu as a face draws it now: a line, or a command shown with its state.
struct MenuEntry {
    std::optional<Command> command;  // none for a line
    CommandState state;
};
// The entries to draw of the menu, with the commands' states now: those shown, and a line only
// between two of them.
std::vector<MenuEntry> EntriesOf(const BarMenu& menu, const std::function<CommandState(Command)>& state);

}  // namespace artidx
