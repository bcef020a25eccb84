// web_bench.mjs [SECONDS]: the figures of the web build (README,
// "In a browser"), after scripts/web.sh --build-only and the plain build:
//
//   node bench/web/web_bench.mjs [SECONDS]
//
//   - the transfer size of each saver's page and of the gallery: every
//     file the page loads, gzipped (level 9), as a server that compresses
//     would send it (the one program of all the savers is most of it);
//   - the time from the gallery's navigation to its first frame (the
//     first preview on its canvas) and to all seven, on localhost with the
//     browser's cache off, the median of five loads;
//   - each saver's work per tick in the page at 640x480 and 1920x1080 on
//     the virtual clock (--headless: a tick's drawing, its presents to the
//     canvas and the page's turns are all the work there is), beside the
//     native headless program: SECONDS (default 200) of clock, less a run
//     of no time at all, over the saver's timer ticks (35 ms for solids and
//     original, 50 ms for the others), as bench/savers/headless_rate.sh.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { spawnSync } from "node:child_process";
import { Browser, serve } from "../../tests/web/browser.mjs";

const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const site = process.env.KELVO_WEB_SITE || path.join(top, "build-web/site");
const bin = process.env.KELVO_BIN || path.join(top, "build/bin");
const seconds = Number(process.argv[2] || 200);
const savers = ["mirrors", "solids", "original", "poly", "popcorn", "bouncer", "torch"];
const interval = (saver) => (saver === "solids" || saver === "original" ? 35 : 50);

const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
const kib = (bytes) => (bytes / 1024).toFixed(0) + " KiB";
// Every page loads the loader, the look, the list of the savers and the one
// program of them all (web/one_program.h), once however many savers it shows.
const shared = ["kelvo.js", "kelvo.css", "savers/list.js", "savers/family.js", "savers/family.wasm"]
  .map(gz).reduce((a, b) => a + b);
console.log("| page | gzipped |\n|---|---|");
for (const saver of savers) console.log(`| \`saver.html?saver=${saver}\` | ${kib(gz("saver.html") + shared)} |`);
console.log(`| the gallery (\`index.html\`, all seven) | ${kib(gz("index.html") + shared)} |`);
console.log(`(the program: ${kib(gz("savers/family.wasm"))} of WebAssembly, ${kib(gz("savers/family.js"))} of ` +
            "JavaScript)\n");

const server = await serve(site);
const browser = await Browser.launch();
const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
try {
  const page = await browser.newPage(1280, 1024);
  await page.send("Network.enable");
  await page.send("Network.setCacheDisabled", { cacheDisabled: true });
  const first = [], all = [];
  for (let i = 0; i < 5; ++i) {
    await page.goto(server.url + "index.html");
    await page.until("Object.keys(kelvoGallery.firstFrames).length === 7", 30000, "the gallery's seven frames");
    const times = Object.values(await page.eval("kelvoGallery.firstFrames"));
    first.push(Math.min(...times));
    all.push(Math.max(...times));
  }
  console.log(`gallery's first frame ${median(first).toFixed(0)} ms, all seven ${median(all).toFixed(0)} ms after ` +
              "navigation (median of five loads, cache off)\n");

  // The page's wall time of a run of `ms` of clock.
  async function pageRun(saver, size, ms) {
    const args = `--headless --screen=${size} --for=${ms} /s`;
    await page.goto(`${server.url}saver.html?saver=${saver}&args=${encodeURIComponent(args)}`);
    await page.until("kelvoRun.finished || kelvoRun.error", 600000, `${saver} ${size}`);
    return page.eval("kelvoRun.finishedAt - kelvoRun.startedAt");
  }
  function nativeRun(saver, size, ms) {
    const ini = fs.mkdtempSync(path.join(os.tmpdir(), "kelvo-bench-"));
    const start = process.hrtime.bigint();
    spawnSync(path.join(bin, saver), ["--headless", `--ini-dir=${ini}`, `--screen=${size}`, `--for=${ms}`, "/s"]);
    const end = process.hrtime.bigint();
    fs.rmSync(ini, { recursive: true, force: true });
    return Number(end - start) / 1e6;
  }
  console.log("| saver | browser 640x480 | native 640x480 | browser 1920x1080 | native 1920x1080 |\n|---|---|---|---|---|");
  for (const saver of savers) {
    const ticks = (seconds * 1000) / interval(saver);
    const cells = [];
    for (const size of ["640x480", "1920x1080"]) {
      const browserMs = (await pageRun(saver, size, seconds * 1000)) - (await pageRun(saver, size, 0));
      const nativeMs = nativeRun(saver, size, seconds * 1000) - nativeRun(saver, size, 0);
      cells.push(`${((browserMs * 1000) / ticks).toFixed(1)} µs`, `${((nativeMs * 1000) / ticks).toFixed(1)} µs`);
    }
    console.log(`| \`${saver}\` | ${cells.join(" | ")} |`);
  }
} finally {
  await browser.close();
  server.close();
}
