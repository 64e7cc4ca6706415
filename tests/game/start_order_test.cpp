// The play scene's start order that the items rely on: the truck sets its drive time in its own
// start, and the play controller's start adds a bought slow truck to it, so the truck must start
// first. The layout creates the play controller before the truck, so only the declared start order
// (not the order of creation) can keep the item from being overwritten.
#include "engine/ui.h"
#include "game_fixture.h"

namespace lb::test {

using StartOrder = GameFixture;

TEST_F(StartOrder, TheTruckStartsBeforeThePlayControllerWhateverTheLayoutCreatesFirst) {
    // The scene is created (not yet started) by the fixture; the item was bought before it.
    shared(*engine).shop.TruckSlow = true;
    step();
    EXPECT_TRUE(gm().core().items.ItemTS);
    EXPECT_FLOAT_EQ(truck().core().duration, 4.5f) << "the truck's start ran after the play controller's";
    EXPECT_FALSE(shared(*engine).shop.TruckSlow) << "the item is used up by this game";
}

}  // namespace lb::test
