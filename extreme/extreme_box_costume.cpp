// The shop's side of dressing an extreme box in the selected costume, beside the box it dresses.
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
