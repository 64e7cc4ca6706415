// The house video: a film of about fifteen seconds that previews the game's modes (the fever's
// gold truck and golden boxes, the extreme board's numbered boxes, the costumes and colours of
// the shop), drawn over the loaded scene with a countdown, its own sounds (silent when the
// sound switch is off, like every sound of the game) and a close button that appears after a
// few seconds. It runs on unscaled time, so nothing in the game can stop it halfway.
//
// The film only tells its ad what happened: it reached its end (the reward), or it was closed
// (after the end or before). It takes every touch and the back key while it is up: the back
// key closes it once the close button shows, and does nothing before.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace lb {

class UIText;

class HouseVideo : public ComponentOf<HouseVideo> {
public:
    double length = 15, close_after = 5;
    std::weak_ptr<void> owner;       // the film goes, silently, when its ad is gone
    std::function<void()> on_end;    // played to the end
    std::function<void()> on_close;  // closed, at the end or before

    void on_start() override;
    void tick() override;
    void Close();

    double played() const { return played_; }
    bool can_close() const { return played_ >= close_after || ended_; }
    bool ended() const { return ended_; }
    int seconds_left() const;

private:
    void build();
    void animate();
    void scene_fever(float t);
    void scene_extreme(float t);
    void scene_costumes(float t);
    void cue(const char* sound);

    double played_ = 0;
    bool ended_ = false, closed_ = false;
    int last_cue_ = -1, last_tap_ = -1;
    int gold_tapped_ = 0;  // golden boxes whose tap has been heard
    ObjRef fever_, extreme_, costumes_, end_card_, close_btn_;
    UIText* countdown_ = nullptr;
    ObjRef gold_truck_;
    std::vector<ObjRef> tyres_, gold_boxes_, plus_texts_, numbered_, costume_boxes_;
    ObjRef ring_;
};

// Opens a film over the loaded scene and returns its object.
SceneObject& open_house_video(Engine& engine, std::weak_ptr<void> owner, double length, double close_after,
                              std::function<void()> on_end, std::function<void()> on_close);

}  // namespace lb
