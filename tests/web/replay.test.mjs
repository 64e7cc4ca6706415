// The browser build's rules give a kept game the score the desktop build recorded with it:
// tools/replay_check.cpp, compiled by the browser build for node, plays
// tests/replay/data/bot_game.lbr (the native tests play the same file).
//   LB_WEB_TOOLS  folder of replay_check.js (default build/wasm/tools)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const tools = process.env.LB_WEB_TOOLS || path.join(root, "build/wasm/tools");

test("a kept desktop game plays to the same score with the browser build's rules", () => {
  const out = execFileSync(process.execPath,
    ["--no-experimental-fetch", path.join(tools, "replay_check.js"), path.join(root, "tests/replay/data/bot_game.lbr")],
    { encoding: "utf8" });
  const m = /^final score (-?\d+) \(recorded (-?\d+)\)$/m.exec(out);
  assert.ok(m, `unexpected output: ${out}`);
  assert.equal(m[1], m[2]);
  assert.ok(Number(m[1]) > 10000);
});

test("the browser build draws the daily challenge's seed the desktop build draws", () => {
  const out = execFileSync(process.execPath,
    ["--no-experimental-fetch", path.join(tools, "replay_check.js"), "--daily-seed", "20261224"], { encoding: "utf8" });
  // Pinned in tests/game/daily_test.cpp for the native builds.
  assert.match(out, /^daily seed 15305612847771372935 state 6138231706681738989$/m);
});
