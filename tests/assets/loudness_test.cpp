// How loud each scene of the game is, measured the way a player meets it: the headless game
// records what it plays (--wav), the event log says when each scene began and ended, and each
// scene's stretch of the recording is measured as EBU R128 integrated loudness (libebur128).
//
// The scenes must sit within kSpread of one another, so nobody reaches for the volume between
// the title and a game, and no sample of any of them may come near full scale. The table is
// printed, for the notes of whoever changes a sound.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "tests/temp_folder.h"

namespace lb::test {
namespace {

constexpr double kSpread = 6;        // LU between the loudest scene and the quietest
constexpr double kPeakCeiling = -1;  // dBFS, sample and true peak
constexpr int kFps = 60, kRate = 44100;

struct Recording {
    std::vector<float> samples;  // interleaved stereo
    std::vector<std::string> events;
};

Recording record(const HeadlessOptions& base, const TempFolder& dir, const std::string& name) {
    HeadlessOptions o = base;
    o.draw = false;
    o.fps = kFps;
    o.wav_path = (dir / (name + ".wav")).string();
    o.events_path = (dir / (name + ".jsonl")).string();
    std::ostringstream err;
    EXPECT_EQ(run_headless(o, err), 0) << err.str();
    Recording r;
    std::ifstream wav(o.wav_path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(wav), std::istreambuf_iterator<char>()};
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)  // the writer's plain 44-byte header
        r.samples.push_back(float(int16_t(uint16_t(uint8_t(bytes[at])) | uint16_t(uint8_t(bytes[at + 1])) << 8)) /
                            32768.f);
    std::ifstream events(o.events_path);
    for (std::string line; std::getline(events, line);) r.events.push_back(line);
    return r;
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }
long long frame_of(const std::string& line) { return std::stoll(line.substr(line.find(':') + 1)); }

// The stretches of one scene: each from a line matching `from` to the next matching `to`.
struct Span {
    long long from, to;  // frames
};
// `to` kToTheEnd: the last stretch runs to the end of the recording.
const std::string kToTheEnd;
std::vector<Span> spans(const Recording& r, const std::string& from, const std::string& to) {
    std::vector<Span> out;
    long long start = -1;
    for (const std::string& line : r.events) {
        if (start < 0 && has(line, from)) {
            start = frame_of(line);
        } else if (start >= 0 && !to.empty() && has(line, to)) {
            out.push_back({start, frame_of(line)});
            start = -1;
        }
    }
    if (start >= 0 && to.empty()) out.push_back({start, (long long)(r.samples.size() / 2) * kFps / kRate});
    return out;
}

struct Level {
    double loudness = -HUGE_VAL;                            // LUFS
    double sample_peak = -HUGE_VAL, true_peak = -HUGE_VAL;  // dBFS
    double seconds = 0;
};

Level measure(const Recording& r, const std::vector<Span>& stretches) {
    ebur128_state* st = ebur128_init(2, kRate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    Level level;
    const size_t frames = r.samples.size() / 2;
    for (Span s : stretches) {
        const size_t a = std::min(frames, size_t(s.from) * kRate / kFps),
                     b = std::min(frames, size_t(s.to) * kRate / kFps);
        if (b > a) ebur128_add_frames_float(st, r.samples.data() + 2 * a, b - a);
        level.seconds += double(b - a) / kRate;
    }
    ebur128_loudness_global(st, &level.loudness);
    for (unsigned channel = 0; channel < 2; ++channel) {
        double sample = 0, truth = 0;
        ebur128_sample_peak(st, channel, &sample);
        ebur128_true_peak(st, channel, &truth);
        level.sample_peak = std::max(level.sample_peak, 20 * std::log10(std::max(sample, 1e-9)));
        level.true_peak = std::max(level.true_peak, 20 * std::log10(std::max(truth, 1e-9)));
    }
    ebur128_destroy(&st);
    return level;
}

TEST(Loudness, EveryScenePlaysAtAboutTheSameLevelWithRoomBelowFullScale) {
    const TempFolder dir("lb_loudness");
    // The title as a new player sits on it: the intro, then the menu and its music.
    HeadlessOptions title;
    title.seconds = 30;
    const Recording idle = record(title, dir, "title");
    // Games by a bot that misses now and then, each followed by its results and the whole
    // reward video.
    HeadlessOptions games;
    games.seed = 7;
    games.seconds = 150;
    games.autoplay = true;
    games.bot.miss_chance = 0.03;
    games.bot.ads = BotAds::Watch;
    const Recording played = record(games, dir, "games");

    struct Scene {
        const char* name;
        Level level;
    } scenes[] = {
        {"title", measure(idle, spans(idle, "\"type\":\"menu\"", kToTheEnd))},
        {"play", measure(played, spans(played, "\"name\":\"GameScene\"", "\"type\":\"game_over\""))},
        {"game over", measure(played, spans(played, "\"type\":\"game_over\"", "\"type\":\"results\""))},
        {"results", measure(played, spans(played, "\"type\":\"results\"", "\"event\":\"shown\""))},
        {"reward video", measure(played, spans(played, "\"event\":\"shown\"", "\"event\":\"closed\""))},
    };

    double loudest = -HUGE_VAL, quietest = HUGE_VAL;
    std::ostringstream table;
    table << "scene          seconds  LUFS    sample peak  true peak\n";
    for (const Scene& s : scenes) {
        char row[120];
        std::snprintf(row, sizeof row, "%-13s  %7.1f  %6.1f  %11.1f  %9.1f\n", s.name, s.level.seconds,
                      s.level.loudness, s.level.sample_peak, s.level.true_peak);
        table << row;
        EXPECT_GT(s.level.seconds, 1.5) << s.name << ": the runs reached it";
        EXPECT_LT(s.level.sample_peak, kPeakCeiling) << s.name;
        EXPECT_LT(s.level.true_peak, kPeakCeiling) << s.name;
        loudest = std::max(loudest, s.level.loudness);
        quietest = std::min(quietest, s.level.loudness);
    }
    std::printf("%s", table.str().c_str());
    EXPECT_LE(loudest - quietest, kSpread) << table.str();
}

}  // namespace
}  // namespace lb::test
