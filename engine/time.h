// Frame time. The engine is the one place that turns real time into scaled game time; every
// component reads it from here.
#pragma once

namespace lb {

struct Time {
    static constexpr double kMaxFrame = 0.1;  // a stall never moves the game on by more

    float delta = 0;           // scaled frame time
    float unscaled_delta = 0;  // real frame time, clamped
    double clock = 0;          // scaled time since start
    double unscaled_clock = 0;
    float time_scale = 1;  // 0 stops everything on scaled time
    long long frame = 0;   // frames stepped so far

    void advance(double real_seconds) {
        double dt = real_seconds < 0 ? 0 : (real_seconds > kMaxFrame ? kMaxFrame : real_seconds);
        unscaled_delta = float(dt);
        delta = float(dt * time_scale);
        clock += dt * time_scale;
        unscaled_clock += dt;
        ++frame;
    }
};

}  // namespace lb
