/*
 * Looks up the window's texts through one translator held for the whole program, and fills in
 * their numbered places. No lock guards the translator, so it must be set before other threads ask
 * for texts.
 */
#include "Words.h"

#include <utility>
#include <vector>

namespace artidx {

namespace {

Translator& Installed()
{
    static Translator translator;
    return translator;
}

}  // namespace

void SetTranslator(Translator translator) { Installed() = std::move(translator); }

std::string Tr(const char* context, const char* text)
{
    const Translator& translator = Installed();
    return translator ? translator(context, text) : std::string(text);
}

std::string Filled(std::string_view text, std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> args(arguments);
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character below '0' wraps to a huge number and fails the range check; a '%' at the
        // very end gives 0 and stands as it is.
        const std::size_t number = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '0') : 0;
        if (text[i] == '%' && number >= 1 && number <= args.size() && number <= 9) {
            // Text put in is not scanned again, so a path that holds "%1" stays whole.
            filled += args[number - 1];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace artidx
