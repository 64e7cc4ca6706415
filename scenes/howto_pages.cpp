/*
 * Builds the how-to pages from two constant tables of titles and rows, each holding its text in
 * both languages. One builder lays out a table in one language, and it is called four times, twice
 * per language, so the layout is shared. The pages start hidden, and their buttons do nothing but
 * call the howtoManager on the root object, which is given a pointer to each page.
 */
#include "scenes/howto_pages.h"

#include <vector>

#include "engine/ui.h"
#include "gamekit/howto_manager.h"
#include "gamekit/texts.h"
#include "scenes/scene_kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

using namespace kit;
namespace C = kit::colors;

// Filled by position in the tables below, so the field order matters. A row that leaves out symbol
// or number gets no such badge on its picture.
struct Row {
    std::string image;
    Color tint;
    game::Text text;          // lines broken by hand: the texts are short and known
    std::string symbol = {};  // the colour's shape on a box, as the board shows it
    std::string number = {};  // the order number on a box, as the extreme board shows it
};

struct PageText {
    game::Text title;
    std::vector<Row> rows;
};

// Taken from the board's default colours, so the boxes pictured here follow a change there; the
// symbol paired with each colour is written by hand in the rows.
const Color kBlue = BoxManager::kDefaultColors[0];
const Color kRed = BoxManager::kDefaultColors[1];
const Color kWhite{1, 1, 1, 1};

namespace T = game::texts;
const PageText kPage1{T::kHowtoTitle1,
                      {{"box", kBlue, T::kHowtoTapColour, "symbol_heart"},
                       {"box", kRed, T::kHowtoWrong, "symbol_triangle"},
                       {"particle_star", C::gold, T::kHowtoCombo},
                       {"pack", kWhite, T::kHowtoPack}}};
const PageText kPage2{T::kHowtoTitle2,
                      {{"coin", kWhite, T::kHowtoCoin},
                       {"fever_box", kWhite, T::kHowtoFever},
                       {"box", kBlue, T::kHowtoExtreme, "symbol_heart", "1"},
                       {"icon_bomb", kWhite, T::kHowtoItems}}};

// A page in one language: the Korean pages and the English ones are objects of their own.
SceneObject& page(Scene& s, SceneObject& parent, const std::string& name, const PageText& text, bool korean,
                  std::function<void()> next, std::function<void()> previous, std::function<void()> close) {
    auto in_language = [korean](game::Text t) { return std::string(korean ? t.ko : t.en); };
    auto& p = ui_image(s, name, &parent, {0, 0}, {1080, 1920}, "white", {0.05f, 0.07f, 0.12f, 0.72f});
    ui_image(s, name + "Card", &p, {0, 0}, {980, 1560}, "panel");
    ui_text(s, name + "Title", &p, {-50, 680}, {680, 110}, in_language(text.title), 78,
            C::heading);  // clear of the close button
    // Rows sit at 440, 150, -140 and -430. A fifth would land at -720, on top of the arrow buttons
    // at -660.
    float y = 440;
    for (size_t i = 0; i < text.rows.size(); ++i) {
        const Row& r = text.rows[i];
        auto& icon = ui_image(s, name + "Icon" + std::to_string(i), &p, {-330, y}, {190, 190}, r.image, r.tint);
        icon.get<UIImage>()->takes_touches = false;
        auto still = [](SceneObject& o) { o.get<UIImage>()->takes_touches = false; };
        const std::string n = std::to_string(i);
        // Shifted up and left to leave room for the shape's disc: the centres are about 98 apart,
        // and the half-widths add up to 57 + 37 = 94.
        if (!r.number.empty()) {
            auto& badge =
                ui_image(s, name + "Badge" + n, &icon, {-11, 13}, {114, 114}, "number_badge", {0.24f, 0.2f, 0.28f, 1});
            still(badge);
            ui_text(s, name + "Number" + n, &badge, {0, 0}, {100, 100}, r.number, 80, C::white);
        }
        // The shape on its corner badge, as on the board.
        if (!r.symbol.empty()) {
            still(ui_image(s, name + "SymbolDisc" + n, &icon, {57, -57}, {74, 74}, "number_badge",
                           {0.24f, 0.2f, 0.28f, 1}));
            still(ui_image(s, name + "Symbol" + n, &icon, {57, -57}, {59, 59}, r.symbol));
        }
        ui_text(s, name + "Text" + std::to_string(i), &p, {110, y}, {640, 230}, in_language(r.text), 44, C::ink,
                TextAlign::Left);
        y -= 290;
    }
    // An empty function means no button, so a first page passes no previous action and a last page
    // no next one.
    if (previous) icon_button(s, name + "Prev", &p, {-300, -660}, 170, "icon_arrow_left", std::move(previous));
    if (next) icon_button(s, name + "Next", &p, {300, -660}, 170, "icon_arrow_right", std::move(next));
    icon_button(s, name + "Close", &p, {390, 680}, 150, "icon_close", std::move(close), {0.9f, 0.35f, 0.3f, 1});
    p.set_active(false);
    return p;
}

}  // namespace

// The button callbacks keep a reference to the manager, so it must live as long as the pages under
// the same root.
howtoManager& build_howto_pages(Scene& s, SceneObject* camera) {
    auto& root = s.create("Howto");
    auto& canvas = root.add<Canvas>();
    canvas.order = 40;
    canvas.camera = camera;
    auto& hm = root.add<howtoManager>();
    auto close = [&hm] { hm.AllactiveFalse(); };
    hm.HowtoKor = &page(
        s, root, "HowtoKor", kPage1, true, [&hm] { hm.NextBtnKor(); }, nullptr, close);
    hm.HowtoKor2 = &page(
        s, root, "HowtoKor2", kPage2, true, nullptr, [&hm] { hm.PreBtnKor(); }, close);
    hm.HowtoEng = &page(
        s, root, "HowtoEng", kPage1, false, [&hm] { hm.NextBtnEng(); }, nullptr, close);
    hm.HowtoEng2 = &page(
        s, root, "HowtoEng2", kPage2, false, nullptr, [&hm] { hm.PreBtnEng(); }, close);
    // Starts inactive, as the pages do, and carries no image or text; the manager reaches it
    // through checkObj.
    auto& marker = s.create("HowtoOpen", &root);
    marker.set_active(false);
    hm.checkObj = &marker;
    return hm;
}

}  // namespace lb
