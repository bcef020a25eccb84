// kelvo.js - starts a saver of the family in a <canvas> (the pages'
// one loader). Each saver is its own WebAssembly program, savers/NAME.js
// and savers/NAME.wasm, made by the web build; its browser host is
// platform/host/web (web_host.js is inside NAME.js).
"use strict";

const Kelvo = {
  // savers/list.js, made by the build from the family's list, names them.
  savers: KelvoSavers.map((s) => s.name),
  titles: Object.fromEntries(KelvoSavers.map((s) => [s.name, s.title])),
  // The folder of the program's files (control.ini), kept in IndexedDB.
  files: "/kelvo",

  hasWebAssembly() {
    return typeof WebAssembly === "object" && typeof WebAssembly.instantiate === "function";
  },

  loaded: {},
  load(saver) {
    if (!this.loaded[saver]) {
      this.loaded[saver] = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = "savers/" + saver + ".js";
        script.onload = () => resolve(window["Kelvo_" + saver]);
        script.onerror = () => reject(new Error("savers/" + saver + ".js could not be loaded"));
        document.head.appendChild(script);
      });
    }
    return this.loaded[saver];
  },

  // Starts `saver` in `canvas` with the platform's switches and the mode
  // in `args` (--ini-dir is added). Resolves with the running module;
  // options.onFinish(code) is called when the program has finished.
  async start(canvas, saver, args, options = {}) {
    if (!this.savers.includes(saver)) throw new Error("there is no saver named " + saver);
    if (!this.hasWebAssembly()) throw new Error("this browser has no WebAssembly, which the savers need");
    const factory = await this.load(saver);
    const log = [];
    return factory({
      canvas,
      thisProgram: saver,
      arguments: ["--ini-dir=" + this.files].concat(args),
      kelvoPreview: !!options.preview,
      kelvoFiles: this.files,
      kelvoLog: log,
      locateFile: (path) => "savers/" + path,
      print: (text) => log.push(text),
      printErr: (text) => {
        log.push(text);
        console.warn(saver + ": " + text);
      },
      onKelvoFinish: (code) => options.onFinish && options.onFinish(code, log),
    });
  },
};
