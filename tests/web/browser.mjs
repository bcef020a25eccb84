// browser.mjs - what the browser tests share: the system's chromium driven
// over the DevTools protocol on a pipe (--remote-debugging-pipe: no
// WebSocket, no browser download), a static server for the web build's
// site on a loopback port, and a PNG reader for the native snapshots.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

export const CHROMIUM = process.env.KELVO_CHROMIUM || "/usr/bin/chromium";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".png": "image/png",
  ".woff2": "font/woff2",
};

// Serves `root` on 127.0.0.1 (a port of the system's choosing).
export function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (file.endsWith("/")) file += "index.html";
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// The system's chromium, headless, with one DevTools connection on fds 3/4.
export class Browser {
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kelvo-chromium-"));
    const args = [
      "--headless=new",
      "--remote-debugging-pipe",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-gpu",
      "--disable-extensions",
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--autoplay-policy=no-user-gesture-required",
      "--user-data-dir=" + profile,
    ];
    // Root (as CI runs) has no sandbox to drop into.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const child = spawn(CHROMIUM, args.concat(["about:blank"]), {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
    });
    const browser = new Browser(child, profile);
    await browser.send("Target.setDiscoverTargets", { discover: false });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = "";
    child.stderr.on("data", (data) => {
      this.stderr = (this.stderr + data).slice(-4000);
    });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on("data", (data) => {
      buffer = Buffer.concat([buffer, data]);
      for (let end; (end = buffer.indexOf(0)) >= 0; ) {
        const message = JSON.parse(buffer.subarray(0, end).toString());
        buffer = buffer.subarray(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject, method } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(method + ": " + message.error.message));
          else resolve(message.result);
        } else {
          for (const listen of this.listeners) listen(message);
        }
      }
    });
    child.on("exit", () => {
      for (const { reject } of this.pending.values()) reject(new Error("chromium ended: " + this.stderr));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  async newPage(width = 1024, height = 768) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) {}
    const ended = new Promise((resolve) => this.child.once("exit", resolve));
    if (this.child.exitCode === null) this.child.kill("SIGKILL");
    await Promise.race([ended, new Promise((r) => setTimeout(r, 3000))]);
    // Its helper processes may still be writing there for a moment.
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (e) {}
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.errors = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === "Runtime.exceptionThrown") this.errors.push(message.params.exceptionDetails.text);
      if (message.method === "Page.loadEventFired" && this.onLoad) this.onLoad();
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    const loaded = new Promise((resolve) => (this.onLoad = resolve));
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async reload() {
    const loaded = new Promise((resolve) => (this.onLoad = resolve));
    await this.send("Page.reload");
    await loaded;
  }

  // The value of a JavaScript expression in the page (awaited).
  async eval(expression) {
    const result = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) throw new Error(expression + ": " + JSON.stringify(result.exceptionDetails));
    return result.result.value;
  }

  // Waits until the expression is true; throws after `ms`.
  async until(expression, ms = 30000, what = expression) {
    const end = Date.now() + ms;
    for (;;) {
      if (await this.eval(`!!(${expression})`)) return;
      if (Date.now() > end) throw new Error("timed out waiting for " + what + "; page errors: " + this.errors);
      await new Promise((r) => setTimeout(r, 25));
    }
  }

  // The RGB pixels of the first canvas matching `selector`.
  async canvasPixels(selector = "canvas") {
    const data = await this.eval(`(() => {
      const c = document.querySelector(${JSON.stringify(selector)});
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let s = "";
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return { width: c.width, height: c.height, data: btoa(s) };
    })()`);
    const rgba = Buffer.from(data.data, "base64");
    const rgb = Buffer.alloc(data.width * data.height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgba.copy(rgb, j, i, i + 3);
    return { width: data.width, height: data.height, rgb };
  }

  async key(type, keyCode, key = "", text = "") {
    await this.send("Input.dispatchKeyEvent", {
      type,
      windowsVirtualKeyCode: keyCode,
      nativeVirtualKeyCode: keyCode,
      key,
      text,
      unmodifiedText: text,
    });
  }

  // A key pressed and let go (keyCode: the DOM's, the classic VK_ code).
  async press(keyCode, key = "") {
    const text = key.length === 1 ? key : "";
    await this.key(text ? "keyDown" : "rawKeyDown", keyCode, key, text);
    await this.key("keyUp", keyCode, key);
  }

  async type(text) {
    for (const c of text) await this.press(c.toUpperCase().charCodeAt(0), c);
  }

  async mouse(type, x, y, button = "none") {
    await this.send("Input.dispatchMouseEvent", { type, x, y, button, clickCount: button === "none" ? 0 : 1 });
  }

  async close() {
    await this.browser.send("Target.closeTarget", { targetId: this.targetId });
  }
}

// An 8-bit RGB or RGBA PNG, not interlaced (what the platform writes), as
// RGB pixels.
export function readPng(file) {
  const png = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const name = png.toString("latin1", pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (name === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error(file + ": not an 8-bit, non-interlaced PNG");
      type = body[9];
    } else if (name === "IDAT") {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[type];
  if (!channels) throw new Error(file + ": colour type " + type + " is not RGB");
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  if (channels === 3) return { width, height, rgb: out };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < out.length; i += 4, j += 3) out.copy(rgb, j, i, i + 3);
  return { width, height, rgb };
}

// How two pictures differ: null when they are the same, else a short text.
export function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} against ${b.width}x${b.height}`;
  let count = 0, first = null;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      if (!first) first = { x: (i / 3) % a.width, y: Math.floor(i / 3 / a.width) };
      ++count;
    }
  }
  return count ? `${count} pixels differ, the first at (${first.x}, ${first.y})` : null;
}

// Runs a native program; its exit status.
export function runNative(program, args) {
  const result = spawnSync(program, args, { encoding: "utf8" });
  return { status: result.status, stderr: result.stderr };
}

// The web build's site folder: $KELVO_WEB_SITE, else build-web/site of the
// source tree; null when it is not there (the tests are then skipped).
export function siteFolder() {
  const site = process.env.KELVO_WEB_SITE || path.join(process.env.KELVO_SOURCE || ".", "build-web", "site");
  return fs.existsSync(path.join(site, "saver.html")) ? path.resolve(site) : null;
}

// Exit status that CTest reads as "skipped".
export const SKIP = 77;
