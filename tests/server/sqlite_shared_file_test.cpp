// Two connections to one board file (the board's and the wallets', or two servers'): what one
// writes the other reads at its next call, and its own writes go through, whatever its last
// call left read.
#include <gtest/gtest.h>

#include "server/sqlite_board_store.h"
#include "server/sqlite_wallet_store.h"
#include "tests/temp_folder.h"

namespace lb::test {

TEST(SqliteSharedFile, ACallSeesTheOtherConnectionsWritesAndCanWriteAfterThem) {
    const TempFolder folder("lb_shared_file");
    const std::string file = (folder / "board.db").string();
    server::SqliteBoardStore first(file), second(file);
    server::SqliteWalletStore wallets(file);
    const std::string a(32, 'a'), b(32, 'b');
    ASSERT_TRUE(first.add_player(a, "ha"));
    ASSERT_TRUE(first.player(a));  // a read that found its row
    ASSERT_TRUE(second.add_player(b, "hb"));
    wallets.credit_game(a, std::string(64, 'd'), 5, {});
    EXPECT_TRUE(first.player(b)) << "the first connection reads what the second wrote";
    EXPECT_TRUE(first.set_name(a, "Kim")) << "and writes after it";
    EXPECT_TRUE(first.offer_best(kAllTimeBoard, a, 100, "replay", 20261231));
    EXPECT_EQ(second.best(kAllTimeBoard, a).value_or(server::BoardRow{}).score, 100);
}

}  // namespace lb::test
