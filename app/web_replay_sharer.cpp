/*
 * Makes a link to the current page that carries a replay, or a board's code for it, and passes it
 * to the browser. share() picks the form of the link, hand_to_page() starts the JavaScript side
 * and keeps the returned id in asked_, and the task queued by each_frame() asks for that id's
 * answer until one comes, then calls the waiting callback. All of it compiles only under
 * Emscripten.
 */
#include "app/web_replay_sharer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/engine.h"
#include "replay/base64url.h"

namespace lb {
namespace {

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, lb_js_page_address, (char* out, int room), {
    var page = String(location.href).split("#")[0];
    var n = lengthBytesUTF8(page);
    if (n < room) stringToUTF8(page, out, room);
    return n;
});

// Starts handing the link over; its answer (1 share sheet, 2 clipboard, 3 neither) waits in
// Module.lbShareAnswers under the returned id.
EM_JS(int, lb_js_share_link, (const char* url), {
    var link = UTF8ToString(url);
    Module.lbShareAnswers = Module.lbShareAnswers || {};
    Module.lbShareNext = (Module.lbShareNext || 0) + 1;
    var id = Module.lbShareNext;
    var done = function(how) { Module.lbShareAnswers[id] = how; };
    var copy = function() {
        if (navigator.clipboard && navigator.clipboard.writeText)
            navigator.clipboard.writeText(link).then(function() { done(2); }, function() { done(3); });
        else
            done(3);
    };
    try {
        // A dismissed or failed share sheet rejects the promise, and the link then goes to the
        // clipboard instead.
        if (navigator.share)
            navigator.share({url : link}).then(function() { done(1); }, function() { copy(); });
        else
            copy();
    } catch (e) {
        done(3);
    }
    return id;
});

// Zero means no answer yet, which works because answers start at 1. Taking an answer deletes it,
// so an id yields it once.
EM_JS(int, lb_js_share_answer, (int id), {
    var box = Module.lbShareAnswers;
    if (!box || !box[id]) return 0;
    var how = box[id];
    delete box[id];
    return how;
});
// clang-format on

std::string page_address() {
    // With no room the call only measures. A 20-byte address then needs room 21, since the script
    // writes only when n < room, which leaves a byte for the terminator.
    const int size = lb_js_page_address(nullptr, 0);
    if (size <= 0) return "";
    std::string text(size_t(size) + 1, '\0');
    lb_js_page_address(text.data(), int(text.size()));
    text.resize(size_t(size));
    return text;
}

}  // namespace

WebReplaySharer::WebReplaySharer(Engine& engine, std::unique_ptr<Transport> board)
    : engine_(engine), board_transport_(std::move(board)) {
    if (board_transport_) board_ = std::make_unique<BoardClient>(*board_transport_);
    each_frame();
}

WebReplaySharer::~WebReplaySharer() = default;

// The task queues its own successor at the end, so one call from the constructor keeps the polling
// going.
void WebReplaySharer::each_frame() {
    engine_.main_queue().post(life_.guard([this] {
        if (board_transport_) board_transport_->poll();
        if (asked_ != 0) {
            if (const int how = lb_js_share_answer(asked_); how != 0) {
                // asked_ is cleared and the callback moved out of waiting_ before it runs, so the
                // callback may itself start another share.
                asked_ = 0;
                ShareResult r;
                r.kind = ShareResult::Kind::Link;
                r.where = link_;
                r.sheet = how == 1;
                r.copied = how == 1 || how == 2;
                engine_.log().line("share: " + link_);
                if (auto done = std::move(waiting_)) done(std::move(r));
            }
        }
        each_frame();
    }));
}

void WebReplaySharer::hand_to_page(const std::string& link, ReplayHost::Shared done) {
    link_ = link;
    waiting_ = std::move(done);
    asked_ = lb_js_share_link(link.c_str());
}

void WebReplaySharer::share(const std::vector<uint8_t>& bytes, const Replay&, ReplayHost::Shared done) {
    const std::string page = page_address();
    if (asked_ != 0 || page.empty()) {
        engine_.main_queue().post([done = std::move(done)] {
            ShareResult r;
            r.why = "a share is already under way";
            if (done) done(std::move(r));
        });
        return;
    }
    if (!board_) return hand_to_page(page + "#replay=" + to_base64url(bytes), std::move(done));
    // The board answers later, so the lambda owns copies of page and bytes: the long-link fallback
    // needs both when the caller's vector may be gone.
    board_->share_replay(
        bytes, life_.guard([this, page, bytes, done = std::move(done)](BoardCall call, std::string code) mutable {
            if (call.outcome == BoardCall::Done) return hand_to_page(page + "#r=" + code, std::move(done));
            // The board is away or refused it: the long link still plays it.
            engine_.log().line("share: the board did not take the replay: " + call.error);
            hand_to_page(page + "#replay=" + to_base64url(bytes), std::move(done));
        }));
}

}  // namespace lb

#endif  // __EMSCRIPTEN__
