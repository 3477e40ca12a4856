#pragma once
// Windows speaks UTF-16; the core and the behaviour layer speak UTF-8.
#include <string>
#include <string_view>

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
