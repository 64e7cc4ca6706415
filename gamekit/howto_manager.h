// howtoManager on "Howto": the two how-to pages in Korean and in English, and the marker that
// is shown exactly while they are open.
#pragma once
#include "engine/scene.h"
#include "gamekit/kit.h"

namespace lb {

class howtoManager : public ComponentOf<howtoManager> {
public:
    ObjRef HowtoKor, HowtoKor2;  // the Korean pages 1 and 2
    ObjRef HowtoEng, HowtoEng2;  // the English pages 1 and 2
    ObjRef checkObj;             // the marker shown exactly while the pages are open

    bool is_open() const { return checkObj && checkObj->active_self(); }

    void ShowHowto() {
        game::show(game::korean(engine()) ? HowtoKor : HowtoEng, true);
        game::show(checkObj, true);
    }
    void NextBtnKor() { flip(HowtoKor, HowtoKor2); }
    void PreBtnKor() { flip(HowtoKor2, HowtoKor); }
    void NextBtnEng() { flip(HowtoEng, HowtoEng2); }
    void PreBtnEng() { flip(HowtoEng2, HowtoEng); }
    void AllactiveFalse() {
        for (auto* r : {&HowtoKor, &HowtoKor2, &HowtoEng, &HowtoEng2, &checkObj}) game::show(*r, false);
    }

private:
    static void flip(const ObjRef& hide, const ObjRef& reveal) {
        game::show(hide, false);
        game::show(reveal, true);
    }
};

// The how-to component of a scene's "Howto" object, or null.
inline howtoManager* find_howto(Scene& scene) { return game::find<howtoManager>(scene, "Howto").get(); }

}  // namespace lb
