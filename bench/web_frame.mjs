// The browser's frame as a player meets it: the whole animation-frame callback of the play scene
// mid-game (the game's step, its draw list, the renderer's batching and every WebGL call, with
// the glue between them), in headless Debian chromium pinned to two cores (taskset), a 360 x 640
// phone at device scale 3 (a 1080 x 1920 drawing buffer), beside the floor program's callback
// (bench/web_floor/: a WebGL clear of the same canvas each frame).
//
// Each round is a pair: a fresh game played by tapping as a player would (a box of the truck's
// colour, else a coin, else a pack, read from the page's exported state) and, for the same
// time, the floor. The callbacks are read from a chromium trace (devtools.timeline's
// FireAnimationFrame, microseconds, the first seconds of play left out); a round whose game
// ends early is played again. Prints each round, then the medians, the 99th percentile and the
// worst of the callbacks' wall time and of the main thread's CPU time in them, in milliseconds
// and as a fraction of a 60 Hz frame, and the machine's load average.
// A measurement, not a test.
//
//   node bench/web_frame.mjs [--dir build/wasm/web] [--rounds 5] [--seconds 10] [--cores 0,1]
// Needs tests/web's node_modules (scripts/test-web.sh installs them) and chromium on PATH.
import os from "node:os";
import path from "node:path";
import { chromium, option, phone, pinnedChromium, root, serve } from "./web_browser.mjs";

const dir = path.resolve(option("--dir", path.join(root, "build/wasm/web")));
const rounds = Math.max(1, Number(option("--rounds", "5")));
const seconds = Math.max(1, Number(option("--seconds", "10")));
const cores = option("--cores", "0,1");
const FRAME_MS = 1000 / 60;

// The animation-frame callbacks of the renderer that ran `script`: each one's wall time and the
// main thread's CPU time in it (ms). The two part where the callback waits, e.g. on the GPU
// process for a drawing buffer while the software rasteriser is behind.
function callbacks(trace, script) {
  const events = JSON.parse(trace.toString("utf8")).traceEvents;
  const pids = new Set(events.filter((e) => e.name === "FunctionCall" && String(e.args?.data?.url).endsWith(script))
    .map((e) => e.pid));
  const fired = events.filter((e) => e.name === "FireAnimationFrame" && e.ph === "X" && pids.has(e.pid))
    .sort((a, b) => a.ts - b.ts);
  return { wall: fired.map((e) => e.dur / 1000), cpu: fired.map((e) => (e.tdur ?? e.dur) / 1000) };
}

async function traced(browser, page, script, during) {
  await browser.startTracing(page, { categories: ["devtools.timeline"] });
  let result;
  try {
    result = await during();
  } finally {
    const trace = await browser.stopTracing();
    if (result !== false) result = callbacks(trace, script);
  }
  return result;
}

const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lb_state_json())));
const object = (page, name) => page.evaluate((n) => JSON.parse(Module.ccall("lb_object_json", "string", ["string"], [n])), name);
async function tap(page, [x, y]) {
  const at = await page.evaluate(([px, py]) => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
  }, [x, y]);
  await page.touchscreen.tap(at.x, at.y);
}
async function until(page, what, check, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const got = await check().catch(() => null);
    if (got) return got;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

// One game's callbacks over `seconds` of play, or false when the game ended first.
async function gameRound(browser, url) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    await page.goto(url);
    const play = await until(page, "the title's menu", async () => {
      const o = await object(page, "PlayBtn");
      return o.found && o.shown && o;
    }, 30000);
    await page.evaluate(() => { document.getElementById("keep").hidden = true; });
    await tap(page, [play.x, play.y]);
    // On a slow machine the first boxes may reach the bay before a poll sees them: a lost round.
    const started = await until(page, "the countdown to end", async () => {
      const s = (await state(page)).play;
      return s?.game_over ? "over" : s?.targets.length > 0 && "playing";
    }, 20000);
    if (started === "over") return false;
    await page.waitForTimeout(2000);  // the first seconds of play: the scene is still filling
    return await traced(browser, page, "loadingbay.js", async () => {
      const end = Date.now() + seconds * 1000;
      while (Date.now() < end) {
        const s = (await state(page)).play;
        if (!s || s.game_over) return false;
        const next = s.targets[0] || s.coins[0] || s.packs[0];
        if (next) await tap(page, next);
        await page.waitForTimeout(120);  // about a player's pace, and the state settles
      }
      return true;
    });
  } finally {
    await context.close();
  }
}

async function floorRound(browser, url) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.goto(url);
    await until(page, "the floor's first frame", async () => lines.some((l) => l.startsWith("floor: first frame")), 30000);
    await page.waitForTimeout(2000);
    return await traced(browser, page, "floor.js", () => page.waitForTimeout(seconds * 1000));
  } finally {
    await context.close();
  }
}

const sorted = (values) => [...values].sort((a, b) => a - b);
const quantile = (values, q) => {
  const s = sorted(values);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const summary = (values) => {
  const f = (ms) => `${ms.toFixed(3)} ms (${(ms / FRAME_MS).toFixed(4)})`;
  return `median ${f(quantile(values, 0.5))}, p99 ${f(quantile(values, 0.99))}, worst ${f(Math.max(...values))} over ${values.length} frames`;
};

const { server, url } = await serve(dir);
const floorUrl = new URL("floor/", url).href;
const browser = await chromium.launch({ executablePath: pinnedChromium(cores), headless: true });
try {
  const games = { wall: [], cpu: [] }, floors = { wall: [], cpu: [] }, ratios = [];
  for (let round = 1; round <= rounds; ++round) {
    const load = os.loadavg()[0].toFixed(1);
    let game = false;
    for (let attempt = 0; game === false && attempt < 3; ++attempt) game = await gameRound(browser, url);
    if (game === false) throw new Error("every game of the round ended before its time");
    const floor = await floorRound(browser, floorUrl);
    for (const kind of ["wall", "cpu"]) {
      games[kind].push(...game[kind]);
      floors[kind].push(...floor[kind]);
    }
    ratios.push(quantile(game.wall, 0.5) / quantile(floor.wall, 0.5));
    console.log(`round ${round} (load ${load}): game ${summary(game.wall)}; floor ${summary(floor.wall)}`);
  }
  console.log(`play frame, chromium on cores ${cores}, ${rounds} rounds of ${seconds} s (ms, and of a 60 Hz frame):`);
  console.log(`  game  wall ${summary(games.wall)}`);
  console.log(`        cpu  ${summary(games.cpu)}`);
  console.log(`  floor wall ${summary(floors.wall)}`);
  console.log(`        cpu  ${summary(floors.cpu)}`);
  console.log(`  median of the rounds' game/floor ratios (wall) ${quantile(ratios, 0.5).toFixed(2)}; ` +
              `load average ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);
} finally {
  await browser.close();
  server.kill();
}
