// The numbers that decide how a game plays, in one place: drive times, level thresholds, combo
// windows, fever, scoring and the timing of the countdown, the truck change and the game-over
// blinks. The rules core (rules/) and the components of gameplay/ read them from here and nowhere
// else holds its own copy; a change here is a change of the game's rules (and of the pinned
// event-log digest).
#pragma once

namespace lb::tuning {

// --- The truck ---------------------------------------------------------------------------
inline constexpr float kDriveSeconds = 4.f;         // a normal truck's drive at the start of a game
inline constexpr float kDriveStep = 0.5f;           // what each level-up takes off the drive
inline constexpr float kDriveShortest = 2.5f;       // a level-up never makes the drive shorter
inline constexpr float kSlowTruckBonus = 0.5f;      // what the slow-truck item adds to the drive
inline constexpr float kExtremeDriveSeconds = 7.f;  // an extreme truck's drive in a game's first episode
inline constexpr float kExtremeDriveStep = 1.f;     // each episode's start takes this off the next one's
inline constexpr float kExtremeDriveFloor = 4.9f;   // ... while the drive is above this (7, 6, 5, 4, 4 ...)
inline constexpr int kExtremeTrucks = 9;            // trucks of one extreme episode
inline constexpr float kAlertFromX = -0.6f;         // the red alert fades in once the truck is past this x
inline constexpr float kAlertFadeSeconds = 2.f;     // ... over this long
inline constexpr float kAlertFullAlpha = 0.8f;      // ... up to this opacity
inline constexpr double kTruckSwitchDelay = 0.02;   // from `Order` to the next truck being drawn

// --- The board ---------------------------------------------------------------------------
// Each new colour of a box rolls once for a pack (one in kPackOneIn) and, failing that, once for
// a coin (one in kCoinOneIn), while the board holds fewer than the most of each.
inline constexpr int kPackOneIn = 10;
inline constexpr int kCoinOneIn = 10;
inline constexpr int kMostPacks = 3;  // packs lying on the board at once
inline constexpr int kMostCoins = 2;  // coins lying on the board at once

// --- Levels ------------------------------------------------------------------------------
// Passing a score (strictly) raises the level by one; each step may shorten the drive and
// tighten one of the two combo windows (0: that window is left as it is).
struct LevelStep {
    int score_above;
    bool faster_truck;
    float combo1, combo2;
};
inline constexpr LevelStep kLevelSteps[] = {
    {30000, true, 2.1f, 0.f},    // level 1 -> 2
    {80000, true, 0.f, 1.25f},   // level 2 -> 3
    {200000, true, 1.7f, 0.f},   // level 3 -> 4
    {500000, false, 0.f, 1.0f},  // level 4 -> 5
};
inline constexpr float kLevelMusicPitchStep = 0.05f;  // the music speeds up by this per level
inline constexpr int kExtremeEvery = 50000;           // an extreme spell is due at each multiple

// --- Combo ---------------------------------------------------------------------------------
inline constexpr float kComboTimeout = 1.5f;  // the combo's first window (`comboDelay` at start)
inline constexpr float kCombo1 = 2.5f;        // the window after the board is renewed: fever end, bomb (`combo1`)
inline constexpr float kCombo2 = 1.5f;        // the window after a correct tap (`combo2`)
inline constexpr int kComboEffectFrom = 7;    // combos from here on burst and show their number

// --- Fever -------------------------------------------------------------------------------
inline constexpr int kFeverTaps = 70;             // correct taps that fill the gauge (`maxCount`)
inline constexpr float kFeverDriveSeconds = 3.f;  // the gold truck's drive (`maxfevertime`)
inline constexpr float kFeverMoreBonus = 0.5f;    // what the longer-fever item adds to it
inline constexpr int kFeverBoxes = 16;            // golden boxes on the fever board
inline constexpr int kFeverBoxPoints = 1000;      // points for each golden box

// --- Scoring -----------------------------------------------------------------------------
// A correct tap at combo c scores c plus a bonus by tens of combo: kComboBonus[c / 10], and 8
// per ten beyond the table; at the top level the first two tens score kTopLevelBonus more.
inline constexpr int kComboBonus[] = {0, 1, 4, 6, 16, 20, 36, 42};
inline constexpr int kComboBonusBeyond = 8;
inline constexpr int kTopLevel = 5;
inline constexpr int kTopLevelBonus = 5;

// --- Countdown and sequences ---------------------------------------------------------------
inline constexpr float kReadySpeed = 20.f;          // the ready banner's slide, units per second
inline constexpr float kReadyHoldUntil = 1.f;       // the banner holds in the centre until then
inline constexpr float kGoAt = 1.5f;                // the go banner comes this long after the start
inline constexpr double kGoToDrive = 0.8;           // the truck sets off this long after "go"
inline constexpr double kTruckChangeDelay = 0.045;  // from a cleared colour to `Order`
inline constexpr double kBlinkSeconds = 0.3;        // each half of a game-over blink
inline constexpr int kBlinks = 3;                   // blinks before the results
inline constexpr double kBlinkToResults = 0.2;      // the pause after the last blink

}  // namespace lb::tuning
