// The browser's online leaderboard against a real board: loadingbay-server (the native build
// that scripts/test.sh makes first, or LB_SERVER_BIN) on a port of its own, a different origin
// from the page's, allowing the page's origin. A player seeded from here with a verified game
// must show on the board screen of the page, reached through the page's fetch transport.
//
//   LB_WEB_URL / LB_WEB_DIR / CHROMIUM   as in game.test.mjs
//   LB_SERVER_BIN                        the server (default: build/asan, then build/release)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kReplay = path.join(root, "tests/replay/data/bot_game.lbr");
const kSeeded = { name: "Crane Kim", score: 0 };  // the recorded game's score, played by the native build

let web = null, board = null, browser = null, dbDir = null;
let baseUrl = process.env.LB_WEB_URL, boardUrl = null;

function serverBinary() {
  if (process.env.LB_SERVER_BIN) return process.env.LB_SERVER_BIN;
  for (const dir of ["build/asan", "build/release", "build/debug"]) {
    const bin = path.join(root, dir, "loadingbay-server");
    if (existsSync(bin)) return bin;
  }
  throw new Error("no loadingbay-server built (scripts/test.sh builds build/asan first)");
}

// The score the kept bot game plays to, from the game built beside the server.
function recordedScore() {
  const game = path.join(path.dirname(serverBinary()), "loadingbay");
  const out = execFileSync(game, ["--headless", "--replay", kReplay], {
    encoding: "utf8", env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
  const m = /final score (\d+)/.exec(out);
  if (!m) throw new Error(`the replay did not play: ${out}`);
  return Number(m[1]);
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
}

const freePort = () =>
  new Promise((resolve, reject) => {
    const s = createServer();
    s.on("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });

function serveWeb() {
  const dir = process.env.LB_WEB_DIR || path.join(root, "build/wasm/web");
  web = spawn("python3", [path.join(root, "tools/web_serve.py"), dir, "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    web.on("exit", (code) => reject(new Error(`web_serve.py ended with ${code}`)));
    web.stdout.setEncoding("utf8");
    web.stdout.on("data", (text) => {
      const m = /(http:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
  });
}

async function startBoard(origin) {
  const port = await freePort();
  dbDir = mkdtempSync(path.join(os.tmpdir(), "lb-board-"));
  board = spawn(serverBinary(), ["--db", path.join(dbDir, "board.db"), "--port", String(port), "--allow-origin", origin],
    { stdio: ["ignore", "inherit", "inherit"], env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
  boardUrl = `http://127.0.0.1:${port}`;
  for (const deadline = Date.now() + 20000; ;) {
    try {
      if ((await fetch(`${boardUrl}/v1/health`)).ok) return;
    } catch { /* not listening yet */ }
    if (board.exitCode !== null) throw new Error(`loadingbay-server ended with ${board.exitCode}`);
    if (Date.now() > deadline) throw new Error("loadingbay-server never answered");
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function call(method, route, body, token) {
  const headers = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  const res = await fetch(`${boardUrl}${route}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  return { status: res.status, body: await res.json() };
}

before(async () => {
  if (!baseUrl) baseUrl = await serveWeb();
  await startBoard(new URL(baseUrl).origin);
  const made = await call("POST", "/v1/players");
  assert.equal(made.status, 201, JSON.stringify(made.body));
  const { id, token } = made.body;
  assert.equal((await call("PUT", `/v1/players/${id}/name`, { name: kSeeded.name }, token)).status, 200);
  kSeeded.score = recordedScore();
  const replay = readFileSync(kReplay).toString("base64url");
  const sent = await call("POST", "/v1/scores", { player: id, score: kSeeded.score, replay }, token);
  assert.equal(sent.status, 200, JSON.stringify(sent.body));
  // Both ends are on this machine's loopback: the browser's prompt for reaching a local network
  // (which a deployment on a public address never meets) is switched off.
  browser = await chromium.launch({
    executablePath: chromiumPath(), headless: true,
    args: ["--disable-features=LocalNetworkAccessChecks,PrivateNetworkAccessSendPreflights,PrivateNetworkAccessRespectPreflightResults"],
  });
});

after(async () => {
  await browser?.close();
  board?.kill();
  web?.kill();
  if (dbDir) rmSync(dbDir, { recursive: true, force: true });
});

const object = (page, name) => page.evaluate((n) => JSON.parse(Module.ccall("lb_object_json", "string", ["string"], [n])), name);

async function waitForObject(page, name, check, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const o = await object(page, name);
    if (check(o)) return o;
    if (Date.now() > deadline) throw new Error(`${name} never came right: ${JSON.stringify(o)}`);
    await page.waitForTimeout(100);
  }
}

test("a page set to an online board of another origin shows its verified rows", async () => {
  const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
  const { page, said } = await boardPage(context, baseUrl);
  const { lines, errors } = said;
  await tapNamed(page, "RankBtn");

  const name = await waitForObject(page, "LBRowName0", (o) => o?.found && o.text === kSeeded.name, 20000).catch((e) => {
    throw new Error(`${e.message}; the page said: ${lines.slice(-12).join(" | ")}`);
  });
  assert.ok(name.shown);
  const score = await object(page, "LBScore0");
  assert.equal(score.text.replace(/\D/g, ""), String(kSeeded.score), `the row's score: ${score.text}`);
  assert.ok(lines.some((l) => /^\[online\] registered as [0-9a-f]{32}$/.test(l)), `the page registered: ${lines.join(" | ")}`);
  assert.deepEqual(errors, []);
  const shots = process.env.LB_WEB_SHOTS || path.join(root, "build/wasm/web-test");
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, "online-board-360x640x3.png") });
  await context.close();
});

// The daily button with a board set: once the board has given the day's seed it shows the day
// alone and starts the daily; when the seed cannot be had (its request fails here) it says the
// daily is offline. (The waiting state is checked natively, where no transport's timeout runs
// on the wall clock: tests/app/daily_seed_client_test.cpp.)
test("the daily button plays the board's seed of the day, and says when it cannot be had", async () => {
  const shots = process.env.LB_WEB_SHOTS || path.join(root, "build/wasm/web-test");
  mkdirSync(shots, { recursive: true });
  {
    const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
    const { page, said } = await boardPage(context, baseUrl);
    await waitForSaid(said, /the daily challenge's seed of \d{8} came/, 30000);
    await waitForObject(page, "DailyDate", (o) => o?.found && o.shown && /^[A-Z]{3} \d{1,2}$/.test(o.text), 30000);
    await tapNamed(page, "DailyBtn");
    await waitForObject(page, "DailyPlayTag", (o) => o?.found && o.shown, 20000);
    assert.deepEqual(said.errors, []);
    await context.close();
  }
  const isDaily = (u) => u.pathname.startsWith("/v1/daily/");
  for (const [locale, offline] of [["en-US", /^[A-Z]{3} \d{1,2} · OFFLINE$/], ["ko-KR", /^\d{1,2}월 \d{1,2}일 · 오프라인$/]]) {
    const context = await browser.newContext({ ...phone, locale, serviceWorkers: "block" });
    await context.route(isDaily, (route) => route.abort("internetdisconnected"));
    const { page, said } = await boardPage(context, baseUrl);
    await waitForObject(page, "DailyDate", (o) => o?.found && o.shown && offline.test(o.text), 30000);
    await page.screenshot({ path: path.join(shots, `daily-offline-${locale}-360x640x3.png`) });
    assert.deepEqual(said.errors, []);
    await context.close();
  }
});

// A page of this context as a deployment that names the board in its setting, with what it says.
async function boardPage(context, url) {
  // The browser keeps the progress for good here, so the title's once-only notice about keeping
  // it safe never lies over the board's rows.
  await context.addInitScript(() => {
    Object.defineProperty(navigator, "storage", {
      configurable: true,
      value: {
        persisted: () => Promise.resolve(true),
        persist: () => Promise.resolve(true),
        estimate: () => Promise.resolve({ usage: 0, quota: 1 << 30 }),
      },
    });
  });
  await context.route((u) => u.pathname === "/" || u.pathname.endsWith("/index.html"), async (route) => {
    const res = await route.fetch();
    const html = (await res.text()).replace('name="loadingbay-server" content=""', `name="loadingbay-server" content="${boardUrl}"`);
    assert.ok(html.includes(boardUrl), "the page has the setting");
    await route.fulfill({ response: res, body: html });
  });
  const page = await context.newPage();
  const said = { lines: [], errors: [] };
  page.on("console", (m) => said.lines.push(m.text()));
  page.on("pageerror", (e) => said.errors.push(String(e)));
  await page.goto(url);
  return { page, said };
}

async function tapNamed(page, name, timeout = 30000) {
  const o = await waitForObject(page, name, (x) => x?.found && x.shown, timeout);
  await page.waitForTimeout(300);
  const at = await page.evaluate(([px, py]) => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
  }, [o.x, o.y]);
  await page.touchscreen.tap(at.x, at.y);
}

async function waitForSaid(said, pattern, timeout) {
  for (const deadline = Date.now() + timeout; ;) {
    const line = said.lines.find((l) => pattern.test(l));
    if (line) return pattern.exec(line);
    if (Date.now() > deadline) throw new Error(`never said ${pattern}: ${said.lines.slice(-12).join(" | ")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const playState = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lb_state_json())));

test("the share button's short link, opened, plays the game from the page's board", async () => {
  const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(baseUrl).origin });
  const player = await boardPage(context, baseUrl);
  await tapNamed(player.page, "PlayBtn");
  // No finger on the board: the first truck reaches the bay and the results come up.
  await tapNamed(player.page, "ShareBtn", 60000);
  const score = (await playState(player.page)).play.score;
  const [, link, code] = await waitForSaid(player.said, /^share: (\S+#r=([A-Za-z0-9]+))$/, 20000);
  assert.ok(link.startsWith(baseUrl.split("#")[0]), `a link to this page: ${link}`);
  const kept = await call("GET", `/v1/replays/${code}`);
  assert.equal(kept.status, 200, "the board keeps it under its code");
  assert.equal(kept.body.score, score);

  const watcher = await boardPage(context, link);
  await waitForSaid(watcher.said, /^web: playing the link's replay$/, 30000);
  const s = await playState(watcher.page);
  assert.equal(s.watched?.scene, "GameScene", "watched over the title");
  assert.deepEqual([...player.said.errors, ...watcher.said.errors], []);
  await context.close();
});

test("a short link is watched over the title and leaves the address when closed; an unknown code says so", async () => {
  const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
  const shared = await call("POST", "/v1/replays", { replay: readFileSync(kReplay).toString("base64url") });
  assert.equal(shared.status, 201, JSON.stringify(shared.body));
  const watcher = await boardPage(context, new URL(`#r=${shared.body.code}`, baseUrl).href);
  await waitForSaid(watcher.said, /^web: playing the link's replay$/, 30000);
  const s = await playState(watcher.page);
  assert.equal(s.scene, "Title");
  assert.equal(s.watched?.scene, "GameScene");
  await watcher.page.evaluate(() => Module._lb_web_back());
  await waitForSaid(watcher.said, /^web: the link's replay has ended$/, 10000);
  assert.equal(await watcher.page.evaluate(() => location.hash), "");

  const broken = await boardPage(context, new URL("#r=nosuchcode", baseUrl).href);
  await waitForSaid(broken.said, /^web: the link's replay cannot be played: /, 30000);
  const note = await waitForObject(broken.page, "ToastText", (o) => o?.found && o.shown, 10000);
  assert.equal(note.text, "This game cannot be played.");
  assert.equal(await broken.page.evaluate(() => location.hash), "");
  assert.deepEqual([...watcher.said.errors, ...broken.said.errors], []);
  await context.close();
});

test("a board row's play icon plays its game over the board, and the back gesture returns to it", async () => {
  const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
  const player = await boardPage(context, baseUrl);
  await tapNamed(player.page, "RankBtn");
  await waitForObject(player.page, "LBRowName0", (o) => o?.found && o.text === kSeeded.name, 20000);
  await tapNamed(player.page, "LBWatch0", 10000);
  await waitForSaid(player.said, /^watch: watching a replay$/, 20000);
  await player.page.waitForTimeout(1500);
  await player.page.screenshot({ path: path.join(process.env.LB_WEB_SHOTS || path.join(root, "build/wasm/web-test"), "watching-a-row-360x640x3.png") });
  await player.page.evaluate(() => Module._lb_web_back());
  await waitForSaid(player.said, /^watch: back to the game$/, 10000);
  const row = await object(player.page, "LBRowName0");
  assert.ok(row.found && row.shown, "the board is there as it was");
  assert.deepEqual(player.said.errors, []);
  await context.close();
});
