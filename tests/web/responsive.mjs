// responsive.mjs: pages that must keep the browser's turn coming.
//
//   A saver on a 3840x2160 canvas on the real clock (bouncer, whose every
//   tick scrolls the whole screen, and mirrors) keeps the page's event loop
//   turning: no task waits longer than kLongestGapMs behind it, pictures
//   keep coming, and a key ends it at once.
//   popcorn's collisions are heard: its page plays sounds through WebAudio.
//   The gallery shows all seven previews at once, from the one program of
//   the savers fetched once, each preview an instance with memory of its
//   own; the program refuses to run as no saver of it, and says so.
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
  const fetched = await page.eval(`performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname)
                                     .filter((p) => p.startsWith("/savers/family."))`);
  check(fetched.sort().join(" ") === "/savers/family.js /savers/family.wasm",
        `the gallery fetched the one program once (${fetched.join(" ")})`);
  await page.until("Object.keys(kelvoGallery.modules).length === 7", 5000, "the seven previews' programs");
  check((await page.eval("new Set(Object.values(kelvoGallery.modules).map((m) => m.HEAPU8.buffer)).size")) === 7,
        "each of the seven previews has memory of its own");
  const refused = await page.eval(`Kelvo.load().then(([factory, compiled]) => new Promise((resolve) => {
    const said = [];
    factory({
      canvas: document.createElement("canvas"),
      thisProgram: "nosuch",
      arguments: ["/s"],
      print: (text) => said.push(text),
      printErr: (text) => said.push(text),
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
        return {};
      },
      onKelvoFinish: (status) => resolve({ status, said }),
    });
  }))`);
  check(refused.status === 2 && /^nosuch: this program runs one of the savers mirrors, .*torch, chosen by its name$/
          .test(refused.said.join("\n")),
        `the program named for no saver ends with 2 and says why (${refused.status}: ${refused.said.join(" ")})`);
  if (page.errors.length) throw new Error("page errors: " + page.errors.join("; "));
} finally {
  await browser.close();
  server.close();
}
