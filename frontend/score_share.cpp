// The results screen's share button. The game's replay is the app's (the recorder handed it to
// the session at game over); the shell decides what sharing is (services/replay_host.h), and
// the player reads in a toast, in their language, what became of it.
#include <filesystem>

#include "engine/engine.h"
#include "frontend/score_manager.h"
#include "gamekit/kit.h"
#include "services/replay_host.h"
#include "services/toast.h"

namespace lb {

namespace {

std::string share_note(Engine& e, const ShareResult& r) {
    using game::Text;
    switch (r.kind) {
        case ShareResult::Kind::Link:
            if (r.sheet) return game::tr_s(e, Text{"공유했어요!", "Shared!"});
            // A link that reached no clipboard is too long to read off a toast.
            return game::tr_s(
                e, r.copied ? Text{"링크를 복사했어요. 붙여 넣어 보내 보세요!", "Link copied: paste it to a friend!"}
                            : Text{"링크를 복사하지 못했어요.", "The link could not be copied."});
        case ShareResult::Kind::File: {
            std::string note =
                game::tr_s(e, r.copied ? Text{"파일로 저장하고 경로를 복사했어요:", "Saved, path copied:"}
                                       : Text{"파일로 저장했어요:", "Saved as a file:"}) +
                "\n" + std::filesystem::path(r.file).filename().string();
            if (!r.code.empty()) note += game::tr_s(e, Text{" · 코드 ", " · code "}) + r.code;
            return note;
        }
        case ShareResult::Kind::Failed: break;
    }
    return game::tr_s(e, Text{"이 게임은 공유할 수 없었어요.", "This game could not be shared."});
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
