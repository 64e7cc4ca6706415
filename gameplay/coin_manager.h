// CoinManager: a coin lying over a board box. Before its first tick it finds the box under it
// (a short ray forward) and hides the box's picture; a tap collects it, the clear bomb and
// extreme mode remove it.
#pragma once
#include "engine/comp_ref.h"
#include "engine/scene.h"

namespace lb {

class GamePlayManager;

class CoinManager : public ComponentOf<CoinManager> {
public:
    ObjRef BoxOn;         // the box the coin lies on (found by a short ray forward)
    ObjRef coinParticle;  // burst template, spawned where the coin is collected
    ObjRef placed_by;     // the box whose decision placed this coin

    void on_start() override;
    void GetCoin();
    void RemoveCoin();
    void SetBoxNum2();

private:
    CompRef<GamePlayManager> GM;
    void show_box_picture(bool shown);
};

}  // namespace lb
