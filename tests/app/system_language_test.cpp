// The desktop's locale to the language name the game's first-run detection compares.
#include <gtest/gtest.h>

#include "app/system_language.h"

namespace lb {
namespace {

TEST(SystemLanguage, NamesLocalesByTheirLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"ko", "Korean"},     {"ko_KR.UTF-8", "Korean"}, {"KO-kr", "Korean"}, {"en", "English"},
        {"en-US", "English"}, {"en_GB@euro", "English"}, {"ja", "Japanese"},  {"C", "Unknown"},
        {"POSIX", "Unknown"}, {"", "Unknown"},           {"kor", "Unknown"},
    };
    for (auto& [locale, name] : cases) EXPECT_EQ(language_name(locale), name) << locale;
}

}  // namespace
}  // namespace lb
