'use strict';
// Runs DOS programs headless in the WebAssembly DOSBox and DOSBox-X of the
// `emulators` package. Emulated time runs at real speed, so every wait here
// polls with a time limit and throws a clear error instead of hanging.

const path = require('node:path');

// screenshot() builds an ImageData, which Node lacks.
if (typeof global.ImageData === 'undefined') {
  global.ImageData = class ImageData {
    constructor(data, width, height) {
      this.data = data;
      this.width = width;
      this.height = height;
    }
  };
}

require('emulators');
const emulators = global.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve('emulators/package.json')), 'dist') + '/';

const BACKENDS = { dosbox: 'dosboxNode', 'dosbox-x': 'dosboxXNode' };
const EMULATOR_NAMES = Object.keys(BACKENDS);

// Key codes simulateKeyPress understands (the js-dos key table).
const KEY = {
  enter: 257,
  esc: 256,
  right: 262,
  left: 263,
  down: 264,
  up: 265,
  space: 32,
  letter: (ch) => ch.toUpperCase().charCodeAt(0), // read by DOS as lower case
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long a test waits for a state the emulator must reach (a file, a
// screen): generous, since a machine under load is slower, and a test is
// then slower, not red. KVX_E2E_DEADLINE_MS overrides it.
const STATE_DEADLINE_MS = Number(process.env.KVX_E2E_DEADLINE_MS) || 180000;

// Rejects when promise has not settled after ms; the timer never keeps the
// process alive by itself.
function withTimeout(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// Polls predicate (sync or async) every intervalMs until it returns a
// truthy value, which is returned. Throws after timeoutMs, naming what.
async function waitFor(predicate, timeoutMs, what = 'condition', intervalMs = 100) {
  const deadline = Date.now() + timeoutMs;
  let lastError = null;
  for (;;) {
    try {
      const value = await predicate();
      if (value) return value;
      lastError = null;
    } catch (err) {
      lastError = err;
    }
    if (Date.now() >= deadline) {
      const cause = lastError ? ` (last error: ${lastError.message})` : '';
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${cause}`);
    }
    await sleep(Math.min(intervalMs, Math.max(1, deadline - Date.now())));
  }
}

// A fresh Uint8Array that owns its bytes: a small Node Buffer is a view
// into a shared 8 KiB pool, and the emulator would write the whole pool.
function freshBytes(contents) {
  if (typeof contents === 'string') return new Uint8Array(Buffer.from(contents, 'latin1'));
  if (ArrayBuffer.isView(contents)) {
    const view = new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    return new Uint8Array(view); // copies
  }
  throw new TypeError('file contents must be a string, Buffer or Uint8Array');
}

// dosbox.conf: a quiet SVGA machine at full speed; sections given in
// options.conf ({section: {key: value}}) override or add settings.
function buildConf({ autoexec = [], cycles = 'max', conf = {} } = {}) {
  const sections = {
    sdl: { autolock: 'false' },
    dosbox: { machine: 'svga_s3', memsize: '16' },
    cpu: { core: 'auto', cputype: 'auto', cycles: String(cycles) },
    mixer: { nosound: 'true' },
    speaker: { pcspeaker: 'false' },
  };
  for (const [name, values] of Object.entries(conf)) {
    sections[name] = { ...(sections[name] || {}), ...values };
  }
  let text = '';
  for (const [name, values] of Object.entries(sections)) {
    text += `[${name}]\n`;
    for (const [key, value] of Object.entries(values)) text += `${key}=${value}\n`;
    text += '\n';
  }
  const lines = Array.isArray(autoexec) ? autoexec : String(autoexec).split(/\r?\n/);
  text += '[autoexec]\n' + lines.join('\n') + '\n';
  return text;
}

function flattenTree(node, prefix, out) {
  for (const child of node.nodes || []) {
    const full = prefix ? `${prefix}/${child.name}` : child.name;
    if (child.nodes) flattenTree(child, full, out);
    else out.push({ path: full, size: child.size });
  }
  return out;
}

class Machine {
  constructor(ci, emulator) {
    this.ci = ci;
    this.emulator = emulator;
    this.exited = false;
    this.frames = 0;
    this.lastFrameAt = Date.now();
    this.stdout = [];
    this.messages = [];
    const events = ci.events();
    events.onFrame(() => {
      this.frames++;
      this.lastFrameAt = Date.now();
    });
    events.onFrameSize(() => {
      this.lastFrameAt = Date.now();
    });
    events.onStdout((text) => this.stdout.push(text));
    events.onMessage((type, ...args) => this.messages.push(`${type}: ${args.join(' ')}`));
    events.onExit(() => {
      this.exited = true;
    });
  }

  // Files of the emulator's file system below the mounted folder, as
  // [{path, size}] with '/' separators, as the emulator spells them.
  async listFiles(timeoutMs = 5000) {
    const tree = await withTimeout(this.ci.fsTree(), timeoutMs, `${this.emulator}: file list`);
    return flattenTree(tree, '', []);
  }

  // The {path, size} entry of a DOS file name (case-insensitive, '\\' or
  // '/', drive letter optional), or null when the file is not there.
  async findEntry(name, timeoutMs = 5000) {
    const wanted = name.replace(/\\/g, '/').replace(/^[A-Za-z]:/, '').replace(/^\/+/, '').toUpperCase();
    const files = await this.listFiles(timeoutMs);
    return files.find((f) => f.path.replace(/^\/+/, '').toUpperCase() === wanted) || null;
  }

  // The emulator's spelling of a DOS file name, or null.
  async findFile(name) {
    const entry = await this.findEntry(name);
    return entry ? entry.path : null;
  }

  // Size in bytes as the emulator's file system has it, or null.
  async fileSize(name) {
    const entry = await this.findEntry(name);
    return entry ? entry.size : null;
  }

  // waitFor with the emulator named and its last console lines in the error.
  async waitFor(predicate, timeoutMs, what, intervalMs = 200) {
    try {
      return await waitFor(predicate, timeoutMs, `${this.emulator}: ${what}`, intervalMs);
    } catch (err) {
      err.message += `; console ends with: ${JSON.stringify(this.consoleTail())}`;
      throw err;
    }
  }

  async waitForFile(name, timeoutMs = STATE_DEADLINE_MS) {
    return this.waitFor(() => this.findFile(name), timeoutMs, `file ${name}`);
  }

  // The last characters the emulator wrote to its console log (the
  // command interpreter's output), without colour escapes.
  consoleTail(chars = 400) {
    // eslint-disable-next-line no-control-regex
    return this.stdout.join('').replace(/\x1b\[[0-9;]*m/g, '').slice(-chars);
  }

  async readFile(name, timeoutMs = 10000) {
    const found = await this.findFile(name);
    if (!found) throw new Error(`${this.emulator}: no file ${name}`);
    const bytes = await withTimeout(this.ci.fsReadFile(found), timeoutMs, `${this.emulator}: reading ${name}`);
    return new Uint8Array(bytes);
  }

  async writeFile(name, contents, timeoutMs = 10000) {
    await withTimeout(this.ci.fsWriteFile(name, freshBytes(contents)), timeoutMs, `${this.emulator}: writing ${name}`);
  }

  // The last frame the emulator sent: {width, height, rgba}.
  async screenshot(timeoutMs = 5000) {
    const image = await withTimeout(this.ci.screenshot(), timeoutMs, `${this.emulator}: screenshot`);
    return { width: image.width, height: image.height, rgba: new Uint8Array(image.data.buffer) };
  }

  // Frames are sent only when lines change: waits until no frame has come
  // for quietMs and the frame has the given size (when one is given).
  // Graphics modes only: in text mode the blinking cursor sends frames all
  // the time (whose size is 640 x 400 in DOSBox, 720 x 400 in DOSBox-X).
  async waitForQuietScreen({ quietMs = 400, timeoutMs = 10000, width, height } = {}) {
    return this.waitFor(
      () =>
        Date.now() - this.lastFrameAt >= quietMs &&
        (width === undefined || this.ci.width() === width) &&
        (height === undefined || this.ci.height() === height),
      timeoutMs,
      `a still ${width || '?'} x ${height || '?'} screen`,
      50,
    );
  }

  pressKey(...codes) {
    this.ci.simulateKeyPress(...codes);
  }

  // Pixel position in the 640 x 480 mode; the emulator takes fractions.
  moveMouse(x, y) {
    this.ci.sendMouseMotion(x / 639, y / 479);
  }

  async click(x, y, { button = 0, holdMs = 150 } = {}) {
    if (x !== undefined) {
      this.moveMouse(x, y);
      await sleep(100);
    }
    this.ci.sendMouseButton(button, true);
    await sleep(holdMs);
    this.ci.sendMouseButton(button, false);
  }

  async exit(timeoutMs = 10000) {
    if (this.exited) return;
    try {
      await withTimeout(this.ci.exit(), timeoutMs, `${this.emulator}: exit`);
    } catch (err) {
      // Nothing else can stop it; report and carry on.
      console.warn(err.message);
    }
    this.exited = true;
  }
}

// Starts emulator ('dosbox' or 'dosbox-x') with files ({dosPath: contents})
// in the folder that the autoexec mounts as C: (`mount c .`).
async function startMachine({ emulator = 'dosbox', files = {}, autoexec, cycles, conf, timeoutMs = 60000 } = {}) {
  const backend = BACKENDS[emulator];
  if (!backend) throw new Error(`unknown emulator "${emulator}" (use ${EMULATOR_NAMES.join(' or ')})`);
  if (!autoexec) throw new Error('startMachine needs the [autoexec] lines');
  const init = [{ path: '.jsdos/dosbox.conf', contents: freshBytes(buildConf({ autoexec, cycles, conf })) }];
  for (const [name, contents] of Object.entries(files)) {
    init.push({ path: name.replace(/\\/g, '/'), contents: freshBytes(contents) });
  }
  const ci = await withTimeout(emulators[backend](init), timeoutMs, `${emulator}: start`);
  return new Machine(ci, emulator);
}

module.exports = {
  EMULATOR_NAMES,
  KEY,
  Machine,
  STATE_DEADLINE_MS,
  buildConf,
  freshBytes,
  sleep,
  startMachine,
  waitFor,
  withTimeout,
};
