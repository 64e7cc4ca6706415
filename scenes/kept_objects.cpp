#include "scenes/kept_objects.h"

#include "data/data_manager.h"
#include "scenes/scene_kit.h"
#include "shop/box_manager.h"

namespace lb {

void ensure_kept_objects(Scene& scene) {
    if (!scene.find("BoxManager")) {
        auto& bm = scene.create("BoxManager");
        bm.keep_across_loads = true;
        bm.add<BoxManager>();
        // The shop panel travels with it; its screens are laid out by the shop.
        auto& canvas = scene.create("ShopCanvas", &bm);
        canvas.add<Canvas>().order = 50;
        canvas.set_active(false);
    }
    if (!scene.find("DataManager")) {
        auto& dm = scene.create("DataManager");
        dm.keep_across_loads = true;
        dm.add<DataManager>().BM = scene.find("BoxManager");
    }
}

}  // namespace lb
