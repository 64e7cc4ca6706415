/*
 * Works out the drive's progress from the clock and swaps the normal drive time out and back
 * around an extreme episode, so begin_extreme must come before end_extreme.
 */
#include "rules/truck.h"

#include <algorithm>

namespace lb::rules {

bool Truck::drive_to(double clock, float gold_drive) {
    const float T = drive_seconds(gold_drive);
    // A drive time of zero or less counts as finished, which also avoids the division.
    progress = T > 0 ? std::clamp(float((clock - runtime) / T), 0.f, 1.f) : 1.f;
    // Within rounding of the arrival point, as positions are compared after interpolation.
    const Vec3 d = position() - to;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void Truck::speed_up() {
    duration = duration > tuning::kDriveShortest ? duration - tuning::kDriveStep : tuning::kDriveShortest;
}

void Truck::begin_extreme() {
    ExOnce = false;
    // Calling this again before end_extreme would save the extreme drive as the normal one.
    durationbefore = duration;
    duration = durationvalue;
}

void Truck::extreme_level_up() {
    if (durationvalue > tuning::kExtremeDriveFloor) durationvalue -= tuning::kExtremeDriveStep;
}

void Truck::end_extreme() {
    ExtremeTime = false;
    busCount = 0;
    duration = durationbefore;
    ExOnce = true;
}

}  // namespace lb::rules
