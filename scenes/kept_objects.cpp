/*
 * Makes the kept shop and data objects once, looking each up by name so repeated calls add
 * nothing; BoxManager comes first because DataManager's BM points at it.
 */
#include "scenes/kept_objects.h"

#include "data/data_manager.h"
#include "scenes/shop_tabs.h"
#include "shop/box_manager.h"

namespace lb {

void ensure_kept_objects(Scene& scene) {
    if (!scene.find("BoxManager")) {
        auto& bm = scene.create("BoxManager");
        bm.keep_across_loads = true;
        build_shop_panel(scene, bm, bm.add<BoxManager>());
    }
    if (!scene.find("DataManager")) {
        auto& dm = scene.create("DataManager");
        dm.keep_across_loads = true;
        dm.add<DataManager>().BM = scene.find("BoxManager");
    }
}

}  // namespace lb
