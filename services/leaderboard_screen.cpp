/*
 * Shows one board at a time over the loaded scene and repaints it as answers come back.
 * open_leaderboard_screen makes the screen or reuses the open one; on_start builds the widgets,
 * picks the board and calls Refresh, and the tabs, a new name and a second opening lead to Refresh
 * again. Refresh asks for two lists of scores, then for the players' names, and show_rows paints
 * the result through fill_row. The asked_ number lets late answers be recognised and dropped,
 * while pending_ decides between rows and the loading text. build has to come first, since the
 * other steps use the ids and widgets it makes.
 */
#include "services/leaderboard_screen.h"

#include <cstdio>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"
#include "services/daily_challenge.h"
#include "services/daily_game.h"
#include "services/leaderboard_ids.h"
#include "services/overlay_kit.h"
#include "services/player_names.h"
#include "services/replay_host.h"

namespace lb {

namespace {
namespace T = game::texts;
using T::kAllTimeTab, T::kDailyTab, T::kDateHead, T::kLoading, T::kNewName, T::kPlayerHead, T::kRankHead, T::kScoreHead,
    T::kSignedOut, T::kYou;
constexpr auto kTitle = T::kRanking;
constexpr auto kEmpty = T::kNoScores;
constexpr auto kDailyEmpty = T::kNoScoresToday;
constexpr auto kUnknown = T::kUnknownPlayer;
constexpr auto kFetching = T::kFetchingGame;
constexpr auto kNoReplay = T::kGameNotFetched;

// Dark enough to read at 4.5:1 on the cream panel and on the marked rows.
constexpr Color kInk{0.12f, 0.13f, 0.18f, 1}, kGrey{0.32f, 0.32f, 0.37f, 1}, kAccent{0.72f, 0.28f, 0.0f, 1};
constexpr Color kMine{1.0f, 0.8f, 0.25f, 0.55f}, kStripe{0.2f, 0.25f, 0.4f, 0.06f};
constexpr Color kWatchRow{0.78f, 0.95f, 0.85f, 1};  // a row that plays its game: a pale green button
// Heights are measured from the panel's centre, upwards. The ten top rows run from 250 down to 250
// - 9 * 70 = -380, the dots stand at -510 + 70 = -440, and the three rows around the player end at
// -650, above the notice at -752. A change to kRowH or to a row count moves these against each
// other.
constexpr float kRowH = 70, kFirstRowY = 250, kAroundY = -510;
// The tabs sit under the title, inside the panel (clear of the screen's own buttons above it);
// the chosen one is lit.
constexpr Color kPanel{1, 0.98f, 0.93f, 1}, kTabOn{1.0f, 0.84f, 0.4f, 1}, kTabOff{0.72f, 0.76f, 0.86f, 1};
// The tabs are centred at -225 and 225, so a width of 420 leaves a gap of 30 between them.
constexpr float kTabY = 570, kTabW = 420, kTabH = 144;

// The day a row was set, short enough for its column at a readable size: the month and the day
// in the player's language, and the year alone for a row of another year than today's.
std::string date_text(int32_t d, int32_t today, bool korean) {
    if (!is_calendar_day(d)) return "-";
    // Dividing a yyyymmdd number by 10000 drops the month and the day and leaves the year.
    if (d / 10000 != today / 10000) return std::to_string(d / 10000);
    return daily_date_text(d, korean);
}
}  // namespace

void open_leaderboard_screen(Engine& engine, const std::string& leaderboard_id) {
    Scene& s = engine.scene();
    if (auto* open = s.find("LeaderboardScreen"); open && !open->destroyed())
        if (auto* screen = open->get<LeaderboardScreen>()) {
            screen->show_board(leaderboard_id);
            screen->Refresh();
            return;
        }
    // The close handler is handed over before the screen component exists, so it looks the screen
    // up by name when it runs instead of holding a pointer to it.
    auto& root = overlay::make_root(s, "LeaderboardScreen", {0.05f, 0.06f, 0.1f, 0.72f}, [&engine] {
        if (auto* o = engine.scene().find("LeaderboardScreen"))
            if (auto* screen = o->get<LeaderboardScreen>()) screen->Close();
    });
    // build_tabs takes its day from this id and on_start shows its board, so it has to be set
    // before on_start runs.
    root.add<LeaderboardScreen>().leaderboard_id = leaderboard_id;
}

// Must run only once per screen: add_row appends to rows_, and the rest of the class counts on
// exactly kTopRows + kAroundRows entries there.
void LeaderboardScreen::build() {
    Scene& s = scene();
    Engine& e = engine();
    auto& root = object();
    auto& panel = overlay::image(s, "LBPanel", root, {0, 0}, {990, 1640}, "panel", kPanel, true);
    build_tabs(panel);
    auto& title = overlay::text(s, "LBTitle", panel, {40, 715}, {440, 120}, game::tr(e, kTitle), 88, kAccent);
    // The cup sits just left of the title, whatever its length.
    overlay::image(s, "LBIcon", panel, {40 - 0.5f * overlay::text_width(title.text, title.font_px) - 80, 715},
                   {110, 110}, "icon_rank", {0.35f, 0.6f, 1.0f, 1});
    auto& close = overlay::button(s, "LBClose", panel, {395, 718}, {150, 150}, "btn_round", {0.95f, 0.4f, 0.35f, 1},
                                  [this] { Close(); });
    overlay::image(s, "LBCloseIcon", close, {0, 0}, {84, 84}, "icon_close");

    // The player's name, and a new one at a tap.
    overlay::image(s, "LBNameBar", panel, {0, 420}, {900, 144}, "btn_wide", {0.93f, 0.95f, 1.0f, 1});
    overlay::text(s, "LBYou", panel, {-360, 420}, {110, 80}, game::tr(e, kYou), 44, kAccent);
    name_ = &overlay::text(s, "LBName", panel, {-60, 420}, {410, 80}, "", 46, kInk, TextAlign::Left);
    auto& rename = overlay::button(s, "LBRename", panel, {300, 420}, {280, 144}, "btn_wide", {0.6f, 0.9f, 0.65f, 1},
                                   [this] { NewName(); });
    overlay::text(s, "LBRenameLabel", rename, {0, 0}, {240, 80}, game::tr(e, kNewName), 42, kInk);

    float head_y = 315;
    overlay::text(s, "LBHeadRank", panel, {-400, head_y}, {110, 60}, game::tr(e, kRankHead), 36, kGrey);
    overlay::text(s, "LBHeadName", panel, {-148, head_y}, {384, 60}, game::tr(e, kPlayerHead), 36, kGrey,
                  TextAlign::Left);
    overlay::text(s, "LBHeadScore", panel, {70, head_y}, {240, 60}, game::tr(e, kScoreHead), 36, kGrey,
                  TextAlign::Right);
    overlay::text(s, "LBHeadDate", panel, {284, head_y}, {190, 60}, game::tr(e, kDateHead), 36, kGrey);

    // The number i has to equal the row's position in rows_, because the button passes it to Watch
    // and fill_row uses it as an index. The calls below therefore go in order: 0 to 9 for the top
    // rows, then 10 to 12 for those around the player.
    auto add_row = [&](int i, float y) {
        RowWidgets r;
        auto& row = overlay::node(s, "LBRow" + std::to_string(i), panel, {0, y}, {900, kRowH - 6});
        r.root = &row;
        overlay::image(s, "LBRowBack" + std::to_string(i), row, {0, 0}, {900, kRowH - 6}, "white",
                       i % 2 ? Color{0, 0, 0, 0} : kStripe);
        // A row with its game behind it is a button as wide as the row: what is drawn is what a
        // finger hits, the whole row, with the play mark at its end.
        auto& watch = overlay::button(s, "LBWatch" + std::to_string(i), row, {0, 0}, {910, kRowH - 4}, "btn_wide",
                                      kWatchRow, [this, i] { Watch(i); });
        overlay::image(s, "LBWatchIcon" + std::to_string(i), watch, {406, 0}, {46, 46}, "icon_play");
        r.watch = &watch;
        auto& mark =
            overlay::image(s, "LBRowMark" + std::to_string(i), row, {0, 0}, {910, kRowH - 2}, "btn_wide", kMine);
        r.mark = &mark;
        r.rank = &overlay::text(s, "LBRank" + std::to_string(i), row, {-400, 0}, {110, 64}, "", 44, kInk);
        r.name = &overlay::text(s, "LBRowName" + std::to_string(i), row, {-148, 0}, {384, 64}, "", 40, kInk,
                                TextAlign::Left);
        r.score =
            &overlay::text(s, "LBScore" + std::to_string(i), row, {70, 0}, {240, 64}, "", 44, kInk, TextAlign::Right);
        r.date = &overlay::text(s, "LBDate" + std::to_string(i), row, {284, 0}, {190, 64}, "", 36, kGrey);
        rows_.push_back(r);
    };
    for (int i = 0; i < kTopRows; ++i) add_row(i, kFirstRowY - float(i) * kRowH);
    auto& gap = overlay::text(s, "LBGap", panel, {0, kAroundY + kRowH}, {600, 60}, "• • •", 40, kGrey);
    gap_ = &gap.object();
    for (int i = 0; i < kAroundRows; ++i) add_row(kTopRows + i, kAroundY - float(i) * kRowH);
    message_ = &overlay::text(s, "LBMessage", panel, {0, 0}, {860, 240}, "", 48, kGrey);
    notice_ = &overlay::text(s, "LBNotice", panel, {0, -752}, {880, 90}, "", 36, kAccent);
    game::show(&notice_->object(), false);
}

// Fixes the two board ids for the life of the screen. show_board compares against them, so this
// has to run before the first show_board.
void LeaderboardScreen::build_tabs(SceneObject& panel) {
    Scene& s = scene();
    Engine& e = engine();
    all_time_id_ = LeaderboardIds::of(e).leaderboard_rankingboard;
    // A screen opened on a past day's board keeps that day on its daily tab; an id that holds no
    // day, such as the all-time one, gives today.
    const int32_t day = daily_board_day(leaderboard_id).value_or(daily_today(e));
    daily_id_ = daily_board_id(all_time_id_, day);
    auto tab = [&](const char* name, float x, std::string label, std::function<void()> on_click) -> SceneObject* {
        auto& b = overlay::button(s, name, panel, {x, kTabY}, {kTabW, kTabH}, "btn_wide", kTabOff, std::move(on_click));
        overlay::set_fitted(overlay::text(s, std::string(name) + "Label", b, {0, 12}, {kTabW - 50, 70}, "", 44, kInk),
                            label, 44);
        return &b;
    };
    tab_all_ = tab("LBTabAll", -225, std::string(game::tr(e, kAllTimeTab)), [this] { ShowAllTime(); });
    tab_daily_ = tab("LBTabDaily", 225, game::tr_fill(e, kDailyTab, {daily_date_text(day, game::korean(e))}),
                     [this] { ShowDaily(); });
}

// Loads nothing: the rows on screen still belong to the board before until the caller runs
// Refresh. An id that matches neither tab leaves both unlit.
void LeaderboardScreen::show_board(const std::string& id) {
    leaderboard_id = id;
    for (auto [tab, on] : {std::pair{tab_all_, id == all_time_id_}, std::pair{tab_daily_, id == daily_id_}})
        if (auto* o = tab.get())
            if (auto* img = o->get<UIImage>()) img->color = on ? kTabOn : kTabOff;
    engine().events().emit(engine().time().frame, "leaderboard_screen", {{"board", leaderboard_id}});
}

void LeaderboardScreen::ShowAllTime() {
    game::play_sound(scene(), "MenuClick");
    show_board(all_time_id_);
    Refresh();
}

void LeaderboardScreen::ShowDaily() {
    game::play_sound(scene(), "MenuClick");
    show_board(daily_id_);
    Refresh();
}

void LeaderboardScreen::on_start() {
    build();
    show_board(leaderboard_id);
    Refresh();
}

// Starts a new read and makes earlier ones void. The lists are emptied and show_rows is called
// first, so the old board's rows vanish at once and the loading text takes their place.
void LeaderboardScreen::Refresh() {
    auto& client = game_services(engine());
    unsigned ask = ++asked_;
    // One for each of the two score loads. The count runs 2, 1, 0, goes back to 1 for the names
    // and ends at 0. It is set before the loads start, so it is right however soon they answer.
    pending_ = 2;
    top_.clear();
    around_.clear();
    names_.clear();
    show_rows();
    // An answer may come after the screen has closed, so the callbacks hold this reference and
    // look the component up again instead of capturing this.
    ObjRef self = &object();
    // Shared by both score loads, which may finish in either order: each stores its own list, and
    // the one that brings the count to 0 goes on to the names.
    auto arrived = [self, ask](auto store) {
        auto* o = self.get();
        auto* screen = o ? o->get<LeaderboardScreen>() : nullptr;
        // The number check has to come before the count is lowered. Otherwise a late answer for
        // the board before would put its rows under the new tab and end the new read too early.
        if (!screen || screen->asked_ != ask) return;  // closed, or asked again since
        store(*screen);
        if (--screen->pending_ > 0) return;
        // The names of every player shown, in one more load.
        std::vector<std::string> ids;
        for (auto* list : {&screen->top_, &screen->around_})
            for (auto& entry : *list) ids.push_back(entry.user_id);
        // Keeps the screen in its loading state until the names are in, so no row is painted with
        // the unknown-player text only to change a moment later. The call is made for an empty
        // list of ids too, because its answer is what ends the loading.
        ++screen->pending_;
        game_services(screen->engine()).load_users(ids, [self, ask](std::vector<UserProfile> users) {
            auto* o2 = self.get();
            auto* s2 = o2 ? o2->get<LeaderboardScreen>() : nullptr;
            if (!s2 || s2->asked_ != ask) return;
            s2->names_ = std::move(users);
            s2->pending_ = 0;
            s2->show_rows();
        });
    };
    client.load_scores({.leaderboard_id = leaderboard_id, .start = ScoreStart::Top, .rows = kTopRows},
                       [arrived](std::vector<LeaderboardEntry> rows) {
                           // Capturing rows by reference works because arrived runs the function
                           // before it returns; it must not be kept for later.
                           arrived([&rows](LeaderboardScreen& s) { s.top_ = std::move(rows); });
                       });
    client.load_scores({.leaderboard_id = leaderboard_id, .start = ScoreStart::PlayerCentered, .rows = kAroundRows},
                       [arrived](std::vector<LeaderboardEntry> rows) {
                           arrived([&rows](LeaderboardScreen& s) { s.around_ = std::move(rows); });
                       });
}

// Paints one row from e, or hides it when e is null. A hidden row keeps its old texts and entry,
// so readers of rows_ must check that it is shown first.
void LeaderboardScreen::fill_row(int index, const LeaderboardEntry* e) {
    auto& r = rows_[size_t(index)];
    game::show(r.root, e != nullptr);
    if (!e) return;
    auto& client = game_services(engine());
    // While signed out no row is marked, whatever id the client returns.
    r.mine = client.signed_in() && e->user_id == client.local_player_id();
    // Stays in place when no loaded profile has this player's id.
    std::string name = game::tr_s(engine(), kUnknown);
    for (auto& p : names_)
        if (p.id == e->user_id) name = p.user_name;
    overlay::set_fitted(*r.rank, std::to_string(e->rank), 44);
    overlay::set_fitted(*r.name, name, 40);
    overlay::set_fitted(*r.score, std::to_string(e->value), 44);
    overlay::set_fitted(*r.date, date_text(e->date, daily_today(engine()), game::korean(engine())), 36);
    r.name->bold = r.mine;
    game::show(r.mark, r.mine);
    // A copy, so that Watch can ask for this game's replay without pointing into top_ or around_,
    // which Refresh empties.
    r.entry = *e;
    game::show(r.watch, client.has_replay(leaderboard_id, *e));
}

// Repaints everything from the current state and can be called at any time after build. While
// pending_ is above 0 both row groups get null and are hidden.
void LeaderboardScreen::show_rows() {
    auto& client = game_services(engine());
    Engine& e = engine();
    overlay::set_fitted(*name_, client.signed_in() ? client.local_player_name() : "-", 46);
    bool loading = pending_ > 0;
    for (int i = 0; i < kTopRows; ++i) fill_row(i, !loading && size_t(i) < top_.size() ? &top_[size_t(i)] : nullptr);
    // The rows around the player, when the player is not among the top ones.
    bool player_on_top = false;
    for (auto& entry : top_)
        player_on_top = player_on_top || (client.signed_in() && entry.user_id == client.local_player_id());
    // These point into around_, so they hold only as long as that list is left alone, which is the
    // case until this function returns.
    std::vector<const LeaderboardEntry*> below;
    if (!loading && !player_on_top)
        for (auto& entry : around_)
            if (entry.rank > int64_t(top_.size())) below.push_back(&entry);
    for (int i = 0; i < kAroundRows; ++i) fill_row(kTopRows + i, size_t(i) < below.size() ? below[size_t(i)] : nullptr);
    game::show(gap_, !below.empty());
    std::string_view message;
    // The order matters: being signed out wins over loading, and an empty board is reported only
    // once loading is over, since top_ is empty during it as well.
    if (!client.signed_in())
        message = game::tr(e, kSignedOut);
    else if (loading)
        message = game::tr(e, kLoading);
    else if (top_.empty())
        message = game::tr(e, showing_daily() ? kDailyEmpty : kEmpty);
    message_->text = std::string(message);
    game::show(&message_->object(), !message.empty());
}

// Shows a line at the foot of the panel; an empty text hides it.
void LeaderboardScreen::notice(std::string_view text) {
    overlay::set_fitted(*notice_, text, 36);
    game::show(&notice_->object(), !text.empty());
}

// Fetches the row's replay and hands it to the replay host. A row number out of range or a row
// without its play button is ignored, and so is a tap while a game is already being watched.
void LeaderboardScreen::Watch(int row) {
    if (row < 0 || size_t(row) >= rows_.size() || !game::shown(rows_[size_t(row)].watch)) return;
    game::play_sound(scene(), "MenuClick");
    ReplayHost* host = replay_host(engine());
    if (!host || host->watching()) return;
    notice(game::tr(engine(), kFetching));
    ObjRef self = &object();
    // Read but not raised, so fetching a replay does not disturb a board load under way, while a
    // Refresh in the meantime makes this answer void.
    const unsigned ask = asked_;
    game_services(engine()).load_replay(leaderboard_id, rows_[size_t(row)].entry,
                                        [self, ask](std::optional<std::vector<uint8_t>> bytes) {
                                            auto* o = self.get();
                                            auto* screen = o ? o->get<LeaderboardScreen>() : nullptr;
                                            if (!screen || screen->asked_ != ask)
                                                return;  // closed, or read again since
                                            Engine& e = screen->engine();
                                            ReplayHost* h = replay_host(e);
                                            if (!bytes || !h) return screen->notice(game::tr(e, kNoReplay));
                                            // The notice takes whatever text watch_refusal gives,
                                            // replacing the fetching line; an empty one clears it.
                                            screen->notice(watch_refusal(e, h->watch(*bytes)));
                                        });
}

void LeaderboardScreen::NewName() {
    game::play_sound(scene(), "MenuClick");
    auto& rng = engine().cosmetic_random();
    // Joins two draws into one 64-bit number, one of them in the upper 32 bits.
    uint64_t draw = (uint64_t(rng.next()) << 32) | rng.next();
    ObjRef self = &object();
    game_services(engine()).set_local_player_name(make_player_name(game::korean(engine()), draw), [self](bool ok) {
        auto* o = self.get();
        // A refused name changes nothing on screen. No asked_ check is needed here, because
        // Refresh starts a fresh read whatever else was under way.
        if (auto* screen = o ? o->get<LeaderboardScreen>() : nullptr; screen && ok) screen->Refresh();
    });
}

void LeaderboardScreen::Close() {
    // A second call on a screen already destroyed must not play the sound or send the event again.
    if (object().destroyed()) return;
    game::play_sound(scene(), "MenuClick");
    engine().events().emit(engine().time().frame, "leaderboard_closed", {});
    scene().destroy(object());
}

// Hidden rows are skipped, so the position in the result is not the index in rows_. The last
// separator is written for every row: one that is not the player's simply ends in "|".
std::vector<std::string> LeaderboardScreen::shown_rows() const {
    std::vector<std::string> out;
    for (auto& r : rows_)
        if (game::shown(r.root))
            out.push_back(r.rank->text + "|" + r.name->text + "|" + r.score->text + "|" + r.date->text + "|" +
                          (r.mine ? "mine" : ""));
    return out;
}

// The text pointers are null until build has run, so these three give an empty string before that;
// the notice and the message also do so while hidden.
std::string LeaderboardScreen::shown_name() const { return name_ ? name_->text : ""; }
std::string LeaderboardScreen::shown_notice() const {
    return notice_ && game::shown(&notice_->object()) ? notice_->text : "";
}
std::string LeaderboardScreen::shown_message() const {
    return message_ && game::shown(&message_->object()) ? message_->text : "";
}

}  // namespace lb
