// What the browser benchmarks share: playwright-core from tests/web's node_modules, the phone
// they play on, the build served from this machine and chromium pinned to a few cores.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { chmodSync, mkdtempSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
export const { chromium } = createRequire(path.join(root, "tests/web/package.json"))("playwright-core");

// A 360 x 640 phone at device scale 3: a 1080 x 1920 drawing buffer.
export const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

// tools/web_serve.py over `dir` on a free port: { server, url }.
export function serve(dir) {
  const server = spawn("python3", [path.join(root, "tools/web_serve.py"), dir, "--port", "0", "--quiet"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    server.on("exit", (code) => reject(new Error(`web_serve.py ended with ${code}`)));
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", (text) => {
      const m = /(http:\/\/\S+)/.exec(text);
      if (m) resolve({ server, url: m[1] });
    });
  });
}

// chromium through taskset, so the browser and every process it starts run on `cores` only.
export function pinnedChromium(cores) {
  const real = execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
  const wrapper = path.join(mkdtempSync(path.join(os.tmpdir(), "lb-chromium-")), "chromium");
  writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${cores} ${real} "$@"\n`);
  chmodSync(wrapper, 0o755);
  return wrapper;
}
