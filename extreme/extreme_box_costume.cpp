// An extreme box puts on the selected costume when it starts, as the board's boxes do.
#include "extreme/extreme_manager.h"
#include "gamekit/kit.h"
#include "shop/box_manager.h"

namespace lb {

void ExtremeBox::on_start() {
    if (auto bm = game::find<BoxManager>(scene(), "BoxManager"))
        bm->SetCostume2(object().get<Sprite>(), Cover.get(), *this);
}

}  // namespace lb
