// The game's own leaderboard screen, which a game-services client opens over whatever scene is
// loaded: the top rows of a board and, when the player is further down, the rows around the
// player, the player's row marked; the player's display name with a button for a new one; in
// the player's language. A row with a replay behind it has a play icon that plays that game
// over the screen (services/replay_host.h), which waits exactly as it is until the player is
// back. Its close button and the back key close it. It stops nothing behind
// it (no time scale, no panel), and touches never reach the screen below.
//
// It reads the board through the app's client (services/game_services.h), so any client can
// open it. Made at run time as the root object "LeaderboardScreen"; a scene load takes it away.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "services/game_services.h"

namespace lb {

class UIText;

class LeaderboardScreen : public ComponentOf<LeaderboardScreen> {
public:
    static constexpr int kTopRows = 10, kAroundRows = 3;

    std::string leaderboard_id;

    void on_start() override;
    void Close();
    void NewName();
    // The tabs: the all-time board, or the day's board (the day of the board the screen was
    // opened on, else today).
    void ShowAllTime();
    void ShowDaily();
    bool showing_daily() const { return leaderboard_id == daily_id_; }
    // Shows `id`'s board, its tab chosen (the caller refreshes).
    void show_board(const std::string& id);
    // Reads the board again (after a new name, or when the client's rows change).
    void Refresh();
    // Plays the game behind a shown row (its play icon), over this screen, which waits as it is.
    void Watch(int row);

    // What the screen shows, for tests: one text per row, "rank|name|score|date|mine".
    std::vector<std::string> shown_rows() const;
    std::string shown_name() const;
    std::string shown_message() const;
    std::string shown_notice() const;

private:
    void build();
    void show_rows();
    void fill_row(int index, const LeaderboardEntry* e);
    void build_tabs(SceneObject& panel);

    struct RowWidgets {
        ObjRef root, mark;
        UIText *rank = nullptr, *name = nullptr, *score = nullptr, *date = nullptr;
        bool mine = false;
        ObjRef watch;  // the play icon, shown when the row has a replay to watch
        LeaderboardEntry entry;
    };
    void notice(std::string_view text);
    std::vector<RowWidgets> rows_;
    std::string all_time_id_, daily_id_;
    ObjRef tab_all_, tab_daily_;
    ObjRef gap_;
    UIText *name_ = nullptr, *message_ = nullptr, *notice_ = nullptr;
    std::vector<LeaderboardEntry> top_, around_;
    std::vector<UserProfile> names_;
    int pending_ = 0;     // loads still on their way
    unsigned asked_ = 0;  // the refresh whose answers we keep
};

// Opens the screen for `leaderboard_id` over the loaded scene (one at a time: a second call
// while it is open refreshes it).
void open_leaderboard_screen(Engine& engine, const std::string& leaderboard_id);

}  // namespace lb
