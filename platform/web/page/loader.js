// The page's side of the game (index.html loads it before loadingbay.js).
//
// It sets up emscripten's Module (canvas, log, loading bar, the shell's notices), and does what
// only the page can do:
//   - sound: WebAudio may start only inside a gesture, so the first touch, click or key makes
//     the AudioContext; a ScriptProcessor pulls the game's mixer through lb_web_audio_render
//     (platform/web/web_audio.h), resampling when the browser will not run at the mixer's rate.
//     Hidden page: suspended (muted); back in front: resumed.
//   - the back gesture: an extra history entry, pushed inside the first gesture, catches "back"
//     (popstate); it is handed to the game as the back key and pushed again, so the page stays.
//   - full screen: the first touch asks for it and locks portrait where the browser allows;
//     sideways on a phone, the page shows "turn your phone" and tells the game it is away.
//   - the art: the game asks for each page of its atlas (Module.lbFetchPage); the page fetches
//     it and has the browser decode it off the main thread (createImageBitmap, premultiplied),
//     retrying a failed fetch a few times, and hands the picture over when the game's frame asks
//     (Module.lbTakePage). If the intro ends before it has all arrived (a slow link), a line at
//     the bottom says what is still loading (Module.onLoadingArt).
//   - the fonts: fetched once the game has drawn its first frame (the logo needs none), from
//     fonts/, and handed to the game all at once (Module.lbFetchFonts, lbTakeFonts), which
//     writes them into its file system; a font that cannot be had is named like a page of art.
//   - offline: registers the service worker (sw.js), which keeps this build's files, once the
//     first frame is up.
//   - a lost WebGL context: the page starts again once the browser gives the context back.
//   - one tab at a time: another tab's claim on the game (a "storage" event on its owner entry)
//     is handed to the game, which stops and has the page offer to play here (a reload).
//   - keeping progress: asks for persistent storage at start; when the browser does not grant
//     it and the game is not installed, says once on the title, in the player's language, that
//     installing keeps progress safe, with the browser's install prompt where it offers one.
//   - the page's language (<html lang>) is the game's, once the game is up.
//   - the module: fetched and compiled from here, while the page is still parsing, instead of
//     once loadingbay.js has come and run; compiled as it streams in (the server sends it as
//     application/wasm) and handed to emscripten through Module.instantiateWasm. A server that
//     sends another type gets the whole file compiled once it is here.
"use strict";

(function () {
  var canvas = document.getElementById("canvas");
  var splash = document.getElementById("splash");
  var loadingArt = document.getElementById("loading-art");
  var fill = document.getElementById("fill");
  var note = document.getElementById("note");
  var sideways = window.matchMedia("(orientation: landscape) and (pointer: coarse) and (max-height: 600px)");
  var coarse = window.matchMedia("(pointer: coarse)");
  var installed = window.matchMedia("(display-mode: standalone), (display-mode: fullscreen)");
  var loaded = false;

  // A full cover with a message; a tap anywhere on it does `onTap`, shown as a button when it has a label.
  function showNote(text, onTap, button) {
    note.textContent = text;
    if (button) {
      var b = document.createElement("button");
      b.type = "button";
      b.textContent = button;
      note.appendChild(b);
    }
    note.hidden = false;
    splash.hidden = true;
    note.onclick = onTap || null;
  }

  var Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // emscripten reports "Downloading data... (12/345)" while the content comes in.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m && +m[2] > 0) fill.style.width = Math.min(100, (100 * m[1]) / m[2]) + "%";
    },
    onFirstFrame: function () {
      if (window.performance && performance.mark) performance.mark("loadingbay first frame");  // for the browser's profiler
      var icon = document.createElement("link");
      icon.rel = "icon";
      icon.type = "image/png";
      icon.sizes = "192x192";
      icon.href = "icon-192.png";
      document.head.appendChild(icon);
      loaded = true;
      splash.hidden = true;
      tellSideways();
      speakGameLanguage();
    },
    onGameError: function (message) {
      showNote("Loading Bay cannot start here: " + message);
    },
    onGameQuit: function () {
      showNote("Thanks for playing. Tap to play again.", function () { location.reload(); });
    },
    onAbort: function (what) {
      showNote("Loading Bay stopped (" + what + "). Tap to try again.", function () { location.reload(); });
    },
    onLoadingArt: function (loading) {
      loadingArt.hidden = !loading;
    },
    onElsewhere: function (korean) {
      hideKeepNotice();
      showNote(korean ? "다른 탭에서 게임을 하고 있어요." : "The game is open in another tab.",
               function () { location.reload(); }, korean ? "여기서 하기" : "Play here");
    },
  };
  window.Module = Module;

  // --- The module ------------------------------------------------------------------------------
  var WASM = "loadingbay.wasm";
  function compileWhole() {
    return fetch(WASM, { credentials: "same-origin" }).then(function (response) {
      if (!response.ok) throw new Error(WASM + ": HTTP " + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) { return WebAssembly.compile(bytes); });
  }
  var compiled = null;
  if (window.WebAssembly) {
    compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(fetch(WASM, { credentials: "same-origin" })).catch(function (e) {
          console.warn("web: " + WASM + " did not compile as it streamed (" + e.message + "), compiling it whole");
          return compileWhole();
        })
      : compileWhole();
    compiled.catch(function () { /* reported when the game asks for it */ });
  }
  Module.instantiateWasm = function (imports, receive) {
    if (!compiled) {
      showNote("Loading Bay cannot start here: this browser runs no WebAssembly");
      return {};
    }
    compiled.then(function (module) { return WebAssembly.instantiate(module, imports); })
      .then(function (instance) { receive(instance); }, function (e) {
        Module.onAbort(WASM + ": " + e.message);
      });
    return {};  // the exports come through receive()
  };

  // The page says the game's language (its own setting, else the browser's), for screen readers
  // and translation offers; the game settles it at start and keeps it for the session.
  function speakGameLanguage() {
    var korean = Module._lb_web_korean && Module._lb_web_korean() === 1;
    document.documentElement.lang = korean ? "ko" : "en";
    canvas.setAttribute("aria-label", korean ? "Loading Bay 게임" : "Loading Bay, the game");
  }

  // --- The art -------------------------------------------------------------------------------
  var pages = {};     // page index -> { picture, premultiplied } or { error }, until the game takes it
  var TRIES = 3;

  function decode(blob) {
    if (window.createImageBitmap) {
      return createImageBitmap(blob, { premultiplyAlpha: "premultiply", colorSpaceConversion: "none" })
        .then(function (bitmap) { return { picture: bitmap, premultiplied: true }; });
    }
    return new Promise(function (resolve, reject) {  // older browsers: an <img>, decoded on upload
      var image = new Image();
      var url = URL.createObjectURL(blob);
      image.onload = function () { URL.revokeObjectURL(url); resolve({ picture: image, premultiplied: false }); };
      image.onerror = function () { URL.revokeObjectURL(url); reject(new Error("not a picture")); };
      image.src = url;
    });
  }

  // Fetches `url` and hands its body to `use` (a promise), trying again a few times; `done` gets
  // what `use` made, or { error } after the last try.
  function fetchWithRetries(url, use, done) {
    var tries = 0;
    function attempt() {
      tries += 1;
      fetch(url).then(function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return use(response);
      }).then(done).catch(function (e) {
        console.warn("web: " + url + ": " + e.message + (tries < TRIES ? ", trying again" : ", giving up"));
        if (tries < TRIES) setTimeout(attempt, 400 * tries);
        else done({ error: e.message });
      });
    }
    attempt();
  }

  function fetchPicture(url, done) {
    fetchWithRetries(url, function (response) { return response.blob().then(decode); }, done);
  }

  // The logo's page (the packer's first, always page0.webp) is fetched and decoded from the
  // start, while the game's module compiles and starts, instead of from when the game asks.
  var early = {};  // url -> { got, waiting: [callbacks] } of a fetch begun before the game asked
  ["art/page0.webp"].forEach(function (url) {
    var entry = early[url] = { got: null, waiting: [] };
    fetchPicture(url, function (got) {
      entry.got = got;
      entry.waiting.forEach(function (use) { use(got); });
    });
  });

  Module.lbFetchPage = function (index, url) {
    var keep = function (got) { pages[index] = got; };
    var entry = early[url];
    if (!entry) return fetchPicture(url, keep);
    delete early[url];
    if (entry.got) keep(entry.got);
    else entry.waiting.push(keep);
  };

  // --- The fonts -------------------------------------------------------------------------------
  // Asked for once the first frame is up; handed over (Module.lbTakeFonts) when every file is
  // here, as { files: [{ name, bytes }], failed: -1 }, or as { failed: index } when one is not.
  var fonts = null;
  Module.lbFetchFonts = function (urls) {
    fonts = { files: [], left: urls.length, failed: -1, taken: false };
    urls.forEach(function (url, index) {
      fetchWithRetries(url, function (response) { return response.arrayBuffer(); }, function (got) {
        if (got.error) {
          if (fonts.failed < 0) fonts.failed = index;
        } else {
          fonts.files[index] = { name: url.slice(url.lastIndexOf("/") + 1), bytes: new Uint8Array(got) };
        }
        fonts.left -= 1;
      });
    });
  };

  Module.lbTakeFonts = function () {
    if (!fonts || fonts.taken || (fonts.left > 0 && fonts.failed < 0)) return null;
    fonts.taken = true;
    var got = { files: fonts.files, failed: fonts.failed };
    fonts.files = [];
    return got;
  };

  Module.lbTakePage = function (index) {
    var got = pages[index];
    if (got) delete pages[index];
    return got || null;
  };

  // --- Sound ---------------------------------------------------------------------------------
  var audio = null;
  var BLOCK = 2048;  // about 46 ms at 44.1 kHz: steady on a busy phone, quick enough for taps

  function startSound() {
    if (audio) {
      if (audio.context.state === "suspended" && !document.hidden) audio.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    var rate = Module._lb_web_audio_rate ? Module._lb_web_audio_rate() : 0;
    if (!Context || !rate) return;  // no WebAudio, or the game is not up yet: the next gesture
    var context;
    try {
      context = new Context({ sampleRate: rate, latencyHint: "interactive" });
    } catch (e) {
      context = new Context();
    }
    var node = context.createScriptProcessor(BLOCK, 0, 2);
    var step = rate / context.sampleRate;  // mixer frames per output frame
    var position = 0;                      // of the next output frame, in mixer frames from carry[0]
    var carryLeft = [], carryRight = [];   // mixer frames the next block still reads
    node.onaudioprocess = function (event) {
      var out = event.outputBuffer;
      var left = out.getChannelData(0), right = out.getChannelData(1);
      var n = left.length, i;
      var need = step === 1 ? n : Math.floor(position + (n - 1) * step) + 2;
      var have = carryLeft.length, fresh = Math.max(1, need - have);
      var at = Module._lb_web_audio_render ? Module._lb_web_audio_render(fresh) : 0;
      if (!at) {
        left.fill(0);
        right.fill(0);
        return;
      }
      var heap = Module.HEAPF32, base = at >> 2;
      if (step === 1) {
        for (i = 0; i < n; ++i) {
          left[i] = heap[base + 2 * i];
          right[i] = heap[base + 2 * i + 1];
        }
        return;
      }
      var sample = function (k, channel) {
        if (k < have) return (channel ? carryRight : carryLeft)[k];
        return heap[base + 2 * (k - have) + channel];
      };
      for (i = 0; i < n; ++i) {
        var t = position + i * step, k = Math.floor(t), f = t - k;
        var l0 = sample(k, 0), r0 = sample(k, 1);
        left[i] = l0 + (sample(k + 1, 0) - l0) * f;
        right[i] = r0 + (sample(k + 1, 1) - r0) * f;
      }
      var used = Math.min(have + fresh, Math.floor(position + n * step));
      var nextLeft = [], nextRight = [];
      for (i = used; i < have + fresh; ++i) {
        nextLeft.push(sample(i, 0));
        nextRight.push(sample(i, 1));
      }
      carryLeft = nextLeft;
      carryRight = nextRight;
      position = position + n * step - used;
    };
    node.connect(context.destination);
    audio = { context: context, node: node };
    if (context.state === "suspended") context.resume();
  }

  // "locked" until a gesture made the context, then the context's own state (for diagnostics).
  Module.soundState = function () { return audio ? audio.context.state : "locked"; };

  document.addEventListener("visibilitychange", function () {
    if (!audio) return;
    if (document.hidden) audio.context.suspend();
    else audio.context.resume();
  });

  // --- Back gesture --------------------------------------------------------------------------
  function guardBack() {
    if (!(history.state && history.state.loadingBay)) history.pushState({ loadingBay: true }, "");
  }
  window.addEventListener("popstate", function () {
    if (Module._lb_web_back) Module._lb_web_back();
    guardBack();
  });

  // --- Full screen and orientation -----------------------------------------------------------
  function goFullScreen() {
    var root = document.documentElement;
    if (!coarse.matches || installed.matches || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: "hide" }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("portrait");
    }).catch(function () { /* the browser says no: the page works as it is */ });
  }

  function tellSideways() {
    if (loaded && Module._lb_web_set_turned) Module._lb_web_set_turned(sideways.matches ? 1 : 0);
  }
  if (sideways.addEventListener) sideways.addEventListener("change", tellSideways);
  else sideways.addListener(tellSideways);

  // --- The first gestures ----------------------------------------------------------------------
  // Browsers count a gesture at the end of a touch (touchend), or at a click or a key; each one
  // retries what is still missing (the game may not be up at the very first touch).
  var fullScreenAsked = false;
  function onGesture(event) {
    if (event.type === "keydown" && event.key === "Escape") return;  // Escape is no activation
    startSound();
    guardBack();
    if (!fullScreenAsked && event.type !== "keydown") {
      fullScreenAsked = true;
      goFullScreen();
    }
  }
  ["touchend", "mousedown", "keydown"].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });

  // A phone may take the GPU away from a page in the background. The renderer keeps no copy of
  // its textures, so a restored context is answered with a fresh start; progress is already
  // saved (every value is written when it is set), only the round in play is lost.
  canvas.addEventListener("webglcontextlost", function (event) { event.preventDefault(); });
  canvas.addEventListener("webglcontextrestored", function () { location.reload(); });

  // Nothing under a finger may scroll, zoom, select or open a menu.
  function cancel(event) { event.preventDefault(); }
  document.addEventListener("contextmenu", cancel);
  document.addEventListener("gesturestart", cancel);
  document.addEventListener("dblclick", cancel);
  document.addEventListener("touchmove", cancel, { passive: false });

  // --- One tab at a time ----------------------------------------------------------------------
  function checkTab() {
    if (Module._lb_web_check_tab) Module._lb_web_check_tab();
  }
  window.addEventListener("storage", function (event) {
    if (event.key === "loadingbay.tab" || event.key === null) checkTab();
  });
  // A page brought back from the back-forward cache, or to the front, missed the events meanwhile.
  window.addEventListener("pageshow", function (event) {
    if (event.persisted) checkTab();
  });
  document.addEventListener("visibilitychange", function () {
    if (!document.hidden) checkTab();
  });

  // --- Keeping progress ------------------------------------------------------------------------
  // Safari deletes a site's storage after seven days without a visit unless the site is on the
  // home screen; other browsers may evict it when space runs short. Persistent storage is asked
  // for at every start; the notice is said once, ever (its own localStorage entry).
  var KEEP_SAID = "loadingbay.keep-notice";
  var keep = document.getElementById("keep");
  var keepText = document.getElementById("keep-text");
  var keepInstall = document.getElementById("keep-install");
  var keepOk = document.getElementById("keep-ok");
  var installPrompt = null;
  var keepWanted = false;  // persistence refused and not installed: the notice is due
  var keepTimer = 0;

  Module.persistence = "asking";  // then "granted", "refused" or "unavailable" (for diagnostics)
  function askPersistence() {
    var storage = navigator.storage;
    if (!storage || !storage.persist) return Promise.resolve("unavailable");
    var already = storage.persisted ? storage.persisted() : Promise.resolve(false);
    return already.then(function (yes) { return yes || storage.persist(); })
      .then(function (yes) { return yes ? "granted" : "refused"; }, function () { return "refused"; });
  }
  askPersistence().then(function (answer) {
    Module.persistence = answer;
    console.log("web: persistent storage " + answer);
    keepWanted = answer !== "granted" && !installed.matches && !keepSaid();
    if (keepWanted) keepTimer = setInterval(tellKeepOnTitle, 250);
  });

  function keepSaid() {
    try { return localStorage.getItem(KEEP_SAID) === "1"; } catch (e) { return false; }
  }
  function tellKeepOnTitle() {
    if (!loaded || !Module._lb_web_on_title_menu || !Module._lb_web_on_title_menu()) return;
    clearInterval(keepTimer);
    keepWanted = false;
    try { localStorage.setItem(KEEP_SAID, "1"); } catch (e) { /* said again next time, no harm */ }
    var korean = Module._lb_web_korean && Module._lb_web_korean() === 1;
    var apple = /iP(hone|ad|od)/.test(navigator.userAgent) && !installPrompt;
    keepText.textContent = korean
      ? "진행 상황은 이 브라우저에 저장되는데, 브라우저가 지울 수도 있어요. 게임을 설치하면 안전하게 보관돼요." +
        (apple ? " (공유 → 홈 화면에 추가)" : "")
      : "Your progress is kept in this browser, which may clear it. Install the game to keep it safe." +
        (apple ? " (Share, then Add to Home Screen)" : "");
    keepInstall.textContent = korean ? "설치" : "Install";
    keepOk.textContent = korean ? "확인" : "OK";
    keepInstall.hidden = !installPrompt;
    keep.hidden = false;
    console.log("web: told how to keep progress safe");
    // Off again at the player's first touch of the game (the card sits where the panels the
    // title opens have their tabs, which must take the next tap), or when the title goes by
    // any other way (the back key, another tab).
    (function watch() {
      if (keep.hidden || !Module._lb_web_on_title_menu()) hideKeepNotice();
      else requestAnimationFrame(watch);
    })();
  }
  function hideKeepNotice() { keep.hidden = true; }
  keepOk.addEventListener("click", hideKeepNotice);
  ["touchstart", "mousedown"].forEach(function (type) {
    canvas.addEventListener(type, hideKeepNotice, { passive: true });
  });
  keepInstall.addEventListener("click", function () {
    if (!installPrompt) return;
    var asked = installPrompt;
    installPrompt = null;
    asked.prompt();
    hideKeepNotice();
  });
  // The browser offers its own install prompt only through this event; keep it for the button.
  window.addEventListener("beforeinstallprompt", function (event) {
    event.preventDefault();
    installPrompt = event;
    if (!keep.hidden) keepInstall.hidden = false;
  });
  window.addEventListener("appinstalled", hideKeepNotice);

  // --- Offline ---------------------------------------------------------------------------------
  // Registered once the first frame is up (and the page has loaded): its install fetches every
  // file of the build, which must not take the link from what the first frame needs.
  var worker = { loaded: document.readyState === "complete", drawn: false, asked: false };
  function registerWorker() {
    if (worker.asked || !worker.loaded || !worker.drawn) return;
    worker.asked = true;
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("web: no offline copy: " + e); });
  }
  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", function () { worker.loaded = true; registerWorker(); });
    var firstFrame = Module.onFirstFrame;
    Module.onFirstFrame = function () {
      firstFrame();
      worker.drawn = true;
      registerWorker();
    };
  }
})();
