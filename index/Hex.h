#pragma once

// Numbers and bytes in hexadecimal, one set of digits for every text that shows them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace artidx {

inline constexpr std::string_view UpperHexDigits = "0123456789ABCDEF";
inline constexpr std::string_view LowerHexDigits = "0123456789abcdef";

// The value in uppercase digits, without "0x", at least width of them: "1A0", "0000001A".
std::string Hex(std::uint64_t value, int width = 0);

// "0f 97 c0 84" with a space between: bytes as lowercase hex, two digits each.
std::string ByteHex(std::span<const unsigned char> bytes, std::string_view between = {});

}  // namespace artidx
