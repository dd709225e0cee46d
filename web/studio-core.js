'use strict';
// The studio's WebAssembly core (korvanix.wasm, built from the programs'
// own C++): the checker's findings, the menu screen as the program draws
// it, the checker's fix, the program's highlight moves and the scanner's
// menus for a folder. This file only moves bytes in and out of the module;
// every rule lives in the core.

/* exported loadStudioCore */

const KVX_FRAME_WIDTH = 640;
const KVX_FRAME_HEIGHT = 480;

async function loadStudioCore(url, fontUrl) {
  const [wasmResponse, fontResponse] = await Promise.all([fetch(url), fetch(fontUrl)]);
  if (!wasmResponse.ok) throw new Error(`${url}: ${wasmResponse.status} ${wasmResponse.statusText}`);
  if (!fontResponse.ok) throw new Error(`${fontUrl}: ${fontResponse.status} ${fontResponse.statusText}`);
  // A WASI reactor that imports nothing: the core needs no files, clock or
  // environment of the browser.
  const { instance } = await WebAssembly.instantiate(await wasmResponse.arrayBuffer(), {});
  const x = instance.exports;
  x._initialize();
  const bytesAt = () => new Uint8Array(x.memory.buffer);
  const utf8 = new TextEncoder();
  const fromUtf8 = new TextDecoder();

  // Bytes into a buffer of the module for the duration of call.
  const withBytes = (data, call) => {
    const at = x.kvx_alloc(data.length);
    if (!at) throw new Error('the studio core is out of memory');
    bytesAt().set(data, at);
    try {
      return call(at, data.length);
    } finally {
      x.kvx_free(at);
    }
  };
  const withName = (name, call) => withBytes(utf8.encode(name), call);
  const text = () => {
    const at = x.kvx_text();
    return fromUtf8.decode(bytesAt().subarray(at, at + x.kvx_text_length()));
  };

  const core = {
    setFont: (glyphs) => withBytes(glyphs, (at, n) => x.kvx_set_font(at, n)),
    clearFiles: () => x.kvx_clear_files(),
    // -> 0, or a code with text() saying why
    addFile: (name, bytes) =>
      withName(name, (np, nn) => withBytes(bytes, (at, n) => x.kvx_add_file(np, nn, at, n))),
    // -> {status, report: the checker's JSON}
    check: (name) => {
      const status = withName(name, (at, n) => x.kvx_check(at, n, 0));
      return { status, report: JSON.parse(text()) };
    },
    // -> {code, message}; code 0 leaves a menu screen for frame()
    draw: (name, item) => {
      const code = withName(name, (at, n) => x.kvx_draw_menu(at, n, item));
      return { code, message: code ? text() : '' };
    },
    // The module's frame buffer, valid until the next call (null: none).
    frameView: () => {
      const at = x.kvx_frame();
      return at ? new Uint8ClampedArray(x.memory.buffer, at, KVX_FRAME_WIDTH * KVX_FRAME_HEIGHT * 4) : null;
    },
    // -> {code, bytes, report} or {code, message}
    fix: (name) => {
      const code = withName(name, (at, n) => x.kvx_fix(at, n));
      if (code) return { code, message: text() };
      const at = x.kvx_bytes();
      return { code, bytes: bytesAt().slice(at, at + x.kvx_bytes_length()), report: JSON.parse(text()) };
    },
    arrow: (which) => x.kvx_arrow({ up: 1, down: 2, right: 3, left: 4 }[which] || 0),
    // -> {item, chosen}
    click: (px, py) => {
      const r = x.kvx_click(px, py);
      return r > 1000 ? { item: r - 1000, chosen: true } : { item: r, chosen: false };
    },
    // -> {kind: 'heading' | 'launch' | 'switch', target}
    // item 0: the selection
    choose: (item = 0) => {
      const kind = x.kvx_choose(item);
      return { kind: ['heading', 'launch', 'switch'][kind] || 'none', target: text() };
    },
    // The scanner on a dropped folder, entries {path, folder, size, diz}
    // with the folder's own name first in each path, placed at place on
    // the DOS drive ('' : C:\ and the folder's name).
    // -> {status, place, files: {name: Uint8Array}, lines} or {code, message}
    scan: (entries, place) => {
      x.kvx_scan_clear();
      for (const e of entries) {
        const head = e.diz || new Uint8Array(0);
        const code = withName(e.path, (pp, pn) =>
          withBytes(head, (hp, hn) => x.kvx_scan_add(pp, pn, e.folder ? 1 : 0, Math.min(e.size, 0xffffffff), hn ? hp : 0, hn)));
        if (code !== 0) return { code, message: text() };
      }
      const code = withName(place, (at, n) => x.kvx_scan(at, n));
      if (code < 0) return { code, message: text() };
      const set = JSON.parse(text());
      const files = {};
      set.files.forEach((name, i) => {
        x.kvx_scan_file(i);
        const at = x.kvx_bytes();
        files[name] = bytesAt().slice(at, at + x.kvx_bytes_length());
      });
      x.kvx_scan_clear();
      return { status: set.status, place: set.place, files, lines: set.lines };
    },
    text,
  };
  const font = new Uint8Array(await fontResponse.arrayBuffer());
  if (core.setFont(font) !== 0) throw new Error(`font.bin: ${text()}`);
  return core;
}

if (typeof module !== 'undefined') module.exports = { loadStudioCore };
