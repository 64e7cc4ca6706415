#include "scenes/howto_pages.h"

#include <vector>

#include "engine/ui.h"
#include "frontend/howto_manager.h"
#include "scenes/scene_kit.h"
#include "shop/box_manager.h"

namespace lb {

namespace {

using namespace kit;
namespace C = kit::colors;

struct Row {
    std::string image;
    Color tint;
    std::string text;         // lines broken by hand: the texts are short and known
    std::string symbol = {};  // the colour's shape on a box, as the board shows it
    std::string number = {};  // the order number on a box, as the extreme board shows it
};

struct PageText {
    std::string title;
    std::vector<Row> rows;
};

const Color kBlue = BoxManager::kDefaultColors[0];
const Color kRed = BoxManager::kDefaultColors[1];
const Color kWhite{1, 1, 1, 1};

const PageText kKorean1{
    "게임 방법  1 / 2",
    {{"box", kBlue, "트럭과 같은 색의 상자를\n트럭이 도착하기 전에\n모두 터치하세요!", "symbol_heart"},
     {"box", kRed, "다른 색 상자를 누르거나\n트럭이 도착하면\n게임이 끝나요.", "symbol_triangle"},
     {"particle_star", C::gold, "빠르게 연달아 터치하면 콤보!\n콤보가 높을수록\n점수가 더 커져요."},
     {"pack", kWhite, "포장된 상자는\n포장을 먼저 터치해\n벗겨 주세요."}}};
const PageText kKorean2{
    "게임 방법  2 / 2",
    {{"coin", kWhite, "상자 위의 코인을 터치해\n모으세요. 상점에서\n아이템을 살 수 있어요."},
     {"fever_box", kWhite, "70번 터치하면 황금 트럭!\n황금 상자는 하나에\n1000점이에요."},
     {"box", kBlue, "50000점마다 익스트림 모드!\n같은 색 상자를\n번호 순서대로 터치하세요.", "symbol_heart", "1"},
     {"icon_bomb", kWhite, "아이템: 느린 트럭, 긴 피버,\n판을 새로 바꾸는 폭탄."}}};
const PageText kEnglish1{
    "How to play  1 / 2",
    {{"box", kBlue, "Tap every box in the\ntruck's colour before\nthe truck reaches the bay.", "symbol_heart"},
     {"box", kRed, "Tap a wrong colour, or\nlet the truck arrive,\nand the game is over.", "symbol_triangle"},
     {"particle_star", C::gold, "Tap fast, tap in a row:\nthat's a combo. Bigger\ncombos score more."},
     {"pack", kWhite, "A wrapped box?\nTap the wrap away\nfirst."}}};
const PageText kEnglish2{
    "How to play  2 / 2",
    {{"coin", kWhite, "Tap coins to collect\nthem, then spend them\nin the shop."},
     {"fever_box", kWhite, "70 taps call the gold\ntruck: golden boxes\nscore 1000 each!"},
     {"box", kBlue, "Every 50000 points:\nExtreme mode! Tap each\ncolour in number order.", "symbol_heart", "1"},
     {"icon_bomb", kWhite, "Items: a slower truck,\na longer fever, a bomb\nthat refreshes the board."}}};

SceneObject& page(Scene& s, SceneObject& parent, const std::string& name, const PageText& text,
                  std::function<void()> next, std::function<void()> previous, std::function<void()> close) {
    auto& p = ui_image(s, name, &parent, {0, 0}, {1080, 1920}, "white", {0.05f, 0.07f, 0.12f, 0.72f});
    ui_image(s, name + "Card", &p, {0, 0}, {980, 1560}, "panel");
    ui_text(s, name + "Title", &p, {-50, 680}, {680, 110}, text.title, 78, C::heading);  // clear of the close button
    float y = 440;
    for (size_t i = 0; i < text.rows.size(); ++i) {
        const Row& r = text.rows[i];
        auto& icon = ui_image(s, name + "Icon" + std::to_string(i), &p, {-330, y}, {190, 190}, r.image, r.tint);
        icon.get<UIImage>()->takes_touches = false;
        auto still = [](SceneObject& o) { o.get<UIImage>()->takes_touches = false; };
        const std::string n = std::to_string(i);
        if (!r.number.empty()) {
            auto& badge = ui_image(s, name + "Badge" + n, &icon, {-11, 13}, {114, 114}, "number_badge",
                                   {0.24f, 0.2f, 0.28f, 1});
            still(badge);
            ui_text(s, name + "Number" + n, &badge, {0, 0}, {100, 100}, r.number, 80, C::white);
        }
        // The shape on its corner badge, as on the board.
        if (!r.symbol.empty()) {
            still(ui_image(s, name + "SymbolDisc" + n, &icon, {57, -57}, {74, 74}, "number_badge",
                           {0.24f, 0.2f, 0.28f, 1}));
            still(ui_image(s, name + "Symbol" + n, &icon, {57, -57}, {59, 59}, r.symbol));
        }
        ui_text(s, name + "Text" + std::to_string(i), &p, {110, y}, {640, 230}, r.text, 44, C::ink, TextAlign::Left);
        y -= 290;
    }
    if (previous) icon_button(s, name + "Prev", &p, {-300, -660}, 170, "icon_arrow_left", std::move(previous));
    if (next) icon_button(s, name + "Next", &p, {300, -660}, 170, "icon_arrow_right", std::move(next));
    icon_button(s, name + "Close", &p, {390, 680}, 150, "icon_close", std::move(close), {0.9f, 0.35f, 0.3f, 1});
    p.set_active(false);
    return p;
}

}  // namespace

howtoManager& build_howto_pages(Scene& s, SceneObject* camera) {
    auto& root = s.create("Howto");
    auto& canvas = root.add<Canvas>();
    canvas.order = 40;
    canvas.camera = camera;
    auto& hm = root.add<howtoManager>();
    auto close = [&hm] { hm.AllactiveFalse(); };
    hm.HowtoKor = &page(
        s, root, "HowtoKor", kKorean1, [&hm] { hm.NextBtnKor(); }, nullptr, close);
    hm.HowtoKor2 = &page(
        s, root, "HowtoKor2", kKorean2, nullptr, [&hm] { hm.PreBtnKor(); }, close);
    hm.HowtoEng = &page(
        s, root, "HowtoEng", kEnglish1, [&hm] { hm.NextBtnEng(); }, nullptr, close);
    hm.HowtoEng2 = &page(
        s, root, "HowtoEng2", kEnglish2, nullptr, [&hm] { hm.PreBtnEng(); }, close);
    auto& marker = s.create("HowtoOpen", &root);
    marker.set_active(false);
    hm.checkObj = &marker;
    return hm;
}

}  // namespace lb
