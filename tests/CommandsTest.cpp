// The window's one table of commands: sound in itself, and what the README, the man page and the
// Windows README say of its keys.
#include "behaviour/Commands.h"
#include "Fixtures.h"
#include "behaviour/Words.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace artidx::test {
namespace {

TEST(CommandsTest, TheTableHoldsEveryCommandOnceInTheOrderOfItsNames)
{
    // The Windows window numbers its commands by their names.
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), static_cast<std::size_t>(Command::About) + 1);
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(commands[i].command), i);
    EXPECT_EQ(InfoOf(Command::Swap).label, std::string("S&wap Sides"));
}

TEST(CommandsTest, NoKeyRunsTwoCommandsAndEveryMenuEntryHasAKeyOrALabel)
{
    std::set<std::pair<int, int>> seen;
    for (const CommandInfo& info : Commands()) {
        EXPECT_TRUE(info.menus == NoMenu || std::string(info.label).find('&') != std::string::npos)
            << "a menu entry without a menu letter: " << info.label;
        const bool barred = std::any_of(MenuBar().begin(), MenuBar().end(), [&info](const BarMenu& menu) {
            return std::find(menu.entries.begin(), menu.entries.end(), info.command) != menu.entries.end();
        });
        EXPECT_TRUE(info.menus != NoMenu || !info.keys.empty() || barred) << "a command nobody can give";
        for (const Key& key : info.keys) {
            EXPECT_TRUE(seen.insert({key.modifiers, static_cast<int>(key.code)}).second) << KeyText(key);
            EXPECT_EQ(CommandOfKey(key), info.command) << KeyText(key);
        }
    }
    EXPECT_EQ(CommandOfKey({Ctrl, KeyCode::X}), std::nullopt);
}

TEST(CommandsTest, KeysAreSaidAsMenusSayThem)
{
    const std::vector<std::pair<Key, std::string>> cases = {
        {{Ctrl | Shift, KeyCode::D}, "Ctrl+Shift+D"},
        {{Alt, KeyCode::Down}, "Alt+Down"},
        {{Shift, KeyCode::F7}, "Shift+F7"},
        {{NoModifier, KeyCode::Escape}, "Esc"},
        {{Ctrl, KeyCode::G}, "Ctrl+G"},
        {{Shift, KeyCode::F10}, "Shift+F10"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(KeyText(key), text);
}

#ifndef _WIN32

// The German catalogue's words of one context, read as the translations' build reads them.
std::map<std::string, std::string> Catalogue(const std::string& context)
{
    const std::string text = ReadFile(ARTIDX_SOURCE_DIR "/translations/artidx-compare_de.ts");
    const auto begin = text.find("<name>" + context + "</name>");
    const std::string part = text.substr(begin, text.find("</context>", begin) - begin);
    std::map<std::string, std::string> words;
    const std::regex message(R"(<source>([^<]*)</source>\s*<translation>([^<]*)</translation>)");
    for (std::sregex_iterator it(part.begin(), part.end(), message), end; it != end; ++it) {
        const auto unescaped = [](const std::string& s) {
            return std::regex_replace(std::regex_replace(s, std::regex("&apos;"), "'"), std::regex("&amp;"), "&");
        };
        words[unescaped((*it)[1])] = unescaped((*it)[2]);
    }
    return words;
}

// A clash of menu letters once stood on Windows alone, in one language, until found by hand.
TEST(CommandsTest, EachMenuHasEachLetterOnceInEveryLanguage)
{
    const auto german = Catalogue("Commands");
    for (const bool translated : {false, true}) {
        for (const MenuPlace menu : {ListMenu, ReportMenu}) {
            std::set<char> letters;
            for (const CommandInfo& info : Commands()) {
                if ((info.menus & menu) == 0)
                    continue;
                const std::string label = translated ? german.at(info.label) : std::string(info.label);
                const auto mark = label.find('&');
                ASSERT_NE(mark, std::string::npos) << label;
                EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(label[mark + 1]))).second)
                    << "the letter of " << label << " is taken";
            }
        }
    }
}

// The menu bar's menus hold each command once, each letter once in a menu in both languages, and
// every command with a label stands in the bar or a context menu.
TEST(CommandsTest, TheMenuBarHoldsEveryCommandOnceWithALetterOfItsOwn)
{
    const auto german = Catalogue("Commands");
    std::set<Command> barred;
    for (const bool translated : {false, true}) {
        std::set<char> titles;
        for (const BarMenu& menu : MenuBar()) {
            const std::string title = translated ? german.at(menu.title) : std::string(menu.title);
            ASSERT_NE(title.find('&'), std::string::npos) << title;
            EXPECT_TRUE(titles.insert(static_cast<char>(std::tolower(title[title.find('&') + 1]))).second) << title;
            std::set<char> letters;
            for (const auto& command : menu.entries) {
                if (!command)
                    continue;
                if (!translated) {
                    EXPECT_TRUE(barred.insert(*command).second) << InfoOf(*command).label << " twice";
                }
                const std::string label =
                    translated ? german.at(InfoOf(*command).label) : std::string(InfoOf(*command).label);
                const auto mark = label.find('&');
                ASSERT_NE(mark, std::string::npos) << label;
                EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(label[mark + 1]))).second)
                    << "the letter of " << label << " is taken in " << title;
            }
        }
    }
    for (const CommandInfo& info : Commands())
        EXPECT_TRUE(info.label[0] == '\0' || barred.contains(info.command) || info.menus != NoMenu)
            << info.label << " stands in no menu";
    EXPECT_NE(KeysText().find("F5\tStart Compare\n"), std::string::npos) << KeysText();
}

// The keys a document names, entry by entry: "F7 or Alt+Down" is one entry of two keys.
using Entries = std::vector<std::vector<std::string>>;

std::vector<std::string> Split(const std::string& text, const std::string& between)
{
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const auto at = text.find(between, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return parts;
        from = at + between.size();
    }
}

Entries ReadmeKeys()
{
    std::istringstream readme(ReadFile(ARTIDX_SOURCE_DIR "/README.md"));
    Entries entries;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| Key | What it does |") {
            inTable = true;
        } else if (inTable && line.starts_with("| ") && !line.starts_with("|---")) {
            entries.push_back(Split(line.substr(2, line.find(" |", 2) - 2), " or "));
        } else if (inTable && !line.starts_with("|")) {
            break;
        }
    }
    return entries;
}

Entries WindowsReadmeKeys()
{
    const std::string text = ReadFile(ARTIDX_SOURCE_DIR "/win32/README.txt");
    std::istringstream section(text.substr(text.find("Keys in the window")));
    Entries entries;
    std::string line;
    std::getline(section, line);
    std::getline(section, line);
    std::getline(section, line);
    while (std::getline(section, line) && !line.empty()) {
        if (!line.starts_with(" "))
            entries.push_back(Split(line.substr(0, line.find("  ")), " or "));
    }
    return entries;
}

Entries ManPageKeys()
{
    const std::string text = ReadFile(ARTIDX_SOURCE_DIR "/data/artidx-compare.1.in");
    std::istringstream section(
        text.substr(text.find(".SH KEYS"), text.find(".SH ENVIRONMENT") - text.find(".SH KEYS")));
    Entries entries;
    for (std::string line; std::getline(section, line);) {
        if (line.starts_with(".B "))
            entries.push_back(Split(line.substr(3), "\\fR, \\fB"));
    }
    return entries;
}

// Keys the controls answer to by themselves, which no command of the window's carries.
const std::set<std::string> ControlsOwn = {"Enter", "Tab", "Menu key", "the Menu key"};

bool IsTableKey(const std::string& text)
{
    for (const CommandInfo& info : Commands()) {
        for (const Key& key : info.keys) {
            if (KeyText(key) == text)
                return true;
        }
    }
    return false;
}

TEST(CommandsTest, TheReadmeTheManPageAndTheWindowsReadmeNameTheTablesKeys)
{
    for (const auto& [document, entries] : {std::pair{"README.md", ReadmeKeys()},
                                            {"artidx-compare.1", ManPageKeys()},
                                            {"win32/README.txt", WindowsReadmeKeys()}}) {
        ASSERT_FALSE(entries.empty()) << document;
        for (const CommandInfo& info : Commands()) {
            if (info.keys.empty())
                continue;
            std::vector<std::string> keys;
            for (const Key& key : info.keys)
                keys.push_back(KeyText(key));
            const bool named = std::any_of(entries.begin(), entries.end(), [&keys](const auto& entry) {
                return entry.size() >= keys.size() && std::equal(keys.begin(), keys.end(), entry.begin());
            });
            EXPECT_TRUE(named) << document << " does not name " << keys.front() << " as the table has it";
        }
        for (const auto& entry : entries) {
            for (const std::string& key : entry)
                EXPECT_TRUE(ControlsOwn.contains(key) || IsTableKey(key))
                    << document << " names " << key << ", which no command has";
        }
    }
}

#endif

}  // namespace
}  // namespace artidx::test
