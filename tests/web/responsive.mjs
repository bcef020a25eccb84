// responsive.mjs: pages that must keep the browser's turn coming.
//
//   A saver on a 3840x2160 canvas on the real clock (bouncer, whose every
//   tick scrolls the whole screen, and mirrors) keeps the page's event loop
//   turning: no task waits longer than kLongestGapMs behind it, pictures
//   keep coming, and a key ends it at once.
//   popcorn's collisions are heard: its page plays sounds through WebAudio.
//   The gallery shows all seven previews at once.
import { Browser, serve, siteFolder, SKIP } from "./browser.mjs";

const site = siteFolder();
if (!site) {
  console.log("no web build (scripts/web.sh --build-only makes it): skipped");
  process.exit(SKIP);
}
// Well above a frame, well below what a user sees as a hang.
const kLongestGapMs = 250;

const server = await serve(site);
const browser = await Browser.launch();
const page = await browser.newPage(1280, 720);
function check(ok, message) {
  if (!ok) throw new Error(message);
  console.log("ok   " + message);
}
try {
  for (const saver of ["bouncer", "mirrors"]) {
    await page.goto(`${server.url}saver.html?saver=${saver}&mode=run&screen=3840x2160`);
    await page.until("window.kelvoRun && kelvoRun.module && kelvoRun.module.kelvoHost.presented", 30000, saver);
    // A timer every 10 ms: the longest gap between two of its turns over
    // three seconds.
    const gap = await page.eval(`new Promise((resolve) => {
      let last = performance.now(), longest = 0;
      const timer = setInterval(() => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
      }, 10);
      setTimeout(() => { clearInterval(timer); resolve(longest); }, 3000);
    })`);
    check(gap < kLongestGapMs, `${saver} at 3840x2160: the longest wait for the page's turn was ${gap.toFixed(0)} ms`);
    const before = await page.eval("kelvoRun.finished");
    await page.press(65, "a");
    await page.until("kelvoRun.finished", 2000, `${saver} ending on a key`);
    check(!before, `${saver} at 3840x2160 ends on a key`);
  }
  await page.goto(`${server.url}saver.html?saver=popcorn&mode=run&screen=640x480`);
  await page.until("window.kelvoRun && kelvoRun.module && kelvoRun.module.kelvoHost.sounds > 0", 15000,
                   "popcorn's first collision heard");
  check(true, "popcorn's collisions are played");
  await page.goto(`${server.url}index.html`);
  await page.until("Object.keys(kelvoGallery.firstFrames).length === 7", 30000, "the gallery's seven previews");
  check((await page.eval("Object.keys(kelvoGallery.errors).length")) === 0, "the gallery shows all seven savers");
  if (page.errors.length) throw new Error("page errors: " + page.errors.join("; "));
} finally {
  await browser.close();
  server.close();
}
