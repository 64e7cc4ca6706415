/*
 * Adds the shop and data objects to a scene only where a lookup by name finds none, so existing
 * ones are left alone. The shop goes first because the data side captures a reference to it.
 */
#include "scenes/kept_objects.h"

#include <memory>

#include "data/data_manager.h"
#include "engine/comp_ref.h"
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
        // Made whole before it is added: a live scene creates it at once.
        auto data = std::make_unique<DataManager>();
        auto* bm = scene.find("BoxManager");
        CompRef<BoxManager> shop(bm ? bm->get<BoxManager>() : nullptr);
        // With no shop behind the reference, the first run skips this step.
        data->set_first_run_shop([shop] {
            if (auto* s = shop.get()) s->first_run();
        });
        dm.add_component(std::move(data));
    }
}

}  // namespace lb
