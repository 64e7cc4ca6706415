// howtoManager on "Howto": the two how-to pages in Korean and in English, and the marker that
// is shown exactly while they are open.
#pragma once
#include "data/shared_values.h"
#include "engine/scene.h"

namespace lb {

class howtoManager : public ComponentOf<howtoManager> {
public:
    ObjRef HowtoKor, HowtoKor2, HowtoEng, HowtoEng2, checkObj;

    bool is_open() const { return checkObj && checkObj->active_self(); }

    void ShowHowto() {
        show(shared(*this).saved.isKorean == 0 ? HowtoKor : HowtoEng, true);
        show(checkObj, true);
    }
    void NextBtnKor() { flip(HowtoKor, HowtoKor2); }
    void PreBtnKor() { flip(HowtoKor2, HowtoKor); }
    void NextBtnEng() { flip(HowtoEng, HowtoEng2); }
    void PreBtnEng() { flip(HowtoEng2, HowtoEng); }
    void AllactiveFalse() {
        for (auto* r : {&HowtoKor, &HowtoKor2, &HowtoEng, &HowtoEng2, &checkObj}) show(*r, false);
    }

private:
    static void show(const ObjRef& r, bool on) {
        if (auto* o = r.get()) o->set_active(on);
    }
    static void flip(const ObjRef& hide, const ObjRef& reveal) {
        show(hide, false);
        show(reveal, true);
    }
};

// The how-to component of a scene's "Howto" object, or null.
inline howtoManager* find_howto(Scene& scene) {
    auto* o = scene.find("Howto");
    return o ? o->get<howtoManager>() : nullptr;
}

}  // namespace lb
