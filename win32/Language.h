#pragma once
// The window's own words in the user's language: Qt Linguist's catalogues, compiled into tables.
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CatalogueEntry {
    const char* context;
    const char* source;
    const char* translation;
};

// The language's catalogue where there is one, else English; wWinMain passes the user's.
void UseLanguage(LANGID language);

// Tr() for Windows: the text in the language in use, as UTF-16.
std::wstring WideTr(const char* context, const char* text);

// A file dialog's filter: each type's name and its pattern, all ending in a null, and one more.
std::wstring FileFilter(const std::vector<std::pair<std::wstring, std::wstring>>& types);
