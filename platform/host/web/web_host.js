// web_host.js - the browser's half of the web host (web_host.h), put into
// each saver's JavaScript (--pre-js), so it runs inside that saver's own
// module: Module, HEAPU8, FS and IDBFS are the saver's.
//
// What the page hands the module (web/kelvo.js does):
//   canvas         the <canvas> to draw on
//   kelvoPreview   true for a preview: no input is taken
//   kelvoFiles     a folder (the --ini-dir) kept in IndexedDB
//   onKelvoFinish  called with the run's status (the program's exit code or
//                  one of the runner's, as a native run's process ends with)
//                  once the run has ended and its files are saved
// and it may call Module.kelvoHost.close() to end the run.
Module.kelvoHost = (function () {
  "use strict";
  // The platform's input types (InputEvent::Type in host/host.h).
  const KEY_DOWN = 0, KEY_UP = 1, CHAR = 2, MOUSE_MOVE = 3, BUTTON_DOWN = 4, BUTTON_UP = 5;
  // Windows-1252's 0x80..0x9F, in Unicode.
  const HIGH_1252 = [0x20ac, 0, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039,
    0x152, 0, 0x17d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122, 0x161,
    0x203a, 0x153, 0, 0x17e, 0x178];

  const host = {
    closed: false,
    presented: false,  // the first picture is on the canvas
    finished: null,
    sounds: 0,  // sounds decoded and started
    events: [],
    wake: null,
    ctx: null,
    image: null,
    audio: null,
    source: null,
    saving: Promise.resolve(),
    saveAgain: false,
    savingNow: false,
  };

  // A character a key of the US layout does not type (that one comes from
  // the key itself), as its Windows-1252 code; 0 for none.
  function charCode(key) {
    if (key.length !== 1) return 0;
    const cp = key.codePointAt(0);
    if (cp < 0x80) return 0;
    if (cp >= 0xa0 && cp <= 0xff) return cp;
    const i = HIGH_1252.indexOf(cp);
    return i > 0 || cp === 0x20ac ? 0x80 + i : 0;
  }

  function push(event) {
    host.events.push(event);
    if (host.wake) host.wake(1);
  }

  function point(e) {
    const c = Module.canvas, r = c.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * c.width) / Math.max(r.width, 1));
    const y = Math.floor(((e.clientY - r.top) * c.height) / Math.max(r.height, 1));
    return [x, y];
  }

  const BUTTONS = { 0: 0, 1: 2, 2: 1 };

  function listen() {
    const canvas = Module.canvas;
    const key = (type) => (e) => {
      if (host.closed || host.finished !== null) return;
      // The browser keeps its own shortcuts (Ctrl, Cmd, F11, F12).
      if (e.ctrlKey || e.metaKey || e.keyCode === 122 || e.keyCode === 123) return;
      e.preventDefault();
      if (!e.keyCode) return;
      push([type, e.keyCode, e.altKey || (e.keyCode === 18 && type === KEY_DOWN) ? 1 : 0, 0, 0, 0, 0]);
      const code = type === KEY_DOWN ? charCode(e.key) : 0;
      if (code) push([CHAR, 0, 0, code, 0, 0, 0]);
    };
    window.addEventListener("keydown", key(KEY_DOWN));
    window.addEventListener("keyup", key(KEY_UP));
    const mouse = (type) => (e) => {
      if (host.closed || host.finished !== null) return;
      const [x, y] = point(e);
      if (type === MOUSE_MOVE) {
        push([type, 0, 0, 0, x, y, 0]);
        return;
      }
      e.preventDefault();
      const button = BUTTONS[e.button];
      if (button !== undefined) push([type, 0, 0, 0, x, y, button]);
    };
    canvas.addEventListener("mousemove", mouse(MOUSE_MOVE));
    canvas.addEventListener("mousedown", mouse(BUTTON_DOWN));
    canvas.addEventListener("mouseup", mouse(BUTTON_UP));
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  }

  // Sound may start only after a user gesture: the first one lets it.
  function audio() {
    if (!host.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      host.audio = new Context();
      const resume = () => host.audio.resume();
      for (const type of ["pointerdown", "keydown"]) window.addEventListener(type, resume, { once: true });
    }
    return host.audio;
  }

  host.open = function (width, height, input) {
    const canvas = Module.canvas;
    canvas.width = width;
    canvas.height = height;
    host.ctx = canvas.getContext("2d", { alpha: false });
    host.ctx.imageSmoothingEnabled = false;
    if (input && !Module.kelvoPreview) listen();
  };

  // Resolves with 1 when input came, 2 when the run was closed, 0 when
  // `ms` passed (-1: no time limit).
  host.wait = function (ms) {
    if (host.closed) return Promise.resolve(2);
    if (host.events.length) return Promise.resolve(1);
    return new Promise((resolve) => {
      let timer = null;
      host.wake = (why) => {
        if (timer !== null) clearTimeout(timer);
        host.wake = null;
        resolve(why);
      };
      if (ms >= 0) timer = setTimeout(() => host.wake(0), ms);
    });
  };

  // One turn of the browser's event loop, without the timers' clamping.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()();
  host.turn = function () {
    return new Promise((resolve) => {
      turns.push(resolve);
      channel.port2.postMessage(0);
    });
  };

  host.nextEvent = function (out) {
    const e = host.events.shift();
    if (!e) return 0;
    HEAP32.set(e, out >> 2);
    return 1;
  };

  host.put = function (ptr, width, height, x, y, w, h) {
    if (!host.image || host.imagePtr !== ptr || host.image.data.buffer !== HEAPU8.buffer) {
      host.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4), width, height);
      host.imagePtr = ptr;
    }
    host.ctx.putImageData(host.image, 0, 0, x, y, w, h);
    host.presented = true;
  };

  host.copy = function (x, y, w, h, toX, toY) {
    host.ctx.drawImage(Module.canvas, x, y, w, h, toX, toY, w, h);
  };

  // Resolves when the sound has played (or, where it cannot play yet, when
  // it would have).
  host.play = function (ptr, size) {
    const context = audio();
    if (!context) return Promise.resolve();
    const bytes = HEAPU8.slice(ptr, ptr + size).buffer;
    return new Promise((resolve) => {
      context.decodeAudioData(bytes).then(
        (buffer) => {
          host.stop();
          const source = context.createBufferSource();
          source.buffer = buffer;
          source.connect(context.destination);
          const timer = setTimeout(resolve, buffer.duration * 1000 + 100);
          source.onended = () => {
            clearTimeout(timer);
            if (host.source === source) host.source = null;
            resolve();
          };
          host.source = source;
          source.start();
          host.sounds++;
        },
        () => resolve()
      );
    });
  };

  host.stop = function () {
    if (host.source) {
      const source = host.source;
      host.source = null;
      try {
        source.stop();
      } catch (e) {}
    }
  };

  // Saves the files folder to IndexedDB, one save at a time.
  host.saveFiles = function () {
    if (!Module.kelvoFiles) return;
    if (host.savingNow) {
      host.saveAgain = true;
      return;
    }
    host.savingNow = true;
    host.saving = new Promise((resolve) => {
      const once = () =>
        FS.syncfs(false, (error) => {
          if (error) err("the settings could not be saved: " + error);
          if (host.saveAgain) {
            host.saveAgain = false;
            once();
            return;
          }
          host.savingNow = false;
          resolve();
        });
      once();
    });
  };

  // The program has finished with the screen: input is no longer taken.
  host.finish = function (code) {
    host.finished = code;
  };

  host.exit = function (status) {
    host.finished = status;
    host.saving.then(() => {
      if (Module.onKelvoFinish) Module.onKelvoFinish(status);
    });
  };

  host.close = function () {
    host.closed = true;
    if (host.wake) host.wake(2);
  };

  return host;
})();

// The files folder comes from IndexedDB before the program starts.
Module.preRun = [].concat(Module.preRun || [], function () {
  const dir = Module.kelvoFiles;
  if (!dir) return;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  // A mounted folder starts writable by everyone, and the profile store
  // reads and writes nothing in such a folder: it is the page's own.
  FS.chmod(dir, 0o755);
  addRunDependency("kelvo-files");
  FS.syncfs(true, (error) => {
    if (error) err("the saved settings could not be read: " + error);
    removeRunDependency("kelvo-files");
  });
});
