// Touch phases as the shells report them: finger events between frames become one list of
// touches per frame, and a tap inside one frame is never lost.
#include "engine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb {
namespace {

// "id:phase@x,y" for every touch of a frame, e.g. "0:began@10,20".
std::vector<std::string> describe(const InputFrame& frame) {
    static const char* names[] = {"began", "moved", "stationary", "ended"};
    std::vector<std::string> out;
    for (auto& t : frame.touches)
        out.push_back(std::to_string(t.id) + ":" + names[int(t.phase)] + "@" + std::to_string(int(t.position.x)) + "," +
                      std::to_string(int(t.position.y)));
    return out;
}

using Lines = std::vector<std::string>;

TEST(TouchTracker, PressMoveHoldReleaseAcrossFrames) {
    TouchTracker tracker;
    tracker.press(0, {10, 20});
    EXPECT_EQ(describe(tracker.take_frame()), Lines{"0:began@10,20"});
    EXPECT_EQ(describe(tracker.take_frame()), Lines{"0:stationary@10,20"});
    tracker.move(0, {15, 25});
    tracker.move(0, {30, 40});
    InputFrame moved = tracker.take_frame();
    EXPECT_EQ(describe(moved), Lines{"0:moved@30,40"});
    EXPECT_TRUE(moved.pointer_down);
    tracker.move(0, {30, 40});  // no change of place: not a move
    EXPECT_EQ(describe(tracker.take_frame()), Lines{"0:stationary@30,40"});
    tracker.release(0, {31, 41});
    InputFrame ended = tracker.take_frame();
    EXPECT_EQ(describe(ended), Lines{"0:ended@31,41"});
    EXPECT_FALSE(ended.pointer_down);
    EXPECT_FALSE(tracker.any_down());
    EXPECT_TRUE(tracker.take_frame().touches.empty());
}

TEST(TouchTracker, TapInsideOneFrameBeginsThenEnds) {
    TouchTracker tracker;
    tracker.press(0, {100, 200});
    tracker.move(0, {105, 205});
    tracker.release(0, {110, 210});
    EXPECT_FALSE(tracker.any_down());
    EXPECT_EQ(describe(tracker.take_frame()), Lines{"0:began@110,210"});
    EXPECT_EQ(describe(tracker.take_frame()), Lines{"0:ended@110,210"});
    EXPECT_TRUE(tracker.take_frame().touches.empty());
}

TEST(TouchTracker, TwoTouchesInOneFrameKeepTheirOwnPhases) {
    TouchTracker tracker;
    tracker.press(0, {1, 1});
    tracker.press(1, {2, 2});
    InputFrame both = tracker.take_frame();
    EXPECT_EQ(describe(both), (Lines{"0:began@1,1", "1:began@2,2"}));
    EXPECT_EQ(both.pointer.x, 1);  // the pointer is the first touch
    tracker.release(0, {1, 1});
    tracker.move(1, {3, 3});
    EXPECT_EQ(describe(tracker.take_frame()), (Lines{"0:ended@1,1", "1:moved@3,3"}));
    tracker.press(0, {4, 4});  // the same finger again: a new touch
    EXPECT_EQ(describe(tracker.take_frame()), (Lines{"1:stationary@3,3", "0:began@4,4"}));
}

TEST(TouchTracker, BackKeyCountsForOneFrame) {
    TouchTracker tracker;
    tracker.back();
    EXPECT_TRUE(tracker.take_frame().back_pressed);
    EXPECT_FALSE(tracker.take_frame().back_pressed);
}

}  // namespace
}  // namespace lb
