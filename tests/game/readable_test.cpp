// Readable and reachable on a small phone, on every screen in both languages:
// - every text stands out from what is drawn behind it by a contrast of at least 4.5:1
//   (the WCAG ratio of relative luminances), measured on the real picture: the frame is drawn
//   with and without its texts, the pixels a text changes are its letters, and the text's own
//   colour is compared with the picture under those letters;
// - every button is at least 48 CSS pixels each way on a 360-pixel-wide phone, where the
//   1080-wide layout is drawn at a third of its size: 144 layout pixels;
// - every text is drawn at least 12 CSS pixels high there (36 layout pixels), measured at the
//   size the renderer really draws it: a text too long for its box is drawn smaller.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "platform/gl/text_layout.h"
#include "screen_tour.h"
#include "tests/platform/render_test_support.h"

namespace lb::test {

namespace {

constexpr float kMinContrast = 4.5f;
constexpr float kMinTarget = 48.f * 1080.f / 360.f;  // layout pixels
constexpr float kMinFont = 12.f * 1080.f / 360.f;    // layout pixels

float channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(float r, float g, float b) {
    return 0.2126f * channel(r) + 0.7152f * channel(g) + 0.0722f * channel(b);
}
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

bool has_letters(const std::string& s) {
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) return true;
    return false;
}

}  // namespace

class Readable : public ScreenTour, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        screen_w = 540;
        screen_h = 960;
        std::string why;
        if (!render_test::shared_context(&why)) GTEST_SKIP() << "no headless GL (EGL): " << why;
        static std::string error;
        static Renderer* shared = Renderer::create(render_test::built_assets().string(), &error).release();
        renderer = shared;
        ASSERT_TRUE(renderer) << error;
        ASSERT_TRUE(renderer->finish_loading()) << renderer->load_error();
        static FontSet* fonts = [] {
            auto* f = new FontSet;
            std::string font_error;
            return f->load(render_test::built_assets().string(), &font_error) ? f : nullptr;
        }();
        fonts_ = fonts;
        ASSERT_TRUE(fonts_) << "no fonts in " << render_test::built_assets();
        target = renderer->create_target(screen_w, screen_h);
    }
    void TearDown() override {
        if (renderer) {
            renderer->destroy_target(target);
            renderer->bind_target(0);
        }
    }

    RgbaImage draw() {
        DrawList list;
        engine->build_draw_list(list);
        renderer->bind_target(target);
        renderer->draw(list);
        RgbaImage img = renderer->read_pixels(0, 0, screen_w, screen_h);
        renderer->bind_target(0);
        return img;
    }

    struct ShownText {
        SceneObject* obj;
        Rect rect;
    };

    void check_contrast(const std::string& screen) {
        // The texts a player reads: shown, and not under a picture, panel or dimmer drawn over
        // them (an image drawn later that covers the whole text).
        std::vector<ShownText> texts;
        std::vector<Rect> covers;           // such widgets, in drawing order
        std::vector<size_t> covers_before;  // for each text, how many covers came before it
        for_each_widget(engine->scene(), screen_w, screen_h, [&](SceneObject& o, const UILayout& l) {
            if (!o.active() || !o.get<UIRect>()) return;
            const Rect r = widget_rect(l, o, *o.get<UIRect>());
            auto* t = o.get<UIText>();
            if (t && t->enabled && has_letters(t->text) && t->color.a > 0) {
                texts.push_back({&o, r});
                covers_before.push_back(covers.size());
            }
            if (auto* img = o.get<UIImage>(); img && img->color.a > 0.5f) covers.push_back(r);
        });
        auto inside = [](const Rect& a, const Rect& b) {
            return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
        };
        std::vector<ShownText> read;
        for (size_t i = 0; i < texts.size(); ++i) {
            bool covered = false;
            for (size_t c = covers_before[i]; c < covers.size() && !covered; ++c)
                covered = inside(texts[i].rect, covers[c]);
            if (!covered) read.push_back(texts[i]);
        }
        texts = read;
        const RgbaImage with = draw();
        for (auto& t : texts) t.obj->get<UIText>()->enabled = false;
        const RgbaImage without = draw();
        for (auto& t : texts) t.obj->get<UIText>()->enabled = true;

        for (auto& t : texts) {
            const UIText& text = *t.obj->get<UIText>();
            // The text's letters: the pixels of its box it changes.
            std::vector<float> behind;
            const int x0 = std::max(0, int(t.rect.x)), x1 = std::min(screen_w, int(t.rect.x + t.rect.w));
            const int y0 = std::max(0, int(t.rect.y)), y1 = std::min(screen_h, int(t.rect.y + t.rect.h));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const size_t i = (size_t(y) * size_t(screen_w) + size_t(x)) * 4;
                    int d = 0;
                    for (int k = 0; k < 3; ++k)
                        d = std::max(d, std::abs(int(with.pixels[i + k]) - int(without.pixels[i + k])));
                    if (d < 40) continue;
                    behind.push_back(luminance(without.pixels[i] / 255.f, without.pixels[i + 1] / 255.f,
                                               without.pixels[i + 2] / 255.f));
                }
            if (behind.size() < 8) continue;  // covered by something drawn over it
            // The lightest and the darkest tenth of what lies under the letters, against the
            // text's colour laid over them at its own opacity.
            std::sort(behind.begin(), behind.end());
            float worst = 1e9f;
            for (float under : {behind[behind.size() / 10], behind[behind.size() * 9 / 10]}) {
                const float a = text.color.a;
                // Blending in luminance is close enough for the small translucency the game uses.
                const float ink = a * luminance(text.color.r, text.color.g, text.color.b) + (1 - a) * under;
                worst = std::min(worst, contrast(ink, under));
            }
            figures[t.obj->name] = std::min(figures.count(t.obj->name) ? figures[t.obj->name] : 1e9f, worst);
            EXPECT_GE(worst, kMinContrast) << screen << ": \"" << text.text << "\" (" << t.obj->name << ") at "
                                           << std::fixed << std::setprecision(2) << worst << ":1";
        }
    }

    void check_targets(const std::string& screen) {
        for_each_widget(engine->scene(), screen_w, screen_h, [&](SceneObject& o, const UILayout& l) {
            auto* b = o.get<UIButton>();
            auto* slider = o.get<UISlider>();
            if (!o.active() || !o.get<UIRect>() || !((b && b->interactable) || (slider && slider->interactable)))
                return;
            const Rect r = widget_rect(l, o, *o.get<UIRect>());
            const float w = r.w / l.scale, h = r.h / l.scale;
            targets[o.name] = std::min(w, h);
            EXPECT_GE(std::min(w, h), kMinTarget - 0.5f)
                << screen << ": " << o.name << " is " << w << " x " << h << " layout px (" << std::min(w, h) / 3
                << " CSS px on a 360 px phone)";
        });
    }

    // The size each shown text is drawn at, as the renderer fits it into its box.
    void check_sizes(const std::string& screen) {
        for_each_widget(engine->scene(), screen_w, screen_h, [&](SceneObject& o, const UILayout& l) {
            auto* t = o.get<UIText>();
            if (!o.active() || !o.get<UIRect>() || !t || !t->enabled || !has_letters(t->text) || t->color.a <= 0)
                return;
            // A text still growing into place (a pop-in) is measured once it is there.
            const float settled = float(screen_w) / 1080.f;
            if (l.scale * o.anim_scale < settled * 0.99f) return;
            const Rect r = widget_rect(l, o, *o.get<UIRect>());
            TextBlock block;
            const float drawn =
                layout_text_fitted(*fonts_, t->text, t->font_px * l.scale * o.anim_scale, t->bold, t->align, r, block) /
                settled;
            sizes[o.name] = std::min(sizes.count(o.name) ? sizes[o.name] : 1e9f, drawn);
            EXPECT_GE(drawn, kMinFont - 0.5f) << screen << ": \"" << t->text << "\" (" << o.name << ") is drawn at "
                                              << drawn << " layout px (" << drawn / 3 << " CSS px)";
        });
    }

    Renderer* renderer = nullptr;
    FontSet* fonts_ = nullptr;
    int target = 0;
    std::map<std::string, float> sizes;    // the smallest drawn size of each text, layout px
    std::map<std::string, float> figures;  // the lowest contrast of each text
    std::map<std::string, float> targets;  // the smaller side of each button, layout px
};

TEST_P(Readable, EveryTextStandsOutAndEveryButtonIsBigEnough) {
    tour(GetParam(), [&](const std::string& screen) {
        check_contrast(screen);
        check_targets(screen);
        check_sizes(screen);
    });
    EXPECT_GT(figures.size(), 20u);
    EXPECT_GT(targets.size(), 15u);
    if (const char* out = std::getenv("LB_READABLE_FIGURES")) {
        std::ostringstream lines;
        for (auto& [name, c] : figures) lines << GetParam() << " contrast " << name << " " << c << "\n";
        for (auto& [name, side] : targets) lines << GetParam() << " target " << name << " " << side / 3 << " CSS px\n";
        for (auto& [name, px] : sizes) lines << GetParam() << " text " << name << " " << px / 3 << " CSS px\n";
        std::ofstream(out, std::ios::app) << lines.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, Readable, ::testing::Values("Korean", "English"));

}  // namespace lb::test
