/*
 * Turns a finished game's bytes into a file, a short code or a link, and reports the result once
 * through `finish`. `share` writes the file first, so a board that fails or is slow cannot cost
 * the player the local copy. Without a board the result is posted to the engine's main queue; with
 * one it waits for the board's answer, which `each_frame` keeps polling for. Both ways pass
 * through `life_`, whose guard ties the callbacks to this object's life.
 */
#include "app/replay_sharer.h"

#include <cstdio>
#include <filesystem>

#include "app/file_replay_store.h"
#include "engine/engine.h"

namespace lb {

namespace fs = std::filesystem;

std::string shared_file_name(const Replay& replay, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[96];
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 126 and 11 print as 2026 and 12.
    std::snprintf(name, sizeof name, "loadingbay-%04d%02d%02d-%02d%02d-%d.lbr", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, int(replay.final_score));
    return name;
}

std::string shared_folder_beside(const std::string& prefs_path) {
    return (fs::path(prefs_path).parent_path() / "shared").string();
}

FileReplaySharer::FileReplaySharer(Engine& engine, FileShareSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
    if (settings_.board) {
        // The client works over the transport that `settings_` owns. `board_` is declared after
        // `settings_`, so it is destroyed first.
        board_ = std::make_unique<BoardClient>(*settings_.board);
        each_frame();
    }
}

FileReplaySharer::~FileReplaySharer() = default;

void FileReplaySharer::post(std::function<void()> fn) { engine_.main_queue().post(life_.guard(std::move(fn))); }

void FileReplaySharer::each_frame() {
    // Each run polls and then posts the next one, so a single call from the constructor keeps the
    // chain going. It starts only when a board is set, which is why the pointer is used without a
    // test.
    post([this] {
        settings_.board->poll();
        each_frame();
    });
}

// A second share within the same minute of the same score gets "-2", "-3" ...: nothing is
// written over.
std::string FileReplaySharer::write_file(const std::vector<uint8_t>& bytes, const Replay& replay, std::string& why) {
    if (settings_.folder.empty()) {
        why = "the preferences are in memory: there is no folder to keep a file in";
        return {};
    }
    std::error_code ec;
    fs::create_directories(settings_.folder, ec);
    const std::time_t now = settings_.now ? settings_.now() : std::time(nullptr);
    const std::string name = shared_file_name(replay, now);
    fs::path path = fs::path(settings_.folder) / name;
    // `stem()` drops ".lbr" so that the number goes before the extension: "...-69980.lbr" is
    // followed by "...-69980-2.lbr".
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = fs::path(settings_.folder) / (fs::path(name).stem().string() + "-" + std::to_string(n) + ".lbr");
    if (!write_replay_file(path.string(), bytes)) {
        why = "cannot write " + path.string();
        return {};
    }
    return path.string();
}

void FileReplaySharer::finish(ShareResult result, ReplayHost::Shared done) {
    // The clipboard gets `where`, the link or the path, and a failed share leaves it as it was.
    // This has to come before `done`, which takes the result away with `copied` in it.
    if (result.kind != ShareResult::Kind::Failed && settings_.copy) result.copied = settings_.copy(result.where);
    engine_.log().line(result.kind == ShareResult::Kind::Failed ? "share: nothing shared: " + result.why
                                                                : "share: " + result.where);
    if (done) done(std::move(result));
}

void FileReplaySharer::share(const std::vector<uint8_t>& bytes, const Replay& replay, ReplayHost::Shared done) {
    ShareResult r;
    std::string why;
    r.file = write_file(bytes, replay, why);
    if (!r.file.empty()) {
        r.kind = ShareResult::Kind::File;
        r.where = r.file;
    } else {
        r.why = why;
    }
    if (!board_) {
        // Posted even though the result is already known, because `done` must not run inside
        // `share`. The lambda is mutable so that it can move its captures out; it is good for one
        // run.
        post([this, r = std::move(r), done = std::move(done)]() mutable { finish(std::move(r), std::move(done)); });
        return;
    }
    board_->share_replay(
        bytes, life_.guard([this, r = std::move(r), done = std::move(done)](BoardCall call, std::string code) mutable {
            if (call.outcome == BoardCall::Done) {
                r.code = code;
                // Without a page the code is still handed over, but `kind` and `where` stay as the
                // file step left them. With one, the link replaces the path in `where`, while
                // `file` still holds the path.
                if (!settings_.page.empty()) {
                    r.kind = ShareResult::Kind::Link;
                    r.where = settings_.page + "#r=" + code;
                }
            } else {
                engine_.log().line("share: the board did not take the replay: " + call.error);
                // A board failure adds to the reason only if the file failed too; with a file
                // written the share still counts as a success and the board's error is just
                // logged.
                if (r.kind == ShareResult::Kind::Failed)
                    r.why += "; the board did not take it either (" + call.error + ")";
            }
            finish(std::move(r), std::move(done));
        }));
}

}  // namespace lb
