#pragma once
// The path fields: their text as UTF-8, and the file dialog that fills one.
#include <windows.h>

#include <string>

std::wstring WindowText(HWND window);
std::string FieldText(HWND field);
// Opens a file dialog in the folder of the path the field names, and puts the chosen file in it.
void BrowseInto(HWND owner, HWND field, const std::string& home, bool data);
