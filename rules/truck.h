// The truck of a game as the rules see it: its colour, whether it drives, how long its drive
// lasts and where along it it is, the modes its next switch brings (the gold truck, an extreme
// episode), and the drive times that levels, items and extreme episodes change.
#pragma once
#include "engine/math.h"
#include "rules/tuning.h"

namespace lb::rules {

struct Truck {
    int TruckIndex = -1;                                 // colour index 0..4, 5 for the gold truck; -1 before the first
    bool run = false;                                    // a truck is driving
    float duration = tuning::kDriveSeconds;              // a normal truck's drive, seconds
    bool fevertime = false;                              // the next truck is the gold truck
    bool feverDrive = false;                             // the current drive is the gold truck's
    bool ExtremeTime = false;                            // extreme mode is due or under way
    bool ExOnce = true;                                  // extreme mode may start at the next truck switch
    int busCount = 0;                                    // trucks of the current extreme episode
    float durationbefore = 0;                            // the normal drive, kept during extreme mode
    float durationvalue = tuning::kExtremeDriveSeconds;  // an extreme truck's drive, seconds
    bool levelChange = false;                            // a level-up waits for the next truck switch
    bool first = true;                                   // the next colour is the game's first
    double runtime = 0;                                  // clock time at which the drive began
    float progress = 0;                                  // the drive done, 0..1
    Vec3 from, to;                                       // the drive's start and arrival points (world)

    // The drive this truck has: the gold truck's (`gold_drive`) or a normal one.
    float drive_seconds(float gold_drive) const { return feverDrive ? gold_drive : duration; }
    // Where the truck stands along its drive.
    Vec3 position() const { return from + (to - from) * progress; }
    // Brings `progress` to the clock and says whether the truck has arrived.
    bool drive_to(double clock, float gold_drive);
    // Levels take half a second off the drive, down to the shortest.
    void speed_up();
    // The slow-truck item.
    void slow() { duration += tuning::kSlowTruckBonus; }
    // An episode's start: the extreme drive stands in for the normal one, and the next
    // episode's will be shorter.
    void begin_extreme();
    void extreme_level_up();
    // The order after the episode's last truck: the normal drive comes back.
    bool extreme_over() const { return busCount > tuning::kExtremeTrucks - 1; }
    void end_extreme();
};

}  // namespace lb::rules
