#include "server/game_digest.h"

#include <cstdint>

#include "server/sha256.h"

namespace lb::server {

namespace {

void put(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

// A touch's position as a millionth of the screen's side, so a scaled screen gives the same.
int64_t share_of(int32_t units, int side_px) {
    const int64_t side = int64_t(side_px > 0 ? side_px : 1) * kReplayPositionScale;
    return int64_t(units) * 1000000 / side;
}

}  // namespace

std::string game_digest(const Replay& replay) {
    std::string canon = "loadingbay game 1";
    put(canon, replay.start.seed);
    const uint64_t base = uint64_t(replay.start.time_base > 0 ? replay.start.time_base : 1);
    int w = replay.start.screen_w, h = replay.start.screen_h;
    uint64_t units = 0;  // game time so far, in frame time units
    for (const ReplayFrame& f : replay.frames) {
        if (f.resized) w = f.new_w, h = f.new_h;
        if (f.back || !f.touches.empty()) {
            // The moment the frame's input arrives: the game time before the frame, in microseconds.
            put(canon, units / base * 1000000 + units % base * 1000000 / base);
            put(canon, f.back ? 1 : 0);
            put(canon, f.touches.size());
            for (const ReplayTouch& t : f.touches) {
                put(canon, uint64_t(t.phase));
                put(canon, uint64_t(share_of(t.x, w)));
                put(canon, uint64_t(share_of(t.y, h)));
            }
        }
        units += uint64_t(f.time_units) * f.count;
    }
    return sha256_hex(canon);
}

}  // namespace lb::server
