// The browser build end to end, in Debian's chromium through playwright-core, headless, as a
// phone: a 360 x 640 viewport at device scale 3 with touch. The tests read the game through the
// page's exported state (app/web_state.h) and tap where it says; they never read pixels.
//
//   LB_WEB_URL   the served build (scripts/test-web.sh serves it); unset: served here from
//                LB_WEB_DIR (default build/wasm/web) on a free port
//   LB_WEB_SHOTS folder for the screenshots (default build/wasm/web-test)
//   CHROMIUM     the browser (default: chromium on PATH)
//
// The tests of the first block share one page and run in order: the play block starts where
// the title block ends, as a player would go through the game.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import http from "node:http";
import zlib from "node:zlib";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const shots = process.env.LB_WEB_SHOTS || path.join(root, "build/wasm/web-test");
const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

let server = null;
let baseUrl = process.env.LB_WEB_URL;
let browser = null;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error("no chromium on PATH (apt-get install chromium)");
}

async function serve() {
  const dir = process.env.LB_WEB_DIR || path.join(root, "build/wasm/web");
  server = spawn("python3", [path.join(root, "tools/web_serve.py"), dir, "--port", "0", "--quiet"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    server.on("exit", (code) => reject(new Error(`web_serve.py ended with ${code}`)));
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", (text) => {
      const m = /(http:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
  });
}

before(async () => {
  if (!baseUrl) baseUrl = await serve();
  mkdirSync(shots, { recursive: true });
  browser = await chromium.launch({ executablePath: findChromium(), headless: true });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// One page of the game, with its log lines collected.
async function openGame(context, { url = baseUrl } = {}) {
  const page = await context.newPage();
  const game = { page, lines: [], errors: [] };
  page.on("console", (m) => game.lines.push(m.text()));
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await page.goto(url);
  await waitForLine(game, /^web: first frame at \d+ ms$/, 30000);
  return game;
}

async function waitForLine(game, pattern, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const line = game.lines.find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > deadline) throw new Error(`no log line ${pattern}; the last ones: ${game.lines.slice(-8).join(" | ")}`);
    await game.page.waitForTimeout(50);
  }
}

const state = (game) => game.page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lb_state_json())));
const object = (game, name) => game.page.evaluate((n) => JSON.parse(Module.ccall("lb_object_json", "string", ["string"], [n])), name);

async function waitFor(game, what, check, timeout = 15000) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await state(game);
    if (check(last)) return last;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
    await game.page.waitForTimeout(50);
  }
}

// A screen point of the game (drawing-buffer pixels) to the page's CSS pixels, and a finger on it.
async function tapScreen(game, [x, y]) {
  const at = await game.page.evaluate(([px, py]) => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
  }, [x, y]);
  await game.page.touchscreen.tap(at.x, at.y);
}

async function tapObject(game, name) {
  const o = await object(game, name);
  assert.ok(o.found && o.shown, `${name} is on screen: ${JSON.stringify(o)}`);
  await tapScreen(game, [o.x, o.y]);
}

// Waits for the next frame of the game after a tap (taps act in the frame after they land).
async function nextFrames(game, n = 2) {
  const start = (await state(game)).frame;
  await waitFor(game, `${n} frames`, (s) => s.frame >= start + n, 5000);
}

// Until wallTimeAgain (or the next load of the page) each animation frame of the page is 1/60 s
// of game time, however long it takes: a test that plays (reads where the boxes are, then taps)
// must not race a truck that drives on the machine's wall clock, or a loaded machine ends its
// game before the tap lands.
async function gameTimeByFrames(game) {
  await game.page.evaluate(() => {
    const real = { now: performance.now, raf: window.requestAnimationFrame };
    window.wallClock = real;
    let now = performance.now();
    performance.now = () => now;
    window.requestAnimationFrame = (callback) => real.raf.call(window, () => callback((now += 1000 / 60)));
  });
}

// Back to the wall clock: the game sees one long frame, as after any stall.
async function wallTimeAgain(game) {
  await game.page.evaluate(() => {
    if (!window.wallClock) return;
    performance.now = window.wallClock.now;
    window.requestAnimationFrame = window.wallClock.raf;
    delete window.wallClock;
  });
}

async function setHidden(game, hidden) {
  await game.page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function waitForTitleMenu(game) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const menu = await object(game, "PlayBtn").catch(() => null);  // null: the page is still loading
    if (menu?.found && menu.shown) return menu;
    if (Date.now() > deadline) throw new Error(`the title's menu never showed: ${JSON.stringify(menu)}`);
    await game.page.waitForTimeout(100);
  }
}

const noteText = (game) => game.page.evaluate(() => (document.getElementById("note").hidden ? null : document.getElementById("note").textContent));
const keepNotice = (game) => game.page.evaluate(() => {
  const keep = document.getElementById("keep");
  return keep.hidden ? null : { text: document.getElementById("keep-text").textContent, install: !document.getElementById("keep-install").hidden };
});

// The title's buttons with their sizes in the game's 1080 x 1920 layout (scenes/title_scene.cpp).
const TITLE_BUTTONS = [
  ["DailyBtn", 680, 150], ["PlayBtn", 420, 420], ["HowtoBtn", 190, 190], ["RankBtn", 190, 190],
  ["ShopBtn", 190, 190], ["CoinPanel", 330, 110], ["btnSoundOn", 150, 150], ["btnSoundOff", 150, 150],
];

// The keep-progress notice leaves every button of the title uncovered, and a finger reaches them.
async function assertNoticeClearOfTitle(game) {
  const { screen } = await state(game);
  const scale = Math.min(screen[0] / 1080, screen[1] / 1920);
  for (const [name, w, h] of TITLE_BUTTONS) {
    const o = await object(game, name);
    if (!o.found || !o.shown) continue;
    const overlap = await game.page.evaluate(([x, y, halfW, halfH]) => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      const sx = r.width / c.width, sy = r.height / c.height;
      const box = { left: r.left + (x - halfW) * sx, right: r.left + (x + halfW) * sx, top: r.top + (y - halfH) * sy, bottom: r.top + (y + halfH) * sy };
      const k = document.getElementById("keep").getBoundingClientRect();
      const hit = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
      return { covered: k.left < box.right && box.left < k.right && k.top < box.bottom && box.top < k.bottom, reached: hit === c };
    }, [o.x, o.y, (w * scale) / 2, (h * scale) / 2]);
    assert.deepEqual(overlap, { covered: false, reached: true }, `${name} beside the notice`);
  }
}

// A phone drawing slowly at device scale 3 may take a long frame at any moment of the countdown:
// every fresh visit must still get from READY into play.
describe("fresh visits", () => {
  test("every fresh visit gets past the countdown into play", async () => {
    for (let visit = 0; visit < 3; ++visit) {
      const context = await browser.newContext(phone);
      try {
        const game = await openGame(context);
        await waitForTitleMenu(game);
        await tapObject(game, "PlayBtn");
        await waitFor(game, `visit ${visit}: the first truck`, (s) => s.scene === "GameScene" && s.play?.started, 20000);
      } finally {
        await context.close();
      }
    }
  });
});

describe("the game on a phone", () => {
  let context, game;

  before(async () => {
    context = await browser.newContext(phone);
    game = await openGame(context);
  });
  after(async () => context?.close());

  test("the page fills the phone's screen at its full pixel ratio and nothing scrolls", async () => {
    const layout = await game.page.evaluate(() => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect(), s = getComputedStyle(document.body);
      return {
        css: [r.left, r.top, r.width, r.height], buffer: [c.width, c.height], touchAction: getComputedStyle(c).touchAction,
        overflow: s.overflow, scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        splash: document.getElementById("splash").hidden, turn: getComputedStyle(document.getElementById("turn")).display,
      };
    });
    assert.deepEqual(layout.css, [0, 0, 360, 640]);
    assert.deepEqual(layout.buffer, [1080, 1920], "device scale 3 draws at 3: every pixel of the phone");
    assert.equal(layout.touchAction, "none");
    assert.equal(layout.overflow, "hidden");
    assert.deepEqual(layout.scroll, [360, 640]);
    assert.equal(layout.splash, true, "the loading cover is gone once the game draws");
    assert.equal(layout.turn, "none", "upright: no 'turn your phone'");
    const s = await state(game);
    assert.deepEqual(s.screen, [1080, 1920]);
    assert.ok(game.lines.some((l) => l.startsWith("web: canvas 1080x1920 pixels")), game.lines.join(" | "));
    console.log(`# ${await waitForLine(game, /^web: first frame at/)}`);
  });

  test("the intro ends and the title shows its menu", async () => {
    assert.equal((await state(game)).scene, "Title");
    let menu;
    for (const deadline = Date.now() + 15000; !(menu = await object(game, "PlayBtn")).shown;) {
      if (Date.now() > deadline) throw new Error(`the play button never showed: ${JSON.stringify(menu)}`);
      await game.page.waitForTimeout(100);
    }
    const s = await state(game);
    assert.ok(s.clock >= 6, `the intro runs about 6.1 s of game time, the menu came at ${s.clock}`);
    assert.ok(menu.x > 0 && menu.x < 1080 && menu.y > 0 && menu.y < 1920, JSON.stringify(menu));
    await game.page.waitForTimeout(600);  // let the menu's buttons settle for the picture
    await game.page.screenshot({ path: path.join(shots, "title-360x640x3.png") });
  });

  test("a tap on the play button starts a game; the tap is not also a click", async () => {
    await game.page.evaluate(() => {
      window.mouseEventsOnCanvas = 0;
      for (const type of ["mousedown", "mouseup", "click"])
        document.getElementById("canvas").addEventListener(type, () => ++window.mouseEventsOnCanvas);
    });
    assert.equal(await game.page.evaluate(() => Module.soundState()), "locked", "no sound before a gesture");
    await tapObject(game, "PlayBtn");
    const s = await waitFor(game, "the play scene", (st) => st.scene === "GameScene");
    assert.equal(s.play.score, 0);
    await game.page.waitForTimeout(300);
    assert.equal(await game.page.evaluate(() => window.mouseEventsOnCanvas), 0, "no mouse events made from the touch");
    assert.notEqual(await game.page.evaluate(() => Module.soundState()), "locked", "the first touch starts the sound");
    // Count the page's pulls of the mixer and the loudest sample (the export resolves itself on
    // its first call, so it is called once before it is wrapped).
    await game.page.evaluate(() => {
      Module._lb_web_audio_render(1);
      const render = Module._lb_web_audio_render;
      window.sound = { pulls: 0, peak: 0 };
      Module._lb_web_audio_render = (frames) => {
        const at = render(frames);
        ++window.sound.pulls;
        for (let i = 0; at && i < 2 * frames; ++i) window.sound.peak = Math.max(window.sound.peak, Math.abs(Module.HEAPF32[(at >> 2) + i]));
        return at;
      };
    });
  });

  // A player's next tap: a box of the truck's colour, else a coin, else a pack (under which a
  // box of the truck's colour may wait). Null when there is nothing to tap.
  const nextTap = (play) => play.targets[0] || play.coins[0] || play.packs[0] || null;

  let scoreBefore = 0;
  test("taps on boxes of the truck's colour score, one tap at a time", async () => {
    await gameTimeByFrames(game);
    let s = await waitFor(game, "the countdown to end", (st) => st.play?.started && st.play.targets.length > 0, 20000);
    for (let scored = 0; scored < 6;) {
      s = await waitFor(game, "something to tap", (st) => nextTap(st.play) || st.play.game_over, 10000);
      assert.equal(s.play.game_over, false, `right taps never end the game: ${JSON.stringify(s.play)}`);
      const before = s.play.score;
      if (!s.play.targets.length) {
        await tapScreen(game, nextTap(s.play));
        await nextFrames(game, 3);
        continue;
      }
      await tapScreen(game, s.play.targets[0]);
      s = await waitFor(game, "the score to rise", (st) => st.play.score > before || st.play.game_over, 5000);
      assert.equal(s.play.game_over, false, "a tap counted twice would hit the box again and end the game");
      assert.ok(s.play.score > before);
      ++scored;
    }
    scoreBefore = s.play.score;
    await game.page.screenshot({ path: path.join(shots, "play-360x640x3.png") });
    const sound = await game.page.evaluate(() => window.sound);
    assert.ok(sound.pulls > 5 && sound.peak > 0.01, `the game's sound reaches WebAudio: ${JSON.stringify(sound)}`);
  });

  test("Escape and the back gesture open and close the settings panel, and the page stays", async () => {
    const url = game.page.url();
    await game.page.keyboard.press("Escape");
    await waitFor(game, "the pause", (st) => st.time_scale === 0, 5000);
    await game.page.evaluate(() => history.back());
    await waitFor(game, "the game to go on", (st) => st.time_scale === 1, 5000);
    assert.equal(game.page.url(), url);
    assert.equal((await state(game)).scene, "GameScene");
  });

  test("hiding the page pauses the game and mutes it", async () => {
    const pausedBefore = game.lines.filter((l) => l === "app paused").length;
    await setHidden(game, true);
    await waitForLine(game, /^app paused$/);
    assert.equal(game.lines.filter((l) => l === "app paused").length, pausedBefore + 1);
    const frozen = (await state(game)).frame;
    await game.page.waitForTimeout(300);
    assert.equal((await state(game)).frame, frozen, "no frames while hidden");
    await game.page.waitForFunction(() => Module.soundState() === "suspended", null, { timeout: 2000 });
    const pulls = await game.page.evaluate(() => window.sound.pulls);
    await game.page.waitForTimeout(300);
    assert.equal(await game.page.evaluate(() => window.sound.pulls), pulls, "no sound while hidden");
    await setHidden(game, false);
    await waitFor(game, "frames again", (st) => st.frame > frozen + 2, 5000);
    await game.page.waitForFunction(() => Module.soundState() === "running", null, { timeout: 2000 });
    assert.equal(game.lines.filter((l) => l === "app paused").length, pausedBefore + 1, "once per absence");
    // Whatever the pause hook opened, close it again for the next test.
    if ((await state(game)).time_scale === 0) {
      await game.page.keyboard.press("Escape");
      await waitFor(game, "the game to go on", (st) => st.time_scale === 1, 5000);
    }
  });

  let saved = null;
  test("a game ended by a wrong tap keeps its coins and best score over a reload", async () => {
    // Play on (a coin now and then lies on a box) until a coin is picked up, or long enough.
    const deadline = Date.now() + 45000;
    let s = await state(game);
    while (Date.now() < deadline && s.play.coins_got === 0 && s.play.score < 30000 && !s.play.game_over) {
      const tap = s.play.coins[0] || nextTap(s.play);
      if (tap) await tapScreen(game, tap);
      await nextFrames(game, 3);
      s = await state(game);
    }
    assert.equal(s.play.game_over, false, `no wrong tap yet: ${JSON.stringify(s.play)}`);
    s = await waitFor(game, "a box of another colour", (st) => st.play.others.length > 0, 10000);
    await tapScreen(game, s.play.others[0]);
    await waitFor(game, "the game to end", (st) => st.play.game_over, 10000);
    await wallTimeAgain(game);  // nothing left to race
    s = await waitFor(game, "the results", (st) => st.play.results, 15000);
    assert.ok(s.play.score > scoreBefore - 1 && s.play.score > 0);
    saved = { coins: s.coins, best: s.best, score: s.play.score, coins_got: s.play.coins_got };
    assert.equal(saved.best, saved.score, "a first game's score is the best score");
    assert.equal(saved.coins, saved.coins_got, "the coins of the game are added");
    console.log(`# game over by a wrong tap: score ${saved.score}, coins ${saved.coins}`);
    if (saved.coins_got === 0) console.log("# no coin came up in this game; only the best score shows the reload");
    const stored = await game.page.evaluate(() => localStorage.getItem("loadingbay.prefs"));
    assert.match(stored, /^loadingbay-prefs 1\n/);
    assert.match(stored, new RegExp(`\\nHighScore int ${saved.best}\\n`));

    await game.page.reload();
    game.lines.length = 0;
    await waitForLine(game, /^web: first frame at/, 30000);
    s = await state(game);
    assert.equal(s.scene, "Title");
    assert.equal(s.coins, saved.coins);
    assert.equal(s.best, saved.best);
    assert.ok(!game.lines.some((l) => l.startsWith("prefs:")), `the store loads quietly: ${game.lines.join(" | ")}`);
  });

  test("sideways, the page asks to turn the phone and the game waits", async () => {
    await game.page.setViewportSize({ width: 640, height: 360 });
    await waitForLine(game, /^app paused$/);
    assert.equal(await game.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
    const frozen = (await state(game)).frame;
    await game.page.waitForTimeout(300);
    assert.equal((await state(game)).frame, frozen);
    await game.page.screenshot({ path: path.join(shots, "sideways-640x360x3.png") });
    await game.page.setViewportSize(phone.viewport);
    await waitFor(game, "frames again", (st) => st.frame > frozen + 2, 5000);
    assert.deepEqual((await state(game)).screen, [1080, 1920]);
    assert.deepEqual(game.errors, []);
  });
});

describe("storage", () => {
  test("a damaged entry is kept aside and the game starts fresh", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
      if (!sessionStorage.getItem("seeded")) {
        sessionStorage.setItem("seeded", "1");
        localStorage.setItem("loadingbay.prefs", "loadingbay-prefs 1\nCoin int 99999\ncrc32 00000000\n");
      }
    });
    const game = await openGame(context);
    await waitForLine(game, /^prefs: localStorage entry loadingbay\.prefs is damaged \(.*\), kept as loadingbay\.prefs\.damaged-1; starting empty$/);
    assert.equal((await state(game)).coins, 0);
    assert.match(await game.page.evaluate(() => localStorage.getItem("loadingbay.prefs.damaged-1")), /Coin int 99999/);
    await context.close();
  });

  test("a browser that refuses every write keeps the game playing in memory", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
    const game = await openGame(context);
    await waitFor(game, "the title", (st) => st.scene === "Title" && st.frame > 10);
    await waitForLine(game, /^prefs: cannot save to the browser storage \(QuotaExceededError: .*\); progress is kept in memory only$/);
    assert.equal(game.lines.filter((l) => l.startsWith("prefs: cannot save")).length, 1, "said once, not at every write");
    assert.deepEqual(game.errors, []);
    await context.close();
  });
});

describe("storage that fails and recovers", () => {
  test("a storage whose reads throw leaves the game playing in memory", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
      Storage.prototype.getItem = function () {
        throw new DOMException("The operation is insecure.", "SecurityError");
      };
    });
    const game = await openGame(context);
    await waitForLine(game, /^prefs: the browser storage cannot be read \(SecurityError: .*\); starting empty, progress is kept in memory only$/);
    await waitForTitleMenu(game);
    await tapObject(game, "btnSoundOff");
    await waitFor(game, "the sound switched off", (st) => st.sound === 0, 5000);
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test("a storage that refuses writes and later takes them gets the latest progress", async () => {
    const context = await browser.newContext(phone);
    await context.addInitScript(() => {
      const setItem = Storage.prototype.setItem;
      window.refuseWrites = true;
      Storage.prototype.setItem = function (key, value) {
        if (window.refuseWrites) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return setItem.call(this, key, value);
      };
    });
    const game = await openGame(context);
    await waitForTitleMenu(game);
    await tapObject(game, "btnSoundOff");  // saved in memory only: the storage refuses
    await waitFor(game, "the sound switched off", (st) => st.sound === 0, 5000);
    assert.equal(await game.page.evaluate(() => localStorage.getItem("loadingbay.prefs")), null);
    await game.page.evaluate(() => { window.refuseWrites = false; });
    await tapObject(game, "btnSoundOn");
    await waitFor(game, "the sound switched on", (st) => st.sound === 1, 5000);
    await waitForLine(game, /^prefs: the browser storage takes writes again; progress is saved$/);
    const stored = await game.page.evaluate(() => localStorage.getItem("loadingbay.prefs"));
    assert.match(stored, /\nSound int 1\n/);
    assert.match(stored, /\nfirst int 1\n/, "the first run's setup, refused at the time, is saved with it");
    assert.equal(await game.page.evaluate(() => localStorage.getItem("loadingbay.tab")) !== null, true, "the tab's claim landed too");
    assert.deepEqual(game.errors, []);
    await context.close();
  });
});

// The prefs entry a page would have written, checksum and all (platform/prefs/prefs_text.cpp).
function prefsEntry(lines) {
  const body = `loadingbay-prefs 1\n${lines.map((l) => `${l}\n`).join("")}`;
  let crc = 0xffffffff;
  for (const byte of Buffer.from(body, "utf8")) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return `${body}crc32 ${((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, "0")}\n`;
}

describe("a full storage", () => {
  for (const [locale, note] of [
    ["en-GB", "It could not be saved, so nothing was bought.\nNo coins were taken."],
    ["ko-KR", "저장할 수 없어서 사지 않았어요.\n코인은 그대로예요."],
  ]) {
    test(`a purchase that does not fit is refused on screen (${locale}) and charges nothing, then or after a reload`, async () => {
      const context = await browser.newContext({ ...phone, locale });
      await context.addInitScript((entry) => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("loadingbay.prefs", entry);
        }
      }, prefsEntry(["Coin int 500"]));
      const game = await openGame(context);
      await waitForTitleMenu(game);
      if (!/granted$/.test(await waitForLine(game, /^web: persistent storage (granted|refused|unavailable)$/))) {
        await waitForLine(game, /^web: told how to keep progress safe$/);
        await game.page.click("#keep-ok");  // said once; out of the way for what follows
      }
      assert.equal((await state(game)).coins, 500);
      // Fill what is left of the site's storage, to the last character it takes.
      await game.page.evaluate(() => {
        let n = 0;
        for (let size = 1 << 20; size >= 1;) {
          try {
            localStorage.setItem(`filler.${n++}`, "x".repeat(size));
          } catch {
            size >>= 1;
          }
        }
      });
      await tapObject(game, "ShopBtn");
      await nextFrames(game);
      await tapObject(game, "ShopTruckSlow");
      await waitForLine(game, /^shop: BuyTruckSlow could not be saved; nothing was changed$/);
      await nextFrames(game);
      const toast = await object(game, "ToastText");
      assert.ok(toast.found && toast.shown, "the refusal is on the screen");
      assert.equal(toast.text, note);
      assert.equal((await state(game)).coins, 500, "nothing charged");
      assert.equal((await object(game, "ShopTruckSlowBought")).shown, false, "nothing bought");
      await game.page.screenshot({ path: path.join(shots, `storage-full-${locale}.png`) });

      await game.page.evaluate(() => {
        for (const key of Object.keys(localStorage)) if (key.startsWith("filler.")) localStorage.removeItem(key);
      });
      await game.page.reload();
      game.lines.length = 0;
      await waitForLine(game, /^web: first frame at \d+ ms$/, 30000);
      await waitForTitleMenu(game);
      assert.equal((await state(game)).coins, 500, "still nothing charged after a reload");
      const stored = await game.page.evaluate(() => localStorage.getItem("loadingbay.prefs"));
      assert.match(stored, /\nCoin int 500\n/);
      assert.doesNotMatch(stored, /ItemTruckSlow/);
      assert.deepEqual(game.errors, []);
      await context.close();
    });
  }
});

describe("the colour picker", () => {
  test("a finger held on the picker takes the colour under it through WebGL", async () => {
    const context = await browser.newContext(phone);
    const game = await openGame(context);
    await waitForTitleMenu(game);
    for (const name of ["ShopBtn", "ColorTabBtn", "PreviewBox2"]) {
      await tapObject(game, name);
      await nextFrames(game);
    }
    const view = await object(game, "PickerView");
    assert.ok(view.found && view.shown, JSON.stringify(view));
    const at = await game.page.evaluate(([px, py]) => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
    }, [view.x, view.y]);
    // A finger that stays down for a few frames (a tap may begin and end within one frame).
    const finger = (type) => game.page.evaluate(([kind, x, y]) => {
      const c = document.getElementById("canvas");
      const t = new Touch({ identifier: 7, target: c, clientX: x, clientY: y, pageX: x, pageY: y });
      const down = kind !== "touchend";
      c.dispatchEvent(new TouchEvent(kind, { touches: down ? [t] : [], targetTouches: down ? [t] : [], changedTouches: [t], bubbles: true, cancelable: true }));
    }, [type, at.x, at.y]);
    await finger("touchstart");
    await nextFrames(game, 4);
    await finger("touchend");
    const line = await waitForLine(game, /^RGBA\(/);
    const [r, g, b, a] = line.match(/[\d.]+/g).map(Number);
    assert.equal(a, 1, line);
    assert.ok(Math.max(r, g, b) > 0.5, `a colour of the picture, not the target's black: ${line}`);
    const [w, h] = (await state(game)).screen;
    assert.ok(game.lines.includes(`${w}+${h}`), `the target has the screen's size, ${w}x${h}`);
    await game.page.screenshot({ path: path.join(shots, "colour-picker.png") });
    assert.deepEqual(game.errors, []);
    await context.close();
  });
});

describe("one tab at a time", () => {
  test("a second tab takes the game; the first waits, and playing there again reads the latest progress", async () => {
    const context = await browser.newContext(phone);
    const first = await openGame(context);
    await waitForTitleMenu(first);
    assert.equal((await state(first)).sound, 1);

    const second = await openGame(context);
    await waitForLine(first, /^web: the game is open in another tab; this one waits$/);
    assert.match(await noteText(first), /open in another tab/);
    const frozen = (await state(first)).frame;
    await first.page.waitForTimeout(300);
    assert.equal((await state(first)).frame, frozen, "the waiting tab steps no frames");

    // Progress made in the second tab: the sound switched off, saved at once.
    await waitForTitleMenu(second);
    await tapObject(second, "btnSoundOff");
    await waitFor(second, "the sound switched off", (st) => st.sound === 0, 5000);

    // Back in the first tab: play here. It reloads, claims the game and reads what the second saved.
    first.lines.length = 0;
    await first.page.click("#note button");
    await waitForLine(first, /^web: first frame at \d+ ms$/, 30000);
    assert.equal((await state(first)).sound, 0, "the tab that took over reads the latest progress");
    await waitForLine(second, /^web: the game is open in another tab; this one waits$/);
    assert.match(await noteText(second), /open in another tab/);
    assert.deepEqual(first.errors, []);
    assert.deepEqual(second.errors, []);
    await context.close();
  });

  test("the waiting tab says so in the player's language", async () => {
    const context = await browser.newContext({ ...phone, locale: "ko-KR" });
    const first = await openGame(context);
    await openGame(context);
    await waitForLine(first, /^web: the game is open in another tab; this one waits$/);
    assert.match(await noteText(first), /다른 탭에서 게임을 하고 있어요/);
    assert.equal(await first.page.textContent("#note button"), "여기서 하기");
    await first.page.screenshot({ path: path.join(shots, "elsewhere-ko-360x640x3.png") });
    await context.close();
  });
});

describe("keeping progress", () => {
  // Persistence as a browser may answer it, with each request counted.
  const persistence = () => {
    window.persistAsked = 0;
    const answer = window.persistGranted;
    Object.defineProperty(navigator, "storage", {
      configurable: true,
      value: {
        persisted: () => Promise.resolve(false),
        persist: () => { ++window.persistAsked; return Promise.resolve(answer); },
        estimate: () => Promise.resolve({ usage: 0, quota: 1 << 30 }),
      },
    });
  };
  async function contextWithPersistence(granted, options = {}) {
    const context = await browser.newContext({ ...phone, ...options });
    await context.addInitScript(`window.persistGranted = ${granted};`);
    await context.addInitScript(persistence);
    return context;
  }

  test("persistence is asked for; refused, the title says once how to keep progress safe", async () => {
    const context = await contextWithPersistence(false);
    const game = await openGame(context);
    await waitForLine(game, /^web: persistent storage refused$/);
    assert.equal(await game.page.evaluate(() => window.persistAsked), 1);
    await waitForTitleMenu(game);
    await waitForLine(game, /^web: told how to keep progress safe$/);
    const notice = await keepNotice(game);
    assert.match(notice.text, /Install the game to keep it safe/);
    assert.equal(notice.install, false, "no install button without the browser's prompt");
    await assertNoticeClearOfTitle(game);
    await game.page.screenshot({ path: path.join(shots, "keep-notice-360x640x3.png") });
    await game.page.click("#keep-ok");
    assert.equal(await keepNotice(game), null);

    await game.page.reload();
    await waitForTitleMenu(game);
    await game.page.waitForTimeout(1000);
    const count = (line) => game.lines.filter((l) => l === line).length;
    assert.equal(count("web: persistent storage refused"), 2, "asked again at the next start");
    assert.equal(await game.page.evaluate(() => window.persistAsked), 1);
    assert.equal(await keepNotice(game), null, "said once only");
    assert.equal(count("web: told how to keep progress safe"), 1);
    await context.close();
  });

  test("the notice goes at the first touch of the game, and what opens under it takes the next tap", async () => {
    const context = await contextWithPersistence(false);
    const game = await openGame(context);
    await waitForTitleMenu(game);
    await waitForLine(game, /^web: told how to keep progress safe$/);
    await tapObject(game, "ShopBtn");
    await nextFrames(game);
    assert.equal(await keepNotice(game), null, "gone with the tap on the shop");
    await tapObject(game, "ColorTabBtn");  // a tab of the shop, where the card sat
    await nextFrames(game);
    assert.ok((await object(game, "PreviewBox2")).shown, "the tap reached the shop");
    await context.close();
  });

  test("on taller phones, where the game sits between bars, the notice still covers no button", async () => {
    for (const viewport of [{ width: 360, height: 780 }, { width: 412, height: 915 }]) {
      const context = await contextWithPersistence(false, { viewport });
      const game = await openGame(context);
      await waitForTitleMenu(game);
      await waitForLine(game, /^web: told how to keep progress safe$/);
      await assertNoticeClearOfTitle(game);
      await game.page.screenshot({ path: path.join(shots, `keep-notice-${viewport.width}x${viewport.height}x3.png`) });
      await context.close();
    }
  });

  test("granted persistence needs no notice", async () => {
    const context = await contextWithPersistence(true);
    const game = await openGame(context);
    await waitForLine(game, /^web: persistent storage granted$/);
    await waitForTitleMenu(game);
    await game.page.waitForTimeout(1000);
    assert.equal(await keepNotice(game), null);
    await context.close();
  });

  test("the notice speaks the player's language and offers the browser's install prompt", async () => {
    const context = await contextWithPersistence(false, { locale: "ko-KR" });
    const game = await openGame(context);
    await game.page.evaluate(() => {
      const event = new Event("beforeinstallprompt", { cancelable: true });
      window.installPrompted = 0;
      event.prompt = () => { ++window.installPrompted; return Promise.resolve(); };
      window.dispatchEvent(event);
    });
    await waitForTitleMenu(game);
    await waitForLine(game, /^web: told how to keep progress safe$/);
    const notice = await keepNotice(game);
    assert.match(notice.text, /게임을 설치하면 안전하게 보관돼요/);
    assert.equal(notice.install, true);
    assert.equal(await game.page.textContent("#keep-install"), "설치");
    await assertNoticeClearOfTitle(game);
    await game.page.screenshot({ path: path.join(shots, "keep-notice-ko-360x640x3.png") });
    await game.page.click("#keep-install");
    assert.equal(await game.page.evaluate(() => window.installPrompted), 1);
    assert.equal(await keepNotice(game), null);
    await context.close();
  });
});

describe("the server", () => {
  // One request with the Accept-Encoding given (none: no header), as it comes over the wire.
  const get = (name, acceptEncoding, { raw = false } = {}) => new Promise((resolve, reject) => {
    const url = new URL(baseUrl);
    const headers = acceptEncoding === undefined ? {} : { "Accept-Encoding": acceptEncoding };
    const request = http.get({ host: url.hostname, port: url.port, path: raw ? name : new URL(name, url).pathname, headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
  });
  const decoded = (r) => r.headers["content-encoding"] === "br" ? zlib.brotliDecompressSync(r.body)
    : r.headers["content-encoding"] === "gzip" ? zlib.gunzipSync(r.body) : r.body;

  test("sends the precompressed copy the request takes, with the file's own type", async () => {
    for (const [file, type] of [["loadingbay.wasm", "application/wasm"], ["loadingbay.js", "text/javascript"], ["/", "text/html; charset=utf-8"]]) {
      const plain = await get(file);
      assert.equal(plain.status, 200);
      assert.equal(plain.headers["content-encoding"], undefined, `${file} with no Accept-Encoding`);
      for (const [accepts, coding] of [
        ["gzip, deflate, br", "br"], ["gzip", "gzip"], ["br;q=0, gzip", "gzip"], ["*", "br"], ["identity", undefined], ["deflate", undefined],
      ]) {
        const r = await get(file, accepts);
        const what = `${file} for "${accepts}"`;
        assert.equal(r.status, 200, what);
        assert.equal(r.headers["content-encoding"], coding, what);
        assert.equal(r.headers["content-type"], type, what);
        assert.equal(r.headers.vary, "Accept-Encoding", what);
        assert.equal(+r.headers["content-length"], r.body.length, what);
        assert.ok(decoded(r).equals(plain.body), `${what}: the same bytes once decoded`);
        if (coding) assert.ok(r.body.length < plain.body.length, `${what}: smaller`);
      }
    }
  });

  test("sends pictures as they are and nothing from outside its folder", async () => {
    const picture = await get("art/page0.webp", "br, gzip");
    assert.equal(picture.status, 200);
    assert.equal(picture.headers["content-encoding"], undefined);
    assert.equal((await get("favicon.ico")).status, 200);
    for (const outside of ["/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt", "/..%2fCMakeCache.txt", "/../../../CMakeLists.txt"]) {
      assert.equal((await get(outside, "br", { raw: true })).status, 404, outside);
    }
  });
});

describe("art over a slow or failing link", () => {
  // The pages after the first (the logo's) held back for a while, or refused.
  const later = /\/art\/page[1-9][0-9]*\.webp$/;

  test("the intro plays and the menu comes while the pictures are still on their way", async () => {
    const context = await browser.newContext(phone);
    const held = [];
    await context.route(later, (route) => held.push(route));
    const game = await openGame(context);
    const menu = await waitFor(game, "the menu", (st) => st.scene === "Title" && st.clock > 6.3);
    await waitForLine(game, /^web: the menu is up before the art$/);
    assert.ok((await object(game, "PlayBtn")).shown, "the menu is up without its pictures");
    assert.equal(await game.page.evaluate(() => document.getElementById("loading-art").hidden), false,
                 "the page says the pictures are loading");
    assert.ok(held.length > 0, "the later pages were asked for");
    for (const route of held) await route.continue();
    await waitForLine(game, /^web: the art has arrived$/);
    assert.equal(await game.page.evaluate(() => document.getElementById("loading-art").hidden), true);
    assert.ok((await state(game)).clock > menu.clock);
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test("a page that cannot be had ends with a message naming it", async () => {
    const context = await browser.newContext(phone);
    let asked = 0;
    await context.route(/\/art\/page1\.webp$/, (route) => {
      asked += 1;
      return route.fulfill({ status: 503, body: "" });
    });
    const game = await openGame(context);
    await waitForLine(game, /^web: cannot load art\/page1\.webp; check the connection and reload$/, 15000);
    const note = await game.page.evaluate(() => ({ hidden: document.getElementById("note").hidden,
                                                   text: document.getElementById("note").textContent }));
    assert.equal(note.hidden, false);
    assert.match(note.text, /art\/page1\.webp/);
    assert.ok(asked >= 3, `tried three times before giving up (the offline copy asks too): ${asked}`);
    await context.close();
  });
});

describe("fonts over a slow or failing link", () => {
  // The fonts are asked for once the logo is up; text is drawn from when they arrive.
  const fonts = /\/fonts\/[^/]+\.ttf$/;
  const drawing = (game) => game.page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lb_drawing_json())));

  test("the first frame draws before the fonts arrive, and text appears once they do", async () => {
    const context = await browser.newContext(phone);
    const held = [];
    await context.route(fonts, (route) => held.push(route));
    const game = await openGame(context);
    await waitFor(game, "the menu", (st) => st.scene === "Title" && st.clock > 6.3);
    assert.ok(held.length >= 2, `the fonts were asked for after the first frame: ${held.length}`);
    const before = await drawing(game);
    assert.equal(before.fonts, false);
    assert.equal(before.glyphs, 0, "no text drawn without fonts");
    assert.ok(before.quads > 0, "the pictures are drawn meanwhile");
    assert.equal(await game.page.evaluate(() => document.getElementById("loading-art").hidden), false,
                 "the page says it is still loading");
    for (const route of held) await route.continue();
    await waitForLine(game, /^web: the fonts have arrived$/);
    await nextFrames(game);
    const after = await drawing(game);
    assert.equal(after.fonts, true);
    assert.ok(after.glyphs > 0, `the menu's texts are drawn: ${JSON.stringify(after)}`);
    await waitForLine(game, /^web: the art has arrived$/);
    assert.equal(await game.page.evaluate(() => document.getElementById("loading-art").hidden), true);
    await game.page.screenshot({ path: path.join(shots, "fonts-late-title.png") });
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test("a font that cannot be had ends with a message naming it", async () => {
    const context = await browser.newContext(phone);
    let asked = 0;
    await context.route(/\/fonts\/NanumSquareRoundR\.ttf$/, (route) => {
      asked += 1;
      return route.fulfill({ status: 503, body: "" });
    });
    const game = await openGame(context);
    await waitForLine(game, /^web: cannot load fonts\/NanumSquareRoundR\.ttf; check the connection and reload$/, 15000);
    const note = await noteText(game);
    assert.match(note ?? "", /fonts\/NanumSquareRoundR\.ttf/);
    assert.ok(asked >= 3, `tried three times before giving up: ${asked}`);
    await context.close();
  });
});

describe("offline", () => {
  test("after one visit the game starts without a network", async () => {
    const context = await browser.newContext(phone);
    const first = await openGame(context);
    await first.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      // Installed means every file of this build is in its cache.
      const names = await caches.keys();
      if (!names.some((n) => n.startsWith("loadingbay-"))) throw new Error("no cache: " + names);
    });
    await first.page.close();
    await context.setOffline(true);
    const again = await openGame(context);
    const s = await waitFor(again, "the title", (st) => st.scene === "Title" && st.frame > 10);
    assert.deepEqual(s.screen, [1080, 1920]);
    assert.deepEqual(again.errors, []);
    await context.close();
  });
});

describe("language", () => {
  test("a Korean browser gets the Korean game", async () => {
    const context = await browser.newContext({ ...phone, locale: "ko-KR" });
    const game = await openGame(context);
    assert.ok(game.lines.some((l) => /^web: canvas .*, language Korean$/.test(l)), game.lines.join(" | "));
    await context.close();
  });

  test("the page says the game's language and labels the canvas in it", async () => {
    for (const [locale, lang, label] of [["en-US", "en", /game/], ["ko-KR", "ko", /게임/], ["de-DE", "en", /game/]]) {
      const context = await browser.newContext({ ...phone, locale });
      const game = await openGame(context);
      const page = await game.page.evaluate(() => ({
        lang: document.documentElement.lang,
        label: document.getElementById("canvas").getAttribute("aria-label") || "",
        role: document.getElementById("canvas").getAttribute("role"),
      }));
      assert.equal(page.lang, lang, locale);
      assert.match(page.label, label, locale);
      assert.equal(page.role, "application");
      await context.close();
    }
  });

  test("the language saved in the game wins over the browser's", async () => {
    const context = await browser.newContext({ ...phone, locale: "ko-KR" });
    await context.addInitScript((entry) => localStorage.setItem("loadingbay.prefs", entry), prefsEntry(["Language int 1", "first int 1"]));  // a returning English player
    const game = await openGame(context);
    assert.equal(await game.page.evaluate(() => document.documentElement.lang), "en");
    await context.close();
  });
});

describe("the leaderboard on a phone", () => {
  let context, game;

  before(async () => {
    context = await browser.newContext(phone);
    game = await openGame(context);
  });
  after(async () => context?.close());

  test("the ranking button opens the leaderboard over the title, and Escape closes it", async () => {
    for (const deadline = Date.now() + 15000; !(await object(game, "RankBtn")).shown;) {
      if (Date.now() > deadline) throw new Error("the ranking button never showed");
      await game.page.waitForTimeout(100);
    }
    await game.page.waitForTimeout(300);
    await tapObject(game, "RankBtn");
    for (const deadline = Date.now() + 5000; !(await object(game, "LBTitle")).shown;) {
      if (Date.now() > deadline) throw new Error("the leaderboard screen never showed");
      await game.page.waitForTimeout(50);
    }
    assert.ok((await object(game, "LBRename")).shown, "the player's name can be changed there");
    assert.ok(game.lines.some((l) => l.startsWith("userID : ")), "signed in to the on-device profile");
    await game.page.screenshot({ path: path.join(shots, "leaderboard-360x640x3.png") });
    await game.page.keyboard.press("Escape");
    await nextFrames(game, 3);
    assert.equal((await object(game, "LBTitle")).found, false, "closed by the back key");
    const s = await state(game);
    assert.equal(s.scene, "Title");
    assert.equal(s.time_scale, 1);
    assert.deepEqual(game.errors, []);
  });
});

describe("a shared replay in the page's link", () => {
  const kept = (game) => game.page.evaluate(() => ({
    replays: Object.keys(localStorage).filter((k) => k.startsWith("loadingbay.replay")),
    hash: location.hash,
  }));

  test("the linked game is watched over the title, keeps nothing, and the games after it save", async () => {
    const context = await browser.newContext(phone);
    const replay = readFileSync(path.join(root, "tests/replay/data/bot_game.lbr")).toString("base64url");
    const game = await openGame(context, { url: new URL(`#replay=${replay}`, baseUrl).href });
    await waitForLine(game, /^web: playing the link's replay$/);
    const s = await waitFor(game, "the linked game scoring with no finger on it",
      (st) => st.watched?.play && st.watched.play.score > 0, 60000);
    assert.equal(s.watched.scene, "GameScene");
    assert.equal(s.scene, "Title", "the player's own game waits behind it");
    await game.page.screenshot({ path: path.join(shots, "linked-replay-360x640x3.png") });
    await game.page.evaluate(() => Module._lb_web_back());
    await waitForLine(game, /^web: the link's replay has ended$/);
    const after = await state(game);
    assert.equal(after.watched, undefined);
    assert.equal(after.best, 0, "the linked game's score is not the player's best");
    assert.deepEqual(await kept(game), { replays: [], hash: "" }, "nothing of it kept; a reload opens the title");

    // Behind it was the player's own game all along, on the player's storage: what it saves is
    // saved (the first run's setup is there), and its play button starts the player's game.
    const saved = await game.page.evaluate(() => localStorage.getItem("loadingbay.prefs") || "");
    assert.match(saved, /^loadingbay-prefs /, "the player's store is the page's storage");
    await waitForTitleMenu(game);
    await tapObject(game, "PlayBtn");
    await waitFor(game, "the player's game", (st) => st.scene === "GameScene" && st.watched === undefined);
    assert.deepEqual(game.errors, []);
    await context.close();
  });

  test("a broken link says so on the title in the player's language", async () => {
    for (const [locale, says] of [["en-US", "This game cannot be played."], ["ko-KR", "이 게임은 재생할 수 없어요."]]) {
      const context = await browser.newContext({ ...phone, locale });
      const game = await openGame(context, { url: new URL("#replay=TEJSAgAAAAAA", baseUrl).href });
      await waitForLine(game, /^web: the link's replay cannot be played: replay: /);
      let note;
      for (const deadline = Date.now() + 10000; !(note = await object(game, "ToastText")).shown;) {
        if (Date.now() > deadline) throw new Error(`no note on the title: ${JSON.stringify(note)}`);
        await game.page.waitForTimeout(50);
      }
      assert.equal(note.text, says);
      assert.equal((await state(game)).scene, "Title");
      assert.deepEqual(await kept(game), { replays: [], hash: "" });
      await game.page.screenshot({ path: path.join(shots, `broken-link-${locale}-360x640x3.png`) });
      assert.deepEqual(game.errors, []);
      await context.close();
    }
  });
});

describe("quitting in the browser", () => {
  test("quit from the pause panel returns to a title that runs, not a page that stands still", async () => {
    const context = await browser.newContext(phone);
    const game = await openGame(context);
    await waitForTitleMenu(game);
    await tapObject(game, "PlayBtn");
    await waitFor(game, "the play scene", (st) => st.scene === "GameScene");
    await nextFrames(game, 10);
    await tapObject(game, "PauseBtn");
    await waitFor(game, "the pause", (st) => st.time_scale === 0, 5000);
    await tapObject(game, "QuitBtn");
    const s = await waitFor(game, "the title", (st) => st.scene === "Title", 5000);
    assert.equal(s.time_scale, 1, "a page cannot close itself: it goes back to the title at full speed");
    await waitForTitleMenu(game);  // the intro runs through to the menu
    await game.page.screenshot({ path: path.join(shots, "quit-to-title-360x640x3.png") });
    assert.deepEqual(game.errors, []);
    await context.close();
  });
});
