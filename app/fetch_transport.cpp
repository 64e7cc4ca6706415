// See fetch_transport.h. The page keeps each channel's finished answers in
// Module.lbFetchAnswers[channel] until the game takes them.
#include "app/fetch_transport.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

namespace lb {
namespace {

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, lb_js_fetch_channel, (), {
    Module.lbFetchAnswers = Module.lbFetchAnswers || {};
    Module.lbFetchNext = (Module.lbFetchNext || 0) + 1;
    Module.lbFetchAnswers[Module.lbFetchNext] = [];
    return Module.lbFetchNext;
});

// A fetch still running keeps going, but its answer then finds no box and is dropped. Channel
// numbers only count up, so a late answer cannot land in the box of a newer transport.
EM_JS(void, lb_js_fetch_close, (int channel), {
    if (Module.lbFetchAnswers) delete Module.lbFetchAnswers[channel];
});

// Headers come as "name\nvalue\n" pairs. Credentials (cookies) are never sent: the game's own
// Authorization header is its only key.
EM_JS(void, lb_js_fetch,
      (int channel, int id, const char* method, const char* url, const char* body, const char* headers, int timeout_ms),
      {
          var m = UTF8ToString(method), u = UTF8ToString(url), b = UTF8ToString(body);
          var list = UTF8ToString(headers).split("\n"), h = {};
          for (var i = 0; i + 1 < list.length; i += 2) h[list[i]] = list[i + 1];
          var done = function(status, text, error) {
              // Looked up when the answer arrives, not when the request starts, because the
              // channel may have been closed in between.
              var box = Module.lbFetchAnswers && Module.lbFetchAnswers[channel];
              if (box) box.push({id : id, status : status, body : text, error : error});
          };
          var abort = typeof AbortController != "undefined" ? new AbortController() : null;
          var timer = abort ? setTimeout(
                                  function() { abort.abort(); }, timeout_ms)
                            : 0;
          var options = {method : m, headers : h, credentials : "omit", cache : "no-store", mode : "cors"};
          if (m != "GET" && m != "HEAD") options.body = b;
          if (abort) options.signal = abort.signal;
          try {
              // The promise resolves for any HTTP status, so a 404 reaches done() as 404 with its
              // body; only a request that got no complete answer ends in the catch with status 0.
              fetch(u, options)
                  .then(function(res) {
                      return res.text().then(function(text) {
                          // Cleared only once the body has been read, so the timeout covers a slow
                          // body as well as slow headers.
                          clearTimeout(timer);
                          done(res.status, text, "");
                      });
                  })
                  .catch(function(e) {
                      clearTimeout(timer);
                      done(0, "", e && e.name == "AbortError" ? "no answer in time" : String(e && e.message || e));
                  });
          } catch (e) {
              // A throw from the call itself is reported like a failed fetch, so the waiting
              // callback still gets its answer.
              clearTimeout(timer);
              done(0, "", String(e && e.message || e));
          }
      });

// The next finished answer of the channel: its id, or 0 when none has come. The status goes to
// *status, the body and the reason to malloc'ed strings the caller frees.
EM_JS(int, lb_js_fetch_take, (int channel, int* status, char** body, char** error), {
    var box = Module.lbFetchAnswers && Module.lbFetchAnswers[channel];
    if (!box || box.length == 0) return 0;
    var a = box.shift();
    var copy = function(text) {
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte: "abc" takes 4.
        var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
        stringToUTF8(text, p, n);
        return p;
    };
    HEAP32[status >> 2] = a.status;
    HEAP32[body >> 2] = copy(a.body);
    HEAP32[error >> 2] = copy(a.error);
    return a.id;
});
// clang-format on

std::string taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

FetchTransport::FetchTransport(std::string base, int timeout_seconds)
    : base_(std::move(base)), timeout_ms_(timeout_seconds * 1000), channel_(lb_js_fetch_channel()) {}

FetchTransport::~FetchTransport() { lb_js_fetch_close(channel_); }

void FetchTransport::send(HttpRequest request, Done done) {
    const int id = next_id_++;
    waiting_[id] = std::move(done);
    std::string headers;
    for (const auto& [name, value] : request.headers) headers += name + "\n" + value + "\n";
    // The board takes a POST or PUT only as JSON, an empty one (a registration) too.
    const bool sends_body = request.method == "POST" || request.method == "PUT";
    if ((sends_body || !request.body.empty()) && !request.headers.count("Content-Type"))
        headers += "Content-Type\napplication/json\n";
    const std::string url = base_ + request.path;
    lb_js_fetch(channel_, id, request.method.c_str(), url.c_str(), request.body.c_str(), headers.c_str(), timeout_ms_);
}

void FetchTransport::poll() {
    for (;;) {
        int status = 0;
        char* body = nullptr;
        char* error = nullptr;
        const int id = lb_js_fetch_take(channel_, &status, &body, &error);
        if (id == 0) return;
        // Both strings are copied and freed here, before the id is looked up, so an answer nobody
        // waits for leaks nothing.
        HttpAnswer answer{status, taken(body), taken(error)};
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;
        // Moved out and erased before the call, because the callback may call send() and change
        // waiting_. The entry is gone by then, so each callback runs at most once.
        Done done = std::move(it->second);
        waiting_.erase(it);
        if (done) done(std::move(answer));
    }
}

}  // namespace lb

#endif  // __EMSCRIPTEN__
