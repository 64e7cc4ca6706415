/*
 * Plays a short rewarded film built from overlay objects, with its own clock. Opening it attaches
 * the film to a new root and hands over its lengths and callbacks; on start, all previews and the
 * end card are built at once. Each tick advances the clock, and animate works out from it which
 * part shows and how its objects are posed. Reaching the end raises on_end once, and closing
 * raises on_close, so a film closed early gives on_close without on_end. When the owner is gone,
 * the film removes itself and calls neither.
 */
#include "services/house_video.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "data/shared_values.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "services/overlay_kit.h"

namespace lb {

namespace {
using game::Text;
constexpr Text kAdLabel{"광고 · 보상형 동영상", "AD · Rewarded video"};
constexpr Text kFeverCaption{"70번 누르면 황금 트럭이 와요!\n황금 상자는 하나에 1000점",
                             "70 taps call the gold truck!\nEvery golden box is worth 1000"};
constexpr Text kExtremeCaption{"50000점마다 익스트림 모드!\n숫자 순서대로 누르세요",
                               "Extreme mode every 50000 points!\nTap the numbers in order"};
constexpr Text kCostumeCaption{"상점에서 상자 옷과 색을 골라요", "Pick box costumes and colours\nin the shop"};
constexpr Text kRewardTitle{"보상을 받았어요!", "Reward earned!"};
constexpr Text kRewardHint{"✕를 눌러 돌아가세요", "Tap ✕ to go back"};

constexpr Color kGold{1.0f, 0.8f, 0.2f, 1}, kScreen{0.11f, 0.13f, 0.22f, 1}, kWhite{1, 1, 1, 1};
constexpr float kPart = 5;  // seconds per preview

// Fast at first, slow at the end: half the time gives 0.75 of the way. The clamp lets callers pass
// times before the start or long after the finish.
float ease_out(float t) {
    t = clamp01(t);
    return 1 - (1 - t) * (1 - t);
}
// 0 -> 1.15 -> 1 over `t` in 0..1: a pop.
float pop(float t) {
    // The peak of 1.15 falls at t = 0.7, where both branches meet; past 1 the clamp holds the size
    // at 1.
    t = clamp01(t);
    return t < 0.7f ? 1.15f * ease_out(t / 0.7f) : 1.15f - 0.15f * (t - 0.7f) / 0.3f;
}
// Does nothing when the object is gone, and sets z to 0.
void place(const ObjRef& r, Vec2 p) {
    if (auto* o = r.get()) o->set_local_position({p.x, p.y, 0});
}
// The object and what it carries (a box's badge and number) grow and shrink together.
void scale(const ObjRef& r, float s) {
    auto* o = r.get();
    if (!o) return;
    o->anim_scale = s;
    for (auto* c : o->children()) scale(c, s);
}
void alpha(const ObjRef& r, float a) {
    if (auto* o = r.get()) o->anim_alpha = clamp01(a);
}
}  // namespace

SceneObject& open_house_video(Engine& engine, std::weak_ptr<void> owner, double length, double close_after,
                              std::function<void()> on_end, std::function<void()> on_close) {
    Scene& s = engine.scene();
    // The callback looks the film up by name each time it runs instead of keeping a pointer, so it
    // does nothing once the film is gone or while closing is not yet allowed.
    auto& root = overlay::make_root(s, "HouseVideo", {0.02f, 0.02f, 0.05f, 0.97f}, [&engine] {
        if (auto* o = engine.scene().find("HouseVideo"))
            if (auto* v = o->get<HouseVideo>(); v && v->can_close()) v->Close();
    });
    auto& film = root.add<HouseVideo>();
    film.owner = std::move(owner);
    // These fields must be set before on_start runs, because build passes length on to the
    // progress bar.
    film.length = length;
    film.close_after = close_after;
    film.on_end = std::move(on_end);
    film.on_close = std::move(on_close);
    return root;
}

// Rounds up, so 14.2 seconds left shows 15 and 0 appears only at the end. The tiny subtraction
// stops a rounding error just above a whole second from showing one second too many.
int HouseVideo::seconds_left() const { return std::max(0, int(std::ceil(length - played_ - 1e-9))); }

void HouseVideo::build() {
    Scene& s = scene();
    Engine& e = engine();
    auto& root = object();
    auto& screen = overlay::image(s, "VideoScreen", root, {0, 20}, {1000, 1560}, "white", kScreen, true);
    overlay::image(s, "VideoGlow", screen, {0, 120}, {1000, 1000}, "sunburst", {1, 0.85f, 0.4f, 0.18f});

    // The top bar: the label, the countdown and (later) the close button.
    overlay::image(s, "VideoLabelPill", root, {-170, 860}, {560, 90}, "hud_pill", {0, 0, 0, 0.45f});
    overlay::text(s, "VideoLabel", root, {-170, 860}, {520, 70}, game::tr(e, kAdLabel), 38, kWhite);
    overlay::image(s, "VideoCountdownRing", root, {-450, 860}, {120, 120}, "btn_round", {1, 1, 1, 0.25f});
    countdown_ = &overlay::text(s, "VideoCountdown", root, {-450, 860}, {110, 90}, "15", 56, kWhite);
    auto& close = overlay::button(s, "AdCloseBtn", root, {435, 855}, {150, 150}, "btn_round", {1, 1, 1, 0.9f},
                                  [this] { Close(); });
    overlay::image(s, "AdCloseIcon", close, {0, 0}, {70, 70}, "icon_close", {0.2f, 0.2f, 0.25f, 1});
    // Hidden until animate finds that can_close() holds.
    close.set_active(false);
    close_btn_ = &close;

    // Fever: the gold truck drives past while golden boxes pop.
    auto& fever = overlay::node(s, "VideoFever", screen, {0, 0}, {10, 10});
    fever_ = &fever;
    const bool ko = game::korean(e);
    overlay::image(s, "VideoFeverBanner", fever, {0, 560}, {760, 250}, ko ? "banner_fever_ko" : "banner_fever");
    auto& truck = overlay::node(s, "VideoGoldTruck", fever, {-700, 220}, {10, 10});
    gold_truck_ = &truck;
    // The truck as the game draws it: the cab over the whole body picture, two tyres.
    overlay::image(s, "VideoTruckBody", truck, {0, 0}, {624, 374}, "truck_body_1", kGold);
    overlay::image(s, "VideoTruckCab", truck, {0, 0}, {624, 374}, "truck_cab_1");
    tyres_.push_back(&overlay::image(s, "VideoTyre1", truck, {-179, -125}, {126, 126}, "tyre"));
    tyres_.push_back(&overlay::image(s, "VideoTyre2", truck, {196, -125}, {126, 126}, "tyre"));
    for (int i = 0; i < 6; ++i) {
        // Three columns 270 apart and two rows 230 apart: box 4 lands at (0, -380). scene_fever
        // works out the same positions for the rising texts, so the two formulas must change
        // together.
        Vec2 p{-270.f + float(i % 3) * 270.f, -150.f - float(i / 3) * 230.f};
        gold_boxes_.push_back(
            &overlay::image(s, "VideoGoldBox" + std::to_string(i), fever, p, {200, 200}, "fever_box"));
        auto& plus = overlay::text(s, "VideoPlus" + std::to_string(i), fever, p, {260, 80}, "+1000", 52, kGold);
        plus.shadow = {0, 0, 0, 0.6f};
        // Keeps the text's object rather than the text, since place and alpha work on objects.
        plus_texts_.push_back(&plus.object());
    }

    // Extreme: nine numbered boxes tapped in order.
    auto& extreme = overlay::node(s, "VideoExtreme", screen, {0, 0}, {10, 10});
    extreme_ = &extreme;
    overlay::image(s, "VideoExtremeBanner", extreme, {0, 560}, {760, 250}, ko ? "banner_extreme_ko" : "banner_extreme");
    const Color tints[5] = {
        {0.25f, 0.55f, 1, 1}, {1, 0.4f, 0.25f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.65f, 0.4f, 0.95f, 1}};
    // Must hold each number from 1 to 9 once, or a place in numbered_ would stay empty.
    const int order[9] = {4, 1, 7, 2, 9, 5, 3, 8, 6};  // the number on each grid cell
    numbered_.resize(9);
    for (int i = 0; i < 9; ++i) {
        Vec2 p{-260.f + float(i % 3) * 260.f, 200.f - float(i / 3) * 260.f};
        // The badge and the number are added as children of the box, so scaling the box takes them
        // with it.
        auto& box = overlay::image(s, "VideoNumBox" + std::to_string(i), extreme, p, {220, 220}, "box", tints[i % 5]);
        overlay::image(s, "VideoBadge" + std::to_string(i), box, {0, 0}, {120, 120}, "number_badge");
        overlay::text(s, "VideoNum" + std::to_string(i), box, {0, 0}, {110, 90}, std::to_string(order[i]), 64,
                      {0.15f, 0.15f, 0.2f, 1});
        // Filed by number, not by grid cell: cell 0 carries 4 and goes to index 3, while cell 1
        // carries 1 and comes first. scene_extreme can then walk the list in tapping order.
        numbered_[size_t(order[i] - 1)] = &box;
    }
    ring_ = &overlay::image(s, "VideoRing", extreme, {0, 0}, {270, 270}, "btn_round", {1, 1, 1, 0.35f});

    // Costumes: the boxes try on colours in turn.
    auto& costumes = overlay::node(s, "VideoCostumes", screen, {0, 0}, {10, 10});
    costumes_ = &costumes;
    overlay::image(s, "VideoShopIcon", costumes, {0, 520}, {220, 220}, "icon_shop", kGold);
    for (int i = 0; i < 5; ++i) {
        Vec2 p{-360.f + float(i) * 180.f, 60.f};
        auto& box = overlay::image(s, "VideoCostumeBox" + std::to_string(i), costumes, p, {170, 170}, "box");
        costume_boxes_.push_back(&box);
    }

    // The caption under every preview.
    for (auto [name, caption, part] : {std::tuple{"VideoCaptionFever", kFeverCaption, fever_},
                                       std::tuple{"VideoCaptionExtreme", kExtremeCaption, extreme_},
                                       std::tuple{"VideoCaptionCostumes", kCostumeCaption, costumes_}}) {
        auto& t = overlay::text(s, name, *part.get(), {0, -630}, {900, 170}, game::tr(e, caption), 50, kWhite);
        t.shadow = {0, 0, 0, 0.5f};
    }

    // The end card.
    auto& end = overlay::node(s, "VideoEndCard", screen, {0, 0}, {10, 10});
    end_card_ = &end;
    overlay::image(s, "VideoEndCoin", end, {0, 180}, {300, 300}, "icon_coin");
    overlay::text(s, "VideoEndTitle", end, {0, -70}, {900, 130}, game::tr(e, kRewardTitle), 90, kGold).shadow = {
        0, 0, 0, 0.5f};
    overlay::text(s, "VideoEndHint", end, {0, -220}, {900, 80}, game::tr(e, kRewardHint), 46, {1, 1, 1, 0.8f});
    end.set_active(false);

    // How far the film has played.
    auto& bar = overlay::node(s, "VideoProgress", root, {0, -830}, {940, 34});
    auto& slider = bar.add<UISlider>();
    slider.fill_color = kGold;
    slider.background_color = {1, 1, 1, 0.25f};
    slider.fill_inset = 6;
    // The bar runs in seconds, so animate can give it the film's clock directly.
    slider.max_value = float(length);
}

void HouseVideo::on_start() {
    build();
    // Poses everything right after building; otherwise the three previews would stand on top of
    // one another until the first tick.
    animate();
}

void HouseVideo::cue(const char* sound) { game::play_sound(scene(), sound); }

void HouseVideo::tick() {
    // Once closed, whether by the player or because the owner went, later ticks must neither
    // advance the film nor raise on_end.
    if (closed_) return;
    if (owner.expired()) {  // its ad is gone: nobody is left to tell
        closed_ = true;
        scene().destroy(object());
        return;
    }
    // Unscaled time keeps the film running whatever the game's time scale is.
    played_ += engine().time().unscaled_delta;
    // ended_ makes the end happen once. The clock is set back to exactly length on that frame,
    // then goes on counting, which gives the end card the time for its pop.
    if (!ended_ && played_ >= length) {
        ended_ = true;
        played_ = length;
        cue("BuyAfter");
        if (on_end) on_end();
    }
    animate();
}

void HouseVideo::animate() {
    float t = float(played_);
    countdown_->text = std::to_string(seconds_left());
    game::show(close_btn_, can_close());
    if (auto* bar = object().find_child("VideoProgress"))
        if (auto* sl = bar->get<UISlider>()) sl->value = t;
    // Five seconds a preview: t = 7.5 gives part 1. A film longer than 15 seconds stays on part 2
    // until it ends, and only ended_ brings up part 3, so the reward card cannot show before
    // on_end is due.
    int part = ended_ ? 3 : std::min(2, int(t / kPart));
    game::show(fever_, part == 0);
    game::show(extreme_, part == 1);
    game::show(costumes_, part == 2);
    game::show(end_card_, part == 3);
    // Plays a part's sound on the frame the part changes, not on each frame it shows.
    if (part != last_cue_) {
        if (part == 0) cue("FeverSound");
        if (part == 1) cue("ExtremeSound");
        if (part == 2) cue("Combo");
        last_cue_ = part;
    }
    // Seconds since this preview began: 7.5 becomes 2.5 in part 1. The end card does not use it.
    float local = t - float(part) * kPart;
    if (part == 0) scene_fever(local);
    if (part == 1) scene_extreme(local);
    if (part == 2) scene_costumes(local);
    // The pop takes a third of a second after the end. The small addition keeps the scale just
    // above zero on the ending frame, when played_ equals length.
    if (part == 3) scale(end_card_, pop(float(played_ - length + 0.0001) * 3));
}

void HouseVideo::scene_fever(float t) {
    // Crosses from x = -820 to 820 over the whole part, passing 0 at 2.5 seconds, with a small
    // shake up and down.
    place(gold_truck_, {-820 + 1640 * clamp01(t / kPart), 220 + 6 * std::sin(t * 20)});
    for (auto& tyre : tyres_)
        if (auto* o = tyre.get()) o->anim_rotation = -t * 800;
    for (size_t i = 0; i < gold_boxes_.size(); ++i) {
        // Box 0 is tapped at 0.9 seconds and box 5 at 3.9, so the last "+1000", which fades over
        // 0.9 seconds, is gone at 4.8, before the part ends at 5.
        float at = 0.9f + 0.6f * float(i);  // when the finger taps it
        float since = t - at;
        // Boxes pop in 0.1 seconds apart and are all full size by about 0.83 seconds, before the
        // first tap; a tapped box shrinks away in a quarter of a second.
        scale(gold_boxes_[i], since < 0 ? pop((t - 0.1f * float(i)) * 3) : 1 - ease_out(since * 4));
        alpha(plus_texts_[i], since < 0 ? 0 : 1 - since / 0.9f);
        auto p = Vec2{-270.f + float(i % 3) * 270.f, -150.f - float(i / 3) * 230.f};
        place(plus_texts_[i], {p.x, p.y + 40 + 160 * ease_out(since)});
        // A long frame that passes two taps plays both sounds, because each box is checked in
        // turn.
        if (since >= 0 && int(i) >= gold_tapped_) {  // each tap is heard once, at the frame that passes it
            cue("BoxClick");
            gold_tapped_ = int(i) + 1;
        }
    }
}

void HouseVideo::scene_extreme(float t) {
    // Box n is tapped at 0.6 + 0.45 n seconds; the ring waits on the next one.
    int next = 9;
    for (size_t n = 0; n < numbered_.size(); ++n) {
        float since = t - (0.6f + 0.45f * float(n));
        scale(numbered_[n], since < 0 ? pop(t * 3) : 1 - ease_out(since * 5));
        // Keeps the first box not yet tapped; 9 means that all are done. At t = 2 the boxes
        // numbered 1 to 4 are tapped, so next is 4, the index of number 5.
        if (since < 0 && next == 9) next = int(n);
    }
    if (next < 9)
        if (auto* box = numbered_[size_t(next)].get()) {
            place(ring_, {box->local_position().x, box->local_position().y});
            scale(ring_, 1 + 0.08f * std::sin(t * 12));
        }
    game::show(ring_, next < 9);
    // A sound marks each move to a new box; next = 0 is the wait before the first tap and stays
    // silent.
    if (next != last_tap_ && next > 0) cue("BoxClick");
    last_tap_ = next;
}

void HouseVideo::scene_costumes(float t) {
    auto& colours = shared(*this).shop.BoxColor;
    for (size_t i = 0; i < costume_boxes_.size(); ++i) {
        auto* o = costume_boxes_[i].get();
        if (!o) continue;
        // Steps every 0.8 seconds, with each box one step ahead of its left neighbour, so
        // neighbours differ in colour index. At t = 2, box 1 gets int(2.5 + 1) = 3.
        int turn = int(t / 0.8f + float(i));
        // The shop's list needs at least five colours for this index.
        Color c = colours[size_t(turn % 5)];
        // An entry with no opacity would make the box invisible, so a colour worked out from the
        // step stands in for it.
        if (c.a <= 0) c = {0.4f + 0.12f * float(turn % 5), 0.7f, 1.0f - 0.15f * float(turn % 5), 1};
        if (auto* img = o->get<UIImage>()) {
            // The remainder plus 1 keeps the costume number in 1..40: step 3 on box 1 gives 1 + 30
            // = 31.
            img->color = c;
            // Each box tries on costumes from the shop in turn.
            img->image = "box_costume_" + std::to_string(1 + (turn * 7 + int(i) * 9) % 40);
        }
        o->anim_offset = {0, 30 * std::sin(t * 4 + float(i)), 0};
        o->anim_rotation = 8 * std::sin(t * 3 + float(i) * 0.7f);
        // Each box starts its half-second pop 0.075 seconds after the one before it.
        o->anim_scale = pop(t * 2 - 0.15f * float(i));
    }
}

// Both the close button and the overlay's callback end here, so the time limit is checked again.
// closed_ is set before anything else, which makes a second call do nothing and on_close come at
// most once.
void HouseVideo::Close() {
    if (closed_ || !can_close()) return;
    closed_ = true;
    game::play_sound(scene(), "MenuClick");
    scene().destroy(object());
    if (on_close) on_close();
}

}  // namespace lb
