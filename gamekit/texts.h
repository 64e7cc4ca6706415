// Every word the game shows, in Korean and in English, in one table: the place to read, review
// and change a text. Layouts and components name a text from here and never spell one
// themselves. The Korean is written as a native game writer would: the friendly polite "-요"
// throughout, one name for a thing everywhere (the gold box, "코스튬" for a costume).
//
// A text that carries a number or a name has "{}" where it goes, filled in order by fill().
// What the browser's page says before the game runs (its notices) lives in the page itself,
// and the words a player's drawn name is made of live with the name generator.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "gamekit/kit.h"

namespace lb::game::texts {

// ---- Head-up display and play ----------------------------------------------------------------
inline constexpr Text kHudBest{"최고", "BEST"};
inline constexpr Text kFever{"피버", "FEVER"};
inline constexpr Text kCombo{"콤보", "COMBO"};
inline constexpr Text kDailyChallenge{"오늘의 도전", "DAILY CHALLENGE"};
// A day: "{month} {day}", the month a number in Korean and a short name in English.
inline constexpr Text kMonthDay{"{}월 {}일", "{} {}"};
// The daily button's day while the board's seed of the day is on its way, and when it could
// not be had (the daily is then played on this device's board only).
inline constexpr Text kDailyWaiting{"{} · 불러오는 중…", "{} · LOADING…"};
inline constexpr Text kDailyOffline{"{} · 오프라인", "{} · OFFLINE"};
inline constexpr std::string_view kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// ---- Pause panel -----------------------------------------------------------------------------
inline constexpr Text kPaused{"일시 정지", "PAUSED"};
inline constexpr Text kResume{"계속하기", "Resume"};
inline constexpr Text kReplay{"다시 하기", "Replay"};
inline constexpr Text kSound{"소리", "Sound"};
inline constexpr Text kSymbolsOn{"기호 켜짐", "Symbols on"};
inline constexpr Text kSymbolsOff{"기호 꺼짐", "Symbols off"};
inline constexpr Text kHowToPlay{"게임 방법", "How to play"};
inline constexpr Text kQuit{"나가기", "Quit"};
inline constexpr Text kItemsForNextGame{"다음 게임에 쓸 아이템", "Items for your next game"};

// ---- Results ---------------------------------------------------------------------------------
inline constexpr Text kGameOver{"게임 오버", "GAME OVER"};
inline constexpr Text kScore{"점수", "SCORE"};
inline constexpr Text kBest{"최고 점수", "BEST"};
inline constexpr Text kPreviousBest{"이전 최고 점수", "PREVIOUS BEST"};
inline constexpr Text kMaxCombo{"최대 콤보", "MAX COMBO"};
inline constexpr Text kTrucks{"보낸 트럭", "TRUCKS"};
inline constexpr Text kResultsReplay{"다시 하기", "REPLAY"};
inline constexpr Text kRanking{"랭킹", "RANKING"};
inline constexpr Text kShare{"공유", "SHARE"};
inline constexpr Text kCoinsThisGame{"이번 게임\n코인", "COINS\nTHIS GAME"};
inline constexpr Text kTwice{"2배", "x2"};
inline constexpr Text kLostTruckArrived{"트럭이 도착해 버렸어요!", "The truck reached the bay!"};
inline constexpr Text kLostOrder{"순서가 틀렸어요!", "Out of number order!"};
inline constexpr Text kLostColour{"다른 색 상자를 눌렀어요!", "A box of another colour!"};
// The daily game's badge: "{day}\n{best}".
inline constexpr Text kDailyBadge{"오늘의 도전 · {}\n{}", "DAILY CHALLENGE · {}\n{}"};
inline constexpr Text kDailyBest{"오늘 최고 {}", "DAILY BEST {}"};
inline constexpr Text kNewDailyBest{"오늘 최고 기록 경신! {}", "NEW DAILY BEST! {}"};

// ---- Sharing a game (toasts) -----------------------------------------------------------------
inline constexpr Text kShared{"공유했어요!", "Shared!"};
inline constexpr Text kLinkCopied{"링크를 복사했어요. 붙여 넣어 보내 보세요!", "Link copied: paste it to a friend!"};
inline constexpr Text kLinkNotCopied{"링크를 복사하지 못했어요.", "The link could not be copied."};
inline constexpr Text kSavedPathCopied{"파일로 저장하고 경로를 복사했어요:", "Saved, path copied:"};
inline constexpr Text kSavedAsFile{"파일로 저장했어요:", "Saved as a file:"};
inline constexpr Text kShareCode{" · 코드 {}", " · code {}"};
inline constexpr Text kNotShared{"이 게임은 공유할 수 없었어요.", "This game could not be shared."};

// ---- Shop ------------------------------------------------------------------------------------
inline constexpr Text kShop{"상점", "SHOP"};
inline constexpr Text kItemsTab{"아이템", "Items"};
inline constexpr Text kCostumesTab{"코스튬", "Costumes"};
inline constexpr Text kColoursTab{"색깔", "Colours"};
inline constexpr Text kItemsHint{"아이템은 다음 게임 한 판에 쓰여요", "Each item works in your next game"};
inline constexpr Text kSlowTruck{"느린 트럭", "Slow truck"};
inline constexpr Text kSlowTruckWhat{"다음 게임의 트럭이\n0.5초 느리게 와요",
                                     "Next game, every truck\ndrives 0.5 s slower"};
inline constexpr Text kLongerFever{"긴 피버", "Longer fever"};
inline constexpr Text kLongerFeverWhat{"다음 게임의 피버가\n0.5초 더 길어요",
                                       "Next game, the fever\nlasts 0.5 s longer"};
inline constexpr Text kClearBomb{"클리어 폭탄", "Clear bomb"};
inline constexpr Text kClearBombWhat{"한 번 터뜨리면 판이 새로\n바뀌고 새 트럭이 와요",
                                     "Once a game: a fresh\nboard and a new truck"};
inline constexpr Text kBought{"구매 완료", "Bought"};
inline constexpr Text kNotEnoughCoins{"코인이 부족해요. {}코인이 필요해요.", "Not enough coins: this costs {}."};
inline constexpr Text kOwned{"보유 중", "OWNED"};
inline constexpr Text kWorn{"착용", "ON"};
inline constexpr Text kBuy{"구매하기", "BUY"};
inline constexpr Text kWear{"착용하기", "WEAR"};
inline constexpr Text kCostumeHint{"코스튬을 골라 보세요", "Tap a costume"};
inline constexpr Text kColourHint{"상자를 고르고 색을 꾹 눌러 보세요", "Pick a box, then hold a finger on a colour"};
inline constexpr Text kPay{"결제", "PAY"};
// The colour advisory, two short lines at most: "{first} & {second}" is the pair of boxes.
inline constexpr Text kBoxPair{"{}번과 {}번", "{} & {}"};
inline constexpr Text kTooAlike{"주의! {} 상자 색이 너무 비슷해서\n구별하기 어려워요",
                                "Careful! Boxes {} are\ntoo alike to tell apart"};
inline constexpr Text kLookAlike{"{}이 있으면 {} 상자가\n비슷해 보여요", "To {} eyes boxes {} look alike"};
inline constexpr Text kMorePairs{". 이런 상자가 {}쌍 더 있어요", "\n(+{} more)"};
inline constexpr Text kRedWeak{"적색약", "red-weak"};
inline constexpr Text kGreenWeak{"녹색약", "green-weak"};
inline constexpr Text kBlueWeak{"청색약", "blue-weak"};

// ---- How-to pages ----------------------------------------------------------------------------
inline constexpr Text kHowtoTitle1{"게임 방법  1 / 2", "How to play  1 / 2"};
inline constexpr Text kHowtoTitle2{"게임 방법  2 / 2", "How to play  2 / 2"};
inline constexpr Text kHowtoTapColour{"트럭과 같은 색의 상자를\n트럭이 도착하기 전에\n모두 터치하세요!",
                                      "Tap every box in the\ntruck's colour before\nthe truck reaches the bay."};
inline constexpr Text kHowtoWrong{"다른 색 상자를 누르거나\n트럭이 도착하면\n게임이 끝나요.",
                                  "Tap a wrong colour, or\nlet the truck arrive,\nand the game is over."};
inline constexpr Text kHowtoCombo{"빠르게 연달아 터치하면 콤보!\n콤보가 높을수록\n점수가 더 커져요.",
                                  "Tap fast, tap in a row:\nthat's a combo. Bigger\ncombos score more."};
inline constexpr Text kHowtoPack{"포장된 상자는\n포장을 먼저 터치해\n벗겨 주세요.",
                                 "A wrapped box?\nTap the wrap away\nfirst."};
inline constexpr Text kHowtoCoin{"상자 위의 코인을 터치해\n모으세요. 상점에서\n아이템을 살 수 있어요.",
                                 "Tap coins to collect\nthem, then spend them\nin the shop."};
inline constexpr Text kHowtoFever{"70번 터치하면 황금 트럭!\n황금 상자는 하나에\n1000점이에요.",
                                  "70 taps call the gold\ntruck: golden boxes\nscore 1000 each!"};
inline constexpr Text kHowtoExtreme{"50000점마다 익스트림 모드!\n같은 색 상자를\n번호 순서대로 터치하세요.",
                                    "Every 50000 points:\nExtreme mode! Tap each\ncolour in number order."};
inline constexpr Text kHowtoItems{"아이템: 느린 트럭, 긴 피버,\n판을 새로 바꾸는 폭탄.",
                                  "Items: a slower truck,\na longer fever, a bomb\nthat refreshes the board."};

// ---- Leaderboard screen ----------------------------------------------------------------------
inline constexpr Text kYou{"나", "YOU"};
inline constexpr Text kNewName{"새 이름", "NEW NAME"};
inline constexpr Text kRankHead{"순위", "#"};
inline constexpr Text kPlayerHead{"플레이어", "PLAYER"};
inline constexpr Text kScoreHead{"점수", "SCORE"};
inline constexpr Text kDateHead{"날짜", "DATE"};
inline constexpr Text kLoading{"불러오는 중…", "Loading…"};
inline constexpr Text kNoScores{"아직 기록이 없어요.\n최고 기록을 세우면 여기에 올라요!",
                                "No scores yet.\nBeat your best and it shows up here!"};
inline constexpr Text kNoScoresToday{"오늘은 아직 기록이 없어요.\n오늘의 도전을 해 보세요!",
                                     "No scores today yet.\nPlay the daily challenge!"};
inline constexpr Text kSignedOut{"로그인하지 않아 기록을 볼 수 없어요.", "Not signed in: no scores to show."};
inline constexpr Text kUnknownPlayer{"알 수 없는 플레이어", "Unknown player"};
inline constexpr Text kFetchingGame{"게임을 불러오는 중…", "Fetching the game…"};
inline constexpr Text kGameNotFetched{"이 게임은 불러올 수 없었어요.", "This game could not be fetched."};
inline constexpr Text kGameNotPlayable{"이 게임은 재생할 수 없어요.", "This game cannot be played."};
// "{recorded rules}", "{this build's rules}".
inline constexpr Text kOtherRules{"이 게임은 다른 규칙(버전 {})으로 기록되어 이 버전({})에서는 볼 수 없어요.",
                                  "Recorded under game rules {}; this version plays rules {}, so it cannot be shown."};
inline constexpr Text kAllTimeTab{"전체", "ALL TIME"};
inline constexpr Text kDailyTab{"오늘 · {}", "DAILY · {}"};

// ---- Watching a replay -----------------------------------------------------------------------
inline constexpr Text kWatching{"다시 보기", "REPLAY"};

// ---- The reward video ------------------------------------------------------------------------
inline constexpr Text kAdLabel{"광고 · 보상형 동영상", "AD · Rewarded video"};
inline constexpr Text kVideoFever{"70번 누르면 황금 트럭이 와요!\n황금 상자는 하나에 1000점",
                                  "70 taps call the gold truck!\nEvery golden box is worth 1000"};
inline constexpr Text kVideoExtreme{"50000점마다 익스트림 모드!\n숫자 순서대로 누르세요",
                                    "Extreme mode every 50000 points!\nTap the numbers in order"};
inline constexpr Text kVideoCostumes{"상점에서 코스튬과 색을 골라요", "Pick box costumes and colours\nin the shop"};
inline constexpr Text kRewardEarned{"보상을 받았어요!", "Reward earned!"};
inline constexpr Text kRewardBack{"✕를 눌러 돌아가세요", "Tap ✕ to go back"};

// ---- The desktop window ----------------------------------------------------------------------
inline constexpr Text kCannotSave{"저장할 수 없어요", "Progress cannot be saved"};
inline constexpr Text kCannotSaveWhy{"이번 게임은 저장되지 않은 채로 계속돼요. 저장 파일이 있는 곳을 확인해 주세요.",
                                     "You can keep playing, but this session will not be saved. "
                                     "Please check the save file's location."};

}  // namespace lb::game::texts

namespace lb::game {

// `text` with each "{}" replaced by the next of `parts`, in order; a "{}" left over stays.
inline std::string fill(std::string_view text, std::initializer_list<std::string_view> parts) {
    std::string out;
    auto next = parts.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{}") == 0 && next != parts.end()) {
            out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
// The text in the player's language, filled.
inline std::string tr_fill(Engine& e, Text t, std::initializer_list<std::string_view> parts) {
    return fill(tr(e, t), parts);
}

}  // namespace lb::game
