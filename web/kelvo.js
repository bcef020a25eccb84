// kelvo.js - starts a saver of the family in a <canvas> (the pages'
// one loader). The savers are one WebAssembly program, savers/family.js
// and savers/family.wasm, made by the web build (web/one_program.h): the
// page compiles it once and starts an instance of its own for each canvas,
// as the saver that canvas shows (the program's name). Its browser host is
// platform/host/web (web_host.js is inside family.js).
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

  // The program's loader (a function that starts an instance), and its
  // WebAssembly compiled, each fetched once for every saver of the page.
  program: null,
  load() {
    if (!this.program) {
      const loader = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = "savers/family.js";
        script.onload = () => resolve(window.KelvoFamily);
        script.onerror = () => reject(new Error("savers/family.js could not be loaded"));
        document.head.appendChild(script);
      });
      const url = "savers/family.wasm";
      const compiled = (async () => {
        const response = await fetch(url);
        if (!response.ok) throw new Error(url + " could not be loaded (" + response.status + ")");
        if (WebAssembly.compileStreaming && response.headers.get("Content-Type") === "application/wasm")
          return WebAssembly.compileStreaming(response);
        return WebAssembly.compile(await response.arrayBuffer());
      })();
      this.program = Promise.all([loader, compiled]);
      // A failed load may be tried again.
      this.program.catch(() => (this.program = null));
    }
    return this.program;
  },

  // Starts `saver` in `canvas` with the platform's switches and the mode
  // in `args` (--ini-dir is added). Resolves with the running module;
  // options.onFinish(code) is called when the program has finished.
  async start(canvas, saver, args, options = {}) {
    if (!this.savers.includes(saver)) throw new Error("there is no saver named " + saver);
    if (!this.hasWebAssembly()) throw new Error("this browser has no WebAssembly, which the savers need");
    const [factory, compiled] = await this.load();
    const log = [];
    let failed;
    const failure = new Promise((resolve, reject) => (failed = reject));
    const running = factory({
      canvas,
      // The program runs the saver it is named for.
      thisProgram: saver,
      arguments: ["--ini-dir=" + this.files].concat(args),
      kelvoPreview: !!options.preview,
      kelvoFiles: this.files,
      kelvoLog: log,
      locateFile: (path) => "savers/" + path,
      // An instance of the program compiled once.
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled), failed);
        return {};
      },
      print: (text) => log.push(text),
      printErr: (text) => {
        log.push(text);
        console.warn(saver + ": " + text);
      },
      onKelvoFinish: (code) => options.onFinish && options.onFinish(code, log),
    });
    return Promise.race([running, failure]);
  },
};
