// An extreme box puts on the selected costume when it starts, as the board's boxes do; the
// shop's side of it lives here, beside the box it dresses.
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

void ExtremeBox::on_start() {
    if (auto bm = game::find<BoxManager>(scene(), "BoxManager"))
        bm->SetCostume2(object().get<Sprite>(), Cover.get(), *this);
}

}  // namespace lb
