/*
 * Installs the translator for the user's language and shapes texts for Windows calls; languages
 * other than German get none.
 */
#include "Language.h"
#include "GermanWords.h"
#include "WideText.h"
#include "behaviour/Words.h"

#include <map>
#include <memory>

void UseLanguage(LANGID language)
{
    if (PRIMARYLANGID(language) != LANG_GERMAN) {
        artidx::SetTranslator(nullptr);
        return;
    }
    // The translator shares ownership of the map, which thus outlives this call. Its keys only
    // view the table's strings, and of duplicate keys the first stays.
    auto words = std::make_shared<std::map<std::pair<std::string_view, std::string_view>, const char*>>();
    for (const CatalogueEntry& entry : GermanWords)
        words->emplace(std::pair(entry.context, entry.source), entry.translation);
    artidx::SetTranslator([words](const char* context, const char* text) {
        const auto found = words->find({context, text});
        return std::string(found != words->end() ? found->second : text);
    });
}

std::wstring WideTr(const char* context, const char* text) { return Wide(artidx::Tr(context, text)); }

std::wstring FileFilter(const std::vector<std::pair<std::wstring, std::wstring>>& types)
{
    std::wstring filter;
    for (const auto& [name, pattern] : types) {
        filter += name;
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    }
    // The one more null is the string's own terminator, so it is there through c_str() but not
    // counted in size().
    return filter;
}
