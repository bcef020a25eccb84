// dialogs.mjs settings|password: a saver's dialogs in its page, driven by
// key presses as a user makes them (the DOM's keys through the browser
// host), and the page's files in IndexedDB.
//
//   settings  the settings dialog's first box (checked: moving the mouse
//             does not end the saver) toggled and OK: control.ini has
//             mousemove=0, and a reload of the page still has it
//   password  Password Protected and Set Password in the settings dialog,
//             the password typed twice; then in the run page a key brings
//             the prompt, a near miss leaves the saver running with the
//             message, and the password itself ends it
import { Browser, serve, siteFolder, SKIP } from "./browser.mjs";

const what = process.argv[2];
const site = siteFolder();
if (!site) {
  console.log("no web build (scripts/web.sh --build-only makes it): skipped");
  process.exit(SKIP);
}
const VK_TAB = 9, VK_RETURN = 13, VK_SPACE = 32, VK_A = 65;
const saver = "mirrors";
const section = "ScreenSaver.Kelvo's Kaleidoscope";

const server = await serve(site);
const browser = await Browser.launch();
const page = await browser.newPage(800, 600);

// Lets the program take what was pressed and draw what follows.
async function settle(ms = 300) {
  await page.until("kelvoRun.module && kelvoRun.module.kelvoHost.events.length === 0", 10000, "the input taken");
  await new Promise((r) => setTimeout(r, ms));
}
async function open(mode) {
  await page.goto(`${server.url}saver.html?saver=${saver}&mode=${mode}&screen=640x480`);
  await page.until("window.kelvoRun && window.kelvoRun.module && window.kelvoRun.module.kelvoHost.presented", 30000,
                   `the ${mode} page's first picture`);
  await settle(500);
}
const ini = () =>
  page.eval(`(() => { try { return kelvoRun.module.FS.readFile("/kelvo/control.ini", { encoding: "utf8" }); }
                      catch (e) { return ""; } })()`);
const finished = () => page.eval("kelvoRun.finished ? kelvoRun.exitCode : null");
function value(text, key) {
  const part = text.split("[" + section + "]")[1] || "";
  const match = part.match(new RegExp("^" + key + "=(.*)$", "m"));
  return match ? match[1] : null;
}
function check(ok, message) {
  if (!ok) throw new Error(message);
  console.log("ok   " + message);
}

try {
  if (what === "settings") {
    await open("settings");
    check((await ini()) === "", "a fresh page has no control.ini");
    // The first box (the mouse) has the focus: toggle it, then OK.
    await page.press(VK_SPACE, " ");
    await settle();
    await page.press(VK_RETURN, "Enter");
    await page.until("kelvoRun.finished", 10000, "the dialog's end");
    check((await finished()) === 1, "the settings dialog ends with 1");
    const written = value(await ini(), "mousemove");
    check(written === "0", `OK wrote mousemove=0 (${written})`);
    await page.reload();
    await page.until("window.kelvoRun && window.kelvoRun.module", 30000, "the reloaded page");
    check(value(await ini(), "mousemove") === "0", "after a reload control.ini still has mousemove=0");
  } else if (what === "password") {
    await open("settings");
    // Tab to Password Protected, check it, Tab to Set Password, press it.
    await page.press(VK_TAB, "Tab");
    await page.press(VK_SPACE, " ");
    await page.press(VK_TAB, "Tab");
    await page.press(VK_SPACE, " ");
    await settle(500);
    await page.type("kelvo");
    await page.press(VK_TAB, "Tab");
    await page.type("kelvo");
    await page.press(VK_RETURN, "Enter");
    await settle(500);
    await page.press(VK_RETURN, "Enter");
    await page.until("kelvoRun.finished", 10000, "the settings dialog's end");
    const text = await ini();
    check(value(text, "PWProtected") === "1", "the saver is protected");
    // The page keeps a salted hash of its own (the browser's Web Crypto), never the text.
    check(/^Password=\$pbkdf2-sha256\$i=\d+\$[A-Za-z0-9+\/]{22}\$[A-Za-z0-9+\/]{43}$/m.test(text),
          `the password is stored as a salted hash (${value(text, "Password")})`);

    await open("run");
    await page.press(VK_A, "a");
    await settle(600);
    check((await finished()) === null, "a key brings the prompt, not the end");
    await page.type("kelvp");
    await page.press(VK_RETURN, "Enter");
    await settle(800);
    check((await finished()) === null, "a near miss leaves the saver running");
    // The message about the wrong password, then the prompt again.
    await page.press(VK_RETURN, "Enter");
    await settle(600);
    await page.press(VK_A, "a");
    await settle(600);
    await page.type("kelvo");
    await page.press(VK_RETURN, "Enter");
    await page.until("kelvoRun.finished", 10000, "the saver's end after the password");
    check((await finished()) === 0, "the password ends the saver");
  } else {
    throw new Error("usage: dialogs.mjs settings|password");
  }
  if (page.errors.length) throw new Error("page errors: " + page.errors.join("; "));
} finally {
  await browser.close();
  server.close();
}
