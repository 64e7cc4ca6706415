/*
 * Reduces a locale to its lowercase language part and looks that up in a fixed table of English
 * names.
 */
#include "app/system_language.h"

#include <cctype>

namespace lb {

std::string language_name(std::string_view locale) {
    std::string code;
    // Without a separator the whole text is kept; "pt_BR.UTF-8" is cut at the underscore to "pt".
    for (char c : locale.substr(0, locale.find_first_of("-_.@")))
        code += char(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* code;
        const char* name;
    };
    static constexpr Entry kNames[] = {
        {"ko", "Korean"},     {"en", "English"},   {"ja", "Japanese"}, {"zh", "Chinese"},    {"fr", "French"},
        {"de", "German"},     {"es", "Spanish"},   {"it", "Italian"},  {"pt", "Portuguese"}, {"ru", "Russian"},
        {"nl", "Dutch"},      {"sv", "Swedish"},   {"da", "Danish"},   {"no", "Norwegian"},  {"nb", "Norwegian"},
        {"fi", "Finnish"},    {"pl", "Polish"},    {"cs", "Czech"},    {"hu", "Hungarian"},  {"el", "Greek"},
        {"tr", "Turkish"},    {"ar", "Arabic"},    {"he", "Hebrew"},   {"th", "Thai"},       {"vi", "Vietnamese"},
        {"id", "Indonesian"}, {"uk", "Ukrainian"}, {"ro", "Romanian"},
    };
    // The whole code must match, so "fil" is not taken for "fi"; an empty locale matches no entry
    // either.
    for (auto& e : kNames)
        if (code == e.code) return e.name;
    return "Unknown";
}

}  // namespace lb
