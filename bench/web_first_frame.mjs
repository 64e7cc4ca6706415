// The browser's time to its first frame, as a new visitor on a phone would have it: headless
// Debian chromium pinned to two cores (taskset), a 360 x 640 phone at device scale 3, a fresh
// profile every run (no HTTP cache, no service worker), the build served from this machine.
// The figure is the game's own report, "web: first frame at N ms" (performance.now() at the
// frame that first draws, counted from navigation start), beside the floor program's
// (bench/web_floor/, served from floor/: the least module that clears a WebGL frame, "floor:
// first frame at N ms"). Each run is a pair, the two pages one after the other in alternating
// order; the figure that holds on a busy machine is the median of the pairs' ratios. A
// measurement, not a test: it prints every pair, the medians and the machine's load average.
//
//   node bench/web_first_frame.mjs [--dir build/wasm/web] [--runs 9] [--cores 0,1]
//                                  [--shots DIR]   also screenshots of the title, the shop's
//                                                  costumes and a game, one run each
//                                  [--locale ko-KR] the browser's language for the screenshots
// Needs tests/web's node_modules (scripts/test-web.sh installs them) and chromium on PATH.
import { mkdirSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium, option, phone, pinnedChromium, root, serve } from "./web_browser.mjs";

const dir = path.resolve(option("--dir", path.join(root, "build/wasm/web")));
const runs = Math.max(1, Number(option("--runs", "9")));
const cores = option("--cores", "0,1");
const shots = option("--shots", "");
const shotPhone = { ...phone, locale: option("--locale", "en-US") };

async function firstFrame(browser, url, pattern = /^web: first frame at \d+ ms$/) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(url);
  const deadline = Date.now() + 30000;
  for (;;) {
    const line = lines.find((l) => pattern.test(l));
    if (line) {
      const ms = Number(/(\d+) ms/.exec(line)[1]);
      // What the page asked for before its first frame, and when each arrived.
      const fetched = await page.evaluate((before) => performance.getEntriesByType("resource")
        .filter((r) => r.startTime < before).map((r) => r.name.replace(/^.*\//, "") + "@" + Math.round(r.responseEnd)), ms);
      await context.close();
      return { ms, fetched };
    }
    if (Date.now() > deadline) throw new Error("no first frame: " + lines.slice(-5).join(" | "));
    await page.waitForTimeout(10);
  }
}

async function screenshots(browser, url) {
  mkdirSync(shots, { recursive: true });
  const context = await browser.newContext(shotPhone);
  const page = await context.newPage();
  await page.goto(url);
  const object = (n) => page.evaluate((name) => JSON.parse(Module.ccall("lb_object_json", "string", ["string"], [name])), n);
  const tap = async (name) => {
    for (let i = 0; i < 200; ++i) {
      const o = await object(name).catch(() => null);
      if (o?.found && o.shown) {
        const at = await page.evaluate(([x, y]) => {
          const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
          return { x: r.left + (x * r.width) / c.width, y: r.top + (y * r.height) / c.height };
        }, [o.x, o.y]);
        await page.touchscreen.tap(at.x, at.y);
        return;
      }
      await page.waitForTimeout(100);
    }
    throw new Error(`${name} never showed`);
  };
  await page.waitForFunction(() => window.Module && Module._lb_drawing_json &&
    JSON.parse(Module.UTF8ToString(Module._lb_drawing_json())).art, null, { timeout: 30000 });
  await object("PlayBtn");
  await page.waitForTimeout(7500);
  await page.evaluate(() => { document.getElementById("keep").hidden = true; });
  await page.screenshot({ path: path.join(shots, "title.png") });
  await tap("ShopBtn");
  await tap("CostumeTabBtn");
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(shots, "shop-costumes.png") });
  await page.goBack().catch(() => {});
  await context.close();
  const game = await browser.newContext(shotPhone);
  const play = await game.newPage();
  await play.goto(url);
  await play.waitForTimeout(7500);
  await play.evaluate(() => { document.getElementById("keep").hidden = true; });
  const o = await play.evaluate(() => JSON.parse(Module.ccall("lb_object_json", "string", ["string"], ["PlayBtn"])));
  const at = await play.evaluate(([x, y]) => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { x: r.left + (x * r.width) / c.width, y: r.top + (y * r.height) / c.height };
  }, [o.x, o.y]);
  await play.touchscreen.tap(at.x, at.y);
  await play.waitForTimeout(6000);
  await play.screenshot({ path: path.join(shots, "play.png") });
  await game.close();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `min ${Math.min(...values)}, max ${Math.max(...values)}`;

const { server, url } = await serve(dir);
const floorUrl = new URL("floor/", url).href;
const floorLine = /^floor: first frame at \d+ ms$/;
const browser = await chromium.launch({ executablePath: pinnedChromium(cores), headless: true });
try {
  // The browser's own start-up is not the page's.
  await firstFrame(browser, url);
  await firstFrame(browser, floorUrl, floorLine);
  const games = [], floors = [], ratios = [];
  for (let i = 0; i < runs; ++i) {
    const load = os.loadavg()[0].toFixed(1);
    let game, floor;
    if (i % 2 === 0) {
      game = await firstFrame(browser, url);
      floor = await firstFrame(browser, floorUrl, floorLine);
    } else {
      floor = await firstFrame(browser, floorUrl, floorLine);
      game = await firstFrame(browser, url);
    }
    games.push(game.ms);
    floors.push(floor.ms);
    ratios.push(game.ms / floor.ms);
    console.log(`pair ${i + 1}: game ${game.ms} ms, floor ${floor.ms} ms, ratio ${(game.ms / floor.ms).toFixed(2)} ` +
                `(load ${load}; ${game.fetched.join(" ")})`);
  }
  console.log(`first frame, chromium on cores ${cores}, ${runs} pairs: game median ${median(games)} ms (${range(games)}), ` +
              `floor median ${median(floors)} ms (${range(floors)}); ratio median ${median(ratios).toFixed(2)} ` +
              `(${range(ratios.map((r) => +r.toFixed(2)))}); load average ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);
  if (shots) await screenshots(browser, url);
} finally {
  await browser.close();
  server.kill();
}
