// The shop dresses an extreme box in the selected costume when the box starts (ExtremeBox::dress);
// this side of it lives beside the box it dresses, as the shop may not reach into extreme mode.
#include "extreme/extreme_manager.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

void BoxManager::SetCostume2(Sprite* sr, SceneObject* obj, ExtremeBox& b) {
    if (!dress(sr, obj)) {
        if (auto* cover = b.Cover.get()) cover->set_active(false);
        b.hasCover = false;
    }
}

}  // namespace lb
