// The results screen's share button. The game's replay is the app's (the recorder handed it to
// the session at game over); the shell decides what sharing is (services/replay_host.h), and
// the player reads in a toast, in their language, what became of it.
#include <filesystem>

#include "engine/engine.h"
#include "frontend/score_manager.h"
#include "gamekit/kit.h"
#include "gamekit/texts.h"
#include "services/replay_host.h"
#include "services/toast.h"

namespace lb {

namespace {

std::string share_note(Engine& e, const ShareResult& r) {
    namespace T = game::texts;
    switch (r.kind) {
        case ShareResult::Kind::Link:
            if (r.sheet) return game::tr_s(e, T::kShared);
            // A link that reached no clipboard is too long to read off a toast.
            return game::tr_s(e, r.copied ? T::kLinkCopied : T::kLinkNotCopied);
        case ShareResult::Kind::File: {
            std::string note = game::tr_s(e, r.copied ? T::kSavedPathCopied : T::kSavedAsFile) + "\n" +
                               std::filesystem::path(r.file).filename().string();
            if (!r.code.empty()) note += game::tr_fill(e, T::kShareCode, {r.code});
            return note;
        }
        case ShareResult::Kind::Failed: break;
    }
    return game::tr_s(e, T::kNotShared);
}

}  // namespace

void ScoreManager::Share() {
    game::play_sound(scene(), "MenuClick");
    Engine& e = engine();
    ReplayHost* host = replay_host(e);
    if (!host) {
        show_toast(e, share_note(e, ShareResult{}));
        return;
    }
    ObjRef self = &object();
    host->share_last_game([self, &e](ShareResult r) {
        if (!self.get()) return;  // the results are gone (a new game, the title)
        e.events().emit(e.time().frame, "shared",
                        {{"kind", std::string(r.kind == ShareResult::Kind::Link   ? "link"
                                              : r.kind == ShareResult::Kind::File ? "file"
                                                                                  : "failed")},
                         {"copied", r.copied}});
        show_toast(e, share_note(e, r));
    });
}

}  // namespace lb
