// pixels.mjs SAVER: the saver's page in the browser against its native
// headless run. For each screen size and clock value below, the native
// program's `--headless --clock=C --for=T --snapshot` picture and the page's
// canvas after the same switches (its browser host on the same virtual
// clock) must be equal pixel for pixel.
//
//   KELVO_BIN   the native build's bin/ (the savers)
//   KELVO_WEB_SITE, or KELVO_SOURCE/build-web/site: the web build's pages
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Browser, compare, readPng, runNative, serve, siteFolder, SKIP } from "./browser.mjs";

const saver = process.argv[2];
const site = siteFolder();
if (!site) {
  console.log("no web build (scripts/web.sh --build-only makes it): skipped");
  process.exit(SKIP);
}
const bin = process.env.KELVO_BIN;
const sizes = ["640x480", "333x222"];
const clocks = [1000, 987654];
const runFor = 2500;

const work = fs.mkdtempSync(path.join(os.tmpdir(), "kelvo-web-pixels-"));
const server = await serve(site);
const browser = await Browser.launch();
let failures = 0;
try {
  const page = await browser.newPage(800, 600);
  for (const size of sizes) {
    for (const clock of clocks) {
      const what = `${saver} --screen=${size} --clock=${clock} --for=${runFor}`;
      const switches = ["--headless", `--screen=${size}`, `--clock=${clock}`, `--for=${runFor}`];
      const png = path.join(work, `${saver}-${size}-${clock}.png`);
      const ini = fs.mkdtempSync(path.join(work, "ini-"));
      const native = runNative(path.join(bin, saver), [`--ini-dir=${ini}`, ...switches, `--snapshot=${png}`, "/s"]);
      // A snapshot that ran for its --for time ends with 0.
      if (native.status !== 0) throw new Error(`${what}: the native run ended with ${native.status}: ${native.stderr}`);
      const args = [...switches, "--snapshot=/tmp/snapshot.png", "/s"].join(" ");
      await page.goto(`${server.url}saver.html?saver=${saver}&args=${encodeURIComponent(args)}`);
      // A fresh profile each time: the page's files are not carried over.
      await page.until("window.kelvoRun && (window.kelvoRun.finished || window.kelvoRun.error)", 60000, what);
      const run = await page.eval("({ error: kelvoRun.error, code: kelvoRun.exitCode })");
      if (run.error) throw new Error(`${what}: ${run.error}`);
      if (run.code !== native.status) throw new Error(`${what}: the page ended with ${run.code}, not ${native.status}`);
      const difference = compare(await page.canvasPixels("#screen"), readPng(png));
      if (difference) {
        ++failures;
        console.log(`FAIL ${what}: ${difference}`);
      } else {
        console.log(`ok   ${what}`);
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
