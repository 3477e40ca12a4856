#include "Describe.h"

#include "Hex.h"
#include "Lines.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace artidx {

namespace {

// The prefix has to be lowercase already, as the text alone is lowered. The cast is needed because
// tolower is undefined for most negative values, which a plain char can hold.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == std::tolower(static_cast<unsigned char>(t));
           });
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12z" fails the check on end. It takes no "0x" itself, so that is cut off here and sets base 16
// whatever the caller asked for.
std::optional<std::size_t> Number(std::string_view text, int base)
{
    if (StartsWithNoCase(text, "0x")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string SlotName(std::size_t slot)
{
    return std::string(IsLandSlot(slot) ? "Land " : "Art ") + std::string(HexText(ItemNumber(slot)));
}

std::optional<std::size_t> ParseSlot(std::string_view text)
{
    text = Trimmed(text);
    // A number after a group name counts from the group's base: "art 0x3001" gives 0x4000 + 0x3001
    // = 0x7001. Art has 32767 - 16384 = 16383 numbers, so 0x3FFE is its last and 0x3FFF is
    // refused.
    for (const auto& [group, base, count] : {std::tuple{std::string_view("land"), std::size_t{0}, ArtBase},
                                             std::tuple{std::string_view("art"), ArtBase, SlotCount - ArtBase}}) {
        if (!StartsWithNoCase(text, group))
            continue;
        std::string_view rest = text.substr(group.size());
        if (!rest.empty() && rest.front() == ':')
            rest.remove_prefix(1);
        const auto number = Number(Trimmed(rest), 16);
        if (!number || *number >= count)
            return std::nullopt;
        return base + *number;
    }
    // With no group name the number is the slot itself, in decimal unless it starts with "0x".
    const auto slot = Number(text, 10);
    return slot && *slot < SlotCount ? slot : std::nullopt;
}

std::string Escaped(std::string_view text)
{
    std::string shown;
    const auto escape = [&shown](unsigned char byte) {
        shown += "\\x";
        shown += ByteHex(std::span(&byte, 1));
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // The length of a well-formed UTF-8 sequence starting here, 0 where there is none.
        std::size_t length = byte < 0x80                    ? 1
                             : byte >= 0xC2 && byte <= 0xDF ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 0;
        // A missing or wrong continuation byte sets length to 0, which also ends this loop; after
        // it, text[at + 1] is in range wherever length is 2 or more.
        for (std::size_t i = 1; i < length; ++i)
            if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                length = 0;
        if (length == 3 || length == 4) {
            const auto second = static_cast<unsigned char>(text[at + 1]);
            // Overlong forms, surrogates and code points past U+10FFFF.
            if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0) || (byte == 0xF0 && second < 0x90)
                || (byte == 0xF4 && second >= 0x90))
                length = 0;
        }
        // In UTF-8 the C1 controls, U+0080 to U+009F, are the pairs C2 80 to C2 9F, so the second
        // byte decides and both are escaped.
        const bool control = byte < 0x20 || byte == 0x7F
                             || (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
        if (length == 0 || control) {
            escape(byte);
            if (control && length == 2)
                escape(static_cast<unsigned char>(text[at + 1]));
            // Malformed input moves on by one byte, so what follows is judged afresh: E2 41
            // becomes \xe2 and then a plain A.
            at += std::max<std::size_t>(length, 1);
            continue;
        }
        // Doubled so that a backslash in the text cannot be taken for the start of an escape
        // written here.
        if (byte == '\\')
            shown += '\\';
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

std::string Amount(std::uint64_t bytes)
{
    constexpr std::uint64_t KiB = 1024;
    constexpr std::uint64_t MiB = KiB * 1024;
    constexpr std::uint64_t GiB = MiB * 1024;
    // To the nearest unit shown; a size that rounds up to the next unit is said in it.
    if (bytes >= GiB - MiB / 2) {
        // Tenths of a GiB, rounded, from whole MiB: 1536 MiB gives (15360 + 512) / 1024 = 15, said
        // as "1.5 GiB".
        const std::uint64_t tenths = (bytes / MiB * 10 + 512) / 1024;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GiB";
    }
    // Starts half a KiB early, as 1048064 bytes would otherwise round to "1024 KiB"; here they are
    // "1 MiB".
    if (bytes >= MiB - KiB / 2)
        return std::to_string((bytes + MiB / 2) / MiB) + " MiB";
    if (bytes >= KiB)
        return std::to_string((bytes + KiB / 2) / KiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string DataProgressText(const DataPartial& partial)
{
    return Amount(partial.bytesDone) + " of " + Amount(partial.bytesTotal) + " (" + std::to_string(partial.Percent())
           + "%)";
}

std::string PartialReportLine(const DataPartial& partial)
{
    std::string line = std::string("Partial report: ")
                       + (partial.stopped ? "Data compare stopped at " : "Data compare at ")
                       + std::to_string(partial.Percent()) + "%; ";
    // nextSlot is the first slot not yet compared for content, so at SlotCount there is none left
    // to name.
    if (partial.nextSlot < SlotCount)
        line += "no slot from " + SlotName(partial.nextSlot) + " on was compared for content.";
    else
        line += "every slot was compared.";
    return line;
}

}  // namespace artidx
