#pragma once
// The system's file dialogs, in their Vista form: long paths, no "Open as read-only" box, and a
// chosen name checked before the dialog closes.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A type the dialog offers: its label and its pattern ("Text (*.txt)", "*.txt").
using FileType = std::pair<std::wstring, std::wstring>;

struct SaveQuestion {
    std::wstring title;
    std::vector<FileType> types;
    unsigned type = 1;  // the type shown first, counted from 1; afterwards the one chosen
    // Where given, the dialog adds the chosen type's ending to a name that has none it knows.
    std::wstring extension;
    bool askToReplace = true;  // the dialog itself asks before it replaces a file
    // The name offered, in the folder the dialog starts in; empty for the dialog's own choice.
    std::filesystem::path suggested;
    // Looks at the chosen file and type before the dialog closes; false keeps the dialog open for
    // another name. Given the dialog's window, to own any question it asks.
    std::function<bool(HWND dialog, const std::filesystem::path& file, unsigned type)> accept;
    // The file as the user named it, once the dialog has closed with one.
    std::optional<std::filesystem::path> chosen;
};

// The file to save to, or nothing when the user cancelled.
std::optional<std::filesystem::path> AskSaveFile(HWND owner, SaveQuestion& question);

// An existing file to open, starting in the folder given (if it is one).
std::optional<std::filesystem::path> AskOpenFile(HWND owner, const std::wstring& title,
                                                 const std::vector<FileType>& types,
                                                 const std::filesystem::path& folder);
