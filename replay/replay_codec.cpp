// The byte form of a replay, version 2. Little-endian; "varint" is 7 bits a byte, low first;
// signed values are zigzagged first.
//
//   "LBR" 2                       magic and format version
//   varint rules version, seed, time base, screen width, screen height
//   byte   flags: 1 Korean, 2 sound on, 4 slow truck, 8 more fever, 16 clear bomb
//   zigzag coins, best before; varint costume
//   f64 clock, f64 unscaled clock, f32 time scale, varint frame number
//   records, each a tag byte:
//     1 RUN    varint count, varint time      count frames without input
//     2 INPUT  varint time, byte (back | touches << 1), per touch: varint id*4+phase, zigzag x, y
//     3 RESIZE varint w, h                    before the next frame
//     4 AWAY                                  before the next frame
//     0 END    zigzag final score
//   u32 CRC-32 of every byte before it; nothing may follow
//
// Most changes of a byte still leave a well-formed replay of another game, so only the checksum
// tells a damaged file or link from the game that was recorded. Version 1 is version 2 without
// the checksum; it is still read, since devices, boards and links keep replays written before.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/crc32.h"
#include "engine/time.h"
#include "replay/replay.h"

namespace lb {

namespace {

// Both format numbers and the Tag values below are part of the stored bytes; renumbering them
// would make replays already kept unreadable.
constexpr uint8_t kFormat = 2;
constexpr uint8_t kUncheckedFormat = 1;  // read, never written
constexpr size_t kChecksumBytes = 4;
enum Tag : uint8_t { End = 0, Run = 1, Input = 2, Resize = 3, Away = 4 };
constexpr int kMinScreen = 16, kMaxScreen = 16384;
constexpr int kMaxTimeBase = 1000000;
constexpr int kMaxTouchId = 1 << 16;
// 16384 * 8 * 2 = 262144 eighths, or 32768 pixels: a touch may lie off the screen by a good
// margin. to_replay_units() clamps to the same bound that the decoder checks.
constexpr int32_t kMaxPosition = kMaxScreen * kReplayPositionScale * 2;

// Appends values to `out` without checking them; keeping them within what Reader accepts is up to
// the caller.
class Writer {
public:
    void byte(uint8_t b) { out.push_back(b); }
    // Each byte carries seven bits, and its top bit says that more follow. 300 becomes 0xAC 0x02:
    // the low seven bits, 0x2C, with the top bit set, then 300 >> 7 = 2. Zero still takes one
    // byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(uint8_t(v | 0x80));
            v >>= 7;
        }
        out.push_back(uint8_t(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. v >> 63 is all ones for a negative number and flips the shifted bits.
    void zigzag(int64_t v) { varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    }
    std::vector<uint8_t> out;
};

// Walks the bytes without owning them, so they must outlive it. Each read returns false when the
// bytes run out or the value does not fit; a failed read may already have moved the position, so
// the caller has to give up rather than try another.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool byte(uint8_t& b) {
        if (p_ == end_) return false;
        b = *p_++;
        return true;
    }
    bool varint(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!byte(b)) return false;
            // The tenth byte lands at bit 63, where only one bit is left: it may be 0 or 1, and it
            // cannot announce a further byte.
            if (shift == 63 && b > 1) return false;  // more than 64 bits
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // A varint that must lie in [lo, hi].
    template <class T>
    bool bounded(T& v, uint64_t lo, uint64_t hi) {
        uint64_t raw;
        // The range is checked on the full 64 bits before the cast, so a huge number cannot be cut
        // down to one that looks valid. On failure `v` keeps its old value.
        if (!varint(raw) || raw < lo || raw > hi) return false;
        v = T(raw);
        return true;
    }
    bool zigzag(int64_t& v) {
        uint64_t raw;
        if (!varint(raw)) return false;
        // Undoes Writer::zigzag: 5 gives 2 ^ -1 = -3, and 4 gives 2 ^ 0 = 2.
        v = int64_t(raw >> 1) ^ -int64_t(raw & 1);
        return true;
    }
    bool zigzag32(int32_t& v, int64_t lo, int64_t hi) {
        int64_t wide;
        if (!zigzag(wide) || wide < lo || wide > hi) return false;
        v = int32_t(wide);
        return true;
    }
    bool u64(uint64_t& v) {
        // Compares the bytes left instead of forming p_ + 8, which could point past the end of the
        // buffer.
        if (end_ - p_ < 8) return false;
        v = 0;
        // Widened before the shift; a plain uint8_t would be promoted to int, too narrow for
        // shifts up to 56.
        for (int i = 0; i < 8; ++i) v |= uint64_t(*p_++) << (8 * i);
        return true;
    }
    bool u32(uint32_t& v) {
        if (end_ - p_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(*p_++) << (8 * i);
        return true;
    }
    bool done() const { return p_ == end_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// std::bit_cast, which the browser's toolchain lacks.
template <class To, class From>
To bits_as(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// 30 units on a time base of 60 are half a second, cut to Time::kMaxFrame if that is less. Both
// the length of a replay and the decoder's time limit are measured with this.
double frame_seconds(uint32_t units, int time_base) {
    return std::min(double(units) / double(time_base), Time::kMaxFrame);
}

}  // namespace

uint64_t Replay::frame_count() const {
    uint64_t n = 0;
    // A run counts for all its frames: a run of 300 and one input frame make 301.
    for (const auto& f : frames) n += f.count;
    return n;
}

double Replay::game_seconds() const {
    double s = 0;
    for (const auto& f : frames) s += f.count * frame_seconds(f.time_units, start.time_base);
    return s;
}

// Rounds to the nearest eighth: 10.3 pixels are 82.4 eighths, kept as 82, which reads back as
// 10.25. The result always lies within kMaxPosition, so the decoder accepts it.
int32_t to_replay_units(float pixels) {
    const float scaled = std::round(pixels * float(kReplayPositionScale));
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // here too and never reaches the cast, where it would be undefined behaviour.
    if (!(scaled > -float(kMaxPosition))) return -kMaxPosition;
    if (!(scaled < float(kMaxPosition))) return kMaxPosition;
    return int32_t(scaled);
}

// Dividing by 8 is exact in a float for units within kMaxPosition, so a stored position reads back
// the same on every machine.
float from_replay_units(int32_t units) { return float(units) / float(kReplayPositionScale); }

std::vector<ReplayTouch> recorded_touches(const InputFrame& input) {
    std::vector<ReplayTouch> out;
    out.reserve(input.touches.size());
    for (const auto& t : input.touches)
        out.push_back({t.id, t.phase, to_replay_units(t.position.x), to_replay_units(t.position.y)});
    return out;
}

InputFrame input_of(const ReplayFrame& frame) {
    InputFrame in;
    in.back_pressed = frame.back;
    for (const auto& t : frame.touches)
        in.touches.push_back(Touch{t.id, t.phase, Vec2{from_replay_units(t.x), from_replay_units(t.y)}, false});
    // The pointer is not stored; it is derived from the first touch, so the order of touches
    // within a frame matters. It counts as up already in the frame in which that touch ends.
    if (!in.touches.empty()) {
        in.pointer = in.touches.front().position;
        in.pointer_down = in.touches.front().phase != TouchPhase::Ended;
    }
    return in;
}

// Must write the fields in the order decode_replay() reads them, as nothing in the bytes names a
// field. The values are not checked here: one outside the decoder's bounds still encodes, but is
// refused when read back.
std::vector<uint8_t> encode_replay(const Replay& r) {
    Writer w;
    const ReplayStart& s = r.start;
    for (char c : {'L', 'B', 'R'}) w.byte(uint8_t(c));
    w.byte(kFormat);
    w.varint(uint64_t(s.rules_version));
    w.varint(s.seed);
    w.varint(uint64_t(s.time_base));
    w.varint(uint64_t(s.screen_w));
    w.varint(uint64_t(s.screen_h));
    w.byte(uint8_t((s.korean ? 1 : 0) | (s.sound_on ? 2 : 0) | (s.truck_slow ? 4 : 0) | (s.fever_more ? 8 : 0) |
                   (s.clear_bomb ? 16 : 0)));
    w.zigzag(s.coins);
    w.zigzag(s.best_before);
    w.varint(uint64_t(s.costume));
    w.u64(bits_as<uint64_t>(s.clock));
    w.u64(bits_as<uint64_t>(s.unscaled_clock));
    w.u32(bits_as<uint32_t>(s.time_scale));
    w.varint(uint64_t(s.frame));
    for (const auto& f : r.frames) {
        // Resize and departure records go ahead of the frame they belong to; the decoder holds
        // them until it reads that frame.
        if (f.resized) {
            w.byte(Resize);
            w.varint(uint64_t(f.new_w));
            w.varint(uint64_t(f.new_h));
        }
        if (f.sent_away) w.byte(Away);
        if (f.touches.empty() && !f.back) {
            w.byte(Run);
            w.varint(f.count);
            w.varint(f.time_units);
            continue;
        }
        // An input record has no count, so a frame with input stands for exactly one frame and its
        // `count` should be 1.
        w.byte(Input);
        w.varint(f.time_units);
        // The count shares a byte with the back flag, which leaves it seven bits: at most 127
        // touches fit.
        w.byte(uint8_t((f.back ? 1 : 0) | (f.touches.size() << 1)));
        for (const auto& t : f.touches) {
            // The phase takes the two lowest bits: id 3 in phase 2 is 3 * 4 + 2 = 14. A phase
            // value above 3 would spill into the id.
            w.varint(uint64_t(t.id) * 4 + uint64_t(t.phase));
            w.zigzag(t.x);
            w.zigzag(t.y);
        }
    }
    w.byte(End);
    w.zigzag(r.final_score);
    // Covers the magic and the format byte as well; the sum is computed before its own four bytes
    // are appended.
    w.u32(crc32(w.out.data(), w.out.size()));
    // A member of a local is not moved from implicitly, so without std::move the whole buffer
    // would be copied.
    return std::move(w.out);
}

// `out` is emptied first and again on each failure, so a caller never sees half a replay. `error`
// is written only on failure.
bool decode_replay(const uint8_t* data, size_t size, Replay& out, std::string& error, const ReplayLimits& limits) {
    out = {};
    auto fail = [&](const std::string& why) {
        error = "replay: " + why;
        out = {};
        return false;
    };
    if (size > limits.max_bytes) return fail("larger than " + std::to_string(limits.max_bytes) + " bytes");
    if (size < 4) return fail("not a replay (too short)");
    if (data[0] != 'L' || data[1] != 'B' || data[2] != 'R') return fail("not a replay (bad magic)");
    if (data[3] != kFormat && data[3] != kUncheckedFormat)
        return fail("format " + std::to_string(data[3]) + " is not one this build reads");
    if (data[3] == kFormat) {
        if (size < 4 + kChecksumBytes) return fail("cut short (no checksum)");
        // From here on `size` leaves out the checksum, so the reader ends right after the final
        // score in both formats. Of 100 bytes, the CRC covers 96 and the reader gets the 92 after
        // the magic and format byte.
        size -= kChecksumBytes;
        const uint8_t* sum = data + size;
        const uint32_t kept =
            uint32_t(sum[0]) | uint32_t(sum[1]) << 8 | uint32_t(sum[2]) << 16 | uint32_t(sum[3]) << 24;
        if (kept != crc32(data, size)) return fail("damaged (its checksum does not match its bytes)");
    }
    Reader in(data + 4, size - 4);

    ReplayStart& s = out.start;
    uint8_t flags = 0;
    uint64_t clock_bits = 0, unscaled_bits = 0;
    uint32_t scale_bits = 0;
    // The chain stops at the first read that fails, and its order is the byte order of
    // encode_replay(). Reordering these conditions changes the format.
    if (!in.bounded(s.rules_version, 0, 1u << 30) || !in.varint(s.seed) || !in.bounded(s.time_base, 1, kMaxTimeBase) ||
        !in.bounded(s.screen_w, kMinScreen, kMaxScreen) || !in.bounded(s.screen_h, kMinScreen, kMaxScreen) ||
        !in.byte(flags) || !in.zigzag32(s.coins, INT32_MIN, INT32_MAX) ||
        !in.zigzag32(s.best_before, INT32_MIN, INT32_MAX) || !in.bounded(s.costume, 0, 255) || !in.u64(clock_bits) ||
        !in.u64(unscaled_bits) || !in.u32(scale_bits) || !in.bounded(s.frame, 0, uint64_t(1) << 53))
        return fail("its start is cut short or out of range");
    // The five known flags add up to 31 at most; a higher bit is refused instead of silently
    // dropped.
    if (flags >= 32) return fail("unknown start flags");
    s.korean = flags & 1;
    s.sound_on = flags & 2;
    s.truck_slow = flags & 4;
    s.fever_more = flags & 8;
    s.clear_bomb = flags & 16;
    s.clock = bits_as<double>(clock_bits);
    s.unscaled_clock = bits_as<double>(unscaled_bits);
    s.time_scale = bits_as<float>(scale_bits);
    // The clocks come in as raw bits and may be NaN or infinite, which would spread through every
    // sum made with them.
    auto sane_clock = [](double c) { return std::isfinite(c) && c >= 0 && c <= 1e9; };
    if (!sane_clock(s.clock) || !sane_clock(s.unscaled_clock) || !std::isfinite(s.time_scale) || s.time_scale < 0 ||
        s.time_scale > 100)
        return fail("its start clock is out of range");

    uint64_t frames = 0;
    double seconds = 0;
    ReplayFrame pending;  // a resize or a departure waits for its frame
    bool has_pending = false;
    // Adds up the frames and seconds and hands a waiting resize or departure to this frame. Before
    // a run it is attached to the run's one record, so it happens once, ahead of the run's first
    // frame.
    auto add = [&](ReplayFrame f) {
        frames += f.count;
        seconds += f.count * frame_seconds(f.time_units, s.time_base);
        if (has_pending) {
            f.resized = pending.resized;
            f.new_w = pending.new_w;
            f.new_h = pending.new_h;
            f.sent_away = pending.sent_away;
            pending = {};
            has_pending = false;
        }
        out.frames.push_back(std::move(f));
    };
    for (;;) {
        uint8_t tag;
        if (!in.byte(tag)) return fail("cut short (no end mark)");
        if (tag == End) break;
        if (tag == Run) {
            ReplayFrame f;
            if (!in.bounded(f.count, 1, limits.max_frames) || !in.bounded(f.time_units, 0, UINT32_MAX))
                return fail("a run of frames is cut short or out of range");
            // Subtracting cannot wrap, because `frames` never passes the limit. With the default
            // limit of 864000 and 863990 frames read, a run of 10 still fits and one of 11 does
            // not.
            if (f.count > limits.max_frames - frames)
                return fail("more than " + std::to_string(limits.max_frames) + " frames");
            add(std::move(f));
        } else if (tag == Input) {
            ReplayFrame f;
            uint8_t head;
            if (!in.bounded(f.time_units, 0, UINT32_MAX) || !in.byte(head)) return fail("an input frame is cut short");
            // A head of 5 means the back key and two touches.
            f.back = head & 1;
            const size_t touches = head >> 1;
            if (touches > limits.max_touches)
                return fail("a frame with more than " + std::to_string(limits.max_touches) + " touches");
            // A frame without input has one form only, the run record, which is also how
            // encode_replay() writes it.
            if (touches == 0 && !f.back) return fail("an input frame without input");
            for (size_t i = 0; i < touches; ++i) {
                uint64_t id_phase;
                ReplayTouch t;
                // The bound lets through ids up to 65536 with any of the four phase values, so the
                // split below needs no check of its own.
                if (!in.bounded(id_phase, 0, uint64_t(kMaxTouchId) * 4 + 3) ||
                    !in.zigzag32(t.x, -kMaxPosition, kMaxPosition) || !in.zigzag32(t.y, -kMaxPosition, kMaxPosition))
                    return fail("a touch is cut short or out of range");
                t.id = int(id_phase / 4);
                t.phase = TouchPhase(id_phase % 4);
                f.touches.push_back(t);
            }
            if (frames + 1 > limits.max_frames)
                return fail("more than " + std::to_string(limits.max_frames) + " frames");
            add(std::move(f));
        } else if (tag == Resize) {
            // A second resize before the same frame replaces the first, so only the last size is
            // kept.
            if (!in.bounded(pending.new_w, kMinScreen, kMaxScreen) ||
                !in.bounded(pending.new_h, kMinScreen, kMaxScreen))
                return fail("a screen size is cut short or out of range");
            pending.resized = has_pending = true;
        } else if (tag == Away) {
            pending.sent_away = has_pending = true;
        } else {
            return fail("unknown record " + std::to_string(tag));
        }
        // Tested after each record. A run adds its time by one multiplication, so even a very long
        // one costs no more than a single record before it is refused.
        if (seconds > limits.max_seconds)
            return fail("longer than " + std::to_string(int(limits.max_seconds)) + " s of play");
    }
    // Such a record would otherwise vanish without notice, since only a following frame can carry
    // it.
    if (has_pending) return fail("a resize or departure that no frame follows");
    if (!in.zigzag32(out.final_score, INT32_MIN, INT32_MAX)) return fail("its final score is cut short");
    if (!in.done()) return fail("bytes after its end");
    return true;
}

}  // namespace lb
