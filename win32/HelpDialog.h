#pragma once
// The help of the window program, for /? and wrong usage: a dialog laid out for reading, its
// lines as written, in a fixed font, as wide as its longest line within the screen.
#include <windows.h>

#include <string>

void ShowHelp(HINSTANCE instance, const std::string& text);
