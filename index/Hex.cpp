#include "Hex.h"

namespace artidx {

std::string Hex(std::uint64_t value, int width)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), UpperHexDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string ByteHex(std::span<const unsigned char> bytes, std::string_view between)
{
    std::string text;
    text.reserve(bytes.size() * (2 + between.size()));
    for (const unsigned char byte : bytes) {
        if (!text.empty())
            text += between;
        text += LowerHexDigits[byte >> 4];
        text += LowerHexDigits[byte & 0xF];
    }
    return text;
}

}  // namespace artidx
