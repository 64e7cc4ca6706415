// Every screen speaks the player's language: on a Korean device every text shown has Hangul in
// it and no lettered picture is the English one; on any other device nothing shown is Korean.
// The screens are walked as a player reaches them: title, shop tabs, how-to pages, countdown,
// play, the pause panel, the results with a new record.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "screen_tour.h"

namespace lb::test {

namespace {

bool has_hangul(const std::string& s) {
    // Hangul syllables U+AC00..U+D7A3 are three UTF-8 bytes from 0xEA 0xB0 0x80 to 0xED 0x9E 0xA3.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xEA && c <= 0xED) return true;
    }
    return false;
}

bool has_letters(const std::string& s) {
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80) return true;
    return false;
}

// The atlas's picture names (one "name x y w h" line each).
std::set<std::string> atlas_names() {
    const char* dir = std::getenv("LB_ASSET_DIR");
    auto folder = dir && *dir ? std::filesystem::path(dir)
                              : std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
    std::ifstream in(folder / "atlas.txt");
    std::set<std::string> names;
    std::string name, rest;
    while (in >> name && std::getline(in, rest)) names.insert(name);
    return names;
}

}  // namespace

class Language : public ScreenTour, public ::testing::WithParamInterface<const char*> {
protected:
    bool korean() const { return std::string(GetParam()) == "Korean"; }

    // Checks everything shown now.
    void check(const std::string& screen) {
        for_each_widget(engine->scene(), engine->screen_w(), engine->screen_h(), [&](SceneObject& o, const UILayout&) {
            if (!o.active()) return;
            if (auto* t = o.get<UIText>(); t && t->enabled && has_letters(t->text)) {
                ++texts;
                if (korean())
                    EXPECT_TRUE(has_hangul(t->text)) << screen << ": " << o.name << " \"" << t->text << "\"";
                else
                    EXPECT_FALSE(has_hangul(t->text)) << screen << ": " << o.name << " \"" << t->text << "\"";
            }
            if (auto* i = o.get<UIImage>()) check_picture(screen, o, i->image);
        });
        for (auto* o : engine->scene().objects()) {
            if (!o->active() || o->destroyed()) continue;
            if (auto* s = o->get<Sprite>(); s && s->enabled) check_picture(screen, *o, s->image);
            if (auto* w = o->get<WorldText>(); w && w->enabled && has_letters(w->text)) {
                ++texts;
                EXPECT_EQ(has_hangul(w->text), korean()) << screen << ": " << o->name << " \"" << w->text << "\"";
            }
        }
    }
    void check_picture(const std::string& screen, const SceneObject& o, const std::string& image) {
        if (korean())
            EXPECT_FALSE(pictures.count(image + "_ko") || image == "title_en")
                << screen << ": " << o.name << " shows the English " << image;
        else
            EXPECT_FALSE(image.ends_with("_ko")) << screen << ": " << o.name << " shows the Korean " << image;
    }

    std::set<std::string> pictures = atlas_names();
    int texts = 0;
};

TEST_P(Language, EveryScreenIsInThePlayersLanguage) {
    ASSERT_TRUE(pictures.count("box")) << "no atlas list";
    tour(GetParam(), [&](const std::string& screen) { check(screen); });
    EXPECT_GT(texts, 20);
}

INSTANTIATE_TEST_SUITE_P(Devices, Language, ::testing::Values("Korean", "English"));

}  // namespace lb::test
