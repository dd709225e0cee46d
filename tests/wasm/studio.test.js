'use strict';
// The WebAssembly module build/wasm/korvanix.wasm against the programs it
// stands for: its menu screens pixel for pixel against korvanix-sim's, its
// findings against korvanix-check --json on the same bytes, and its answers
// to calls it must refuse. Node.js 20's own test runner and WASI, no npm
// packages. KVX_BUILD_DIR: the build folder (default ../../build).

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync, spawnSync } = require('node:child_process');
const { WASI } = require('node:wasi');

const { decodePng } = require('../e2e/lib/png');

const root = path.resolve(__dirname, '../..');
const build = path.resolve(process.env.KVX_BUILD_DIR || path.join(root, 'build'));
const wasmFile = path.join(build, 'wasm', 'korvanix.wasm');
const sim = path.join(build, 'korvanix-sim');
const checker = path.join(build, 'korvanix-check');
const demoMenus = path.join(root, 'demo', 'drive', 'MENU');
// The font korvanix-sim takes by default (console-data's, PSF1).
const fontFile = '/usr/share/consolefonts/default8x16.psf.gz';

const WIDTH = 640;
const HEIGHT = 480;

// Codes of the module's calls (programs/korvanix-studio/studio.hpp).
const BAD_ARGUMENT = -1;
const NO_FONT = -2;
const NO_SUCH_ITEM = -3;
const BAD_NAME = -4;
const NO_MENU = -5;
// The program's run-time errors.
const FILE_NOT_FOUND = 53;
const INPUT_PAST_END = 62;

// The 256 glyphs of a PSF1 font: a 4-byte header, 16 bytes a glyph.
function psf1Glyphs(file) {
  const data = zlib.gunzipSync(fs.readFileSync(file));
  assert.ok(data[0] === 0x36 && data[1] === 0x04 && data[3] === 16, `${file} is not an 8 x 16 PSF1 font`);
  return data.subarray(4, 4 + 4096);
}

// A fresh instance of the module with its calls wrapped: strings and bytes
// go in through kvx_alloc'd buffers, text and frames come out as copies.
async function loadStudio() {
  const wasi = new WASI({ version: 'preview1' });
  const { instance } = await WebAssembly.instantiate(fs.readFileSync(wasmFile), wasi.getImportObject());
  wasi.initialize(instance);
  const x = instance.exports;
  const memory = () => new Uint8Array(x.memory.buffer);
  const withBytes = (data, call) => {
    const at = x.kvx_alloc(data.length);
    memory().set(data, at);
    try {
      return call(at, data.length);
    } finally {
      x.kvx_free(at);
    }
  };
  const withName = (name, call) => withBytes(Buffer.from(name, 'latin1'), call);
  return {
    exports: x,
    withBytes,
    setFont: (glyphs) => withBytes(glyphs, (at, n) => x.kvx_set_font(at, n)),
    addFile: (name, data) =>
      withName(name, (np, nn) => withBytes(data, (at, n) => x.kvx_add_file(np, nn, at, n))),
    check: (name, strict = false) => withName(name, (at, n) => x.kvx_check(at, n, strict ? 1 : 0)),
    draw: (name, item) => withName(name, (at, n) => x.kvx_draw_menu(at, n, item)),
    fix: (name) => withName(name, (at, n) => x.kvx_fix(at, n)),
    fixed: () => Buffer.from(memory().subarray(x.kvx_bytes(), x.kvx_bytes() + x.kvx_bytes_length())),
    text: () => {
      const at = x.kvx_text();
      return Buffer.from(memory().subarray(at, at + x.kvx_text_length())).toString('utf8');
    },
    frame: () => {
      const at = x.kvx_frame();
      return at ? Buffer.from(memory().subarray(at, at + WIDTH * HEIGHT * 4)) : null;
    },
  };
}

// What korvanix-sim shows after the events, the program started from
// C:\MENU of a scratch copy of the demo drive with the tail.
function simScreen(tail, events) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-wasm-'));
  try {
    fs.cpSync(path.join(root, 'demo', 'drive'), path.join(dir, 'drive'), { recursive: true });
    const shot = path.join(dir, 'screen.png');
    const input = ['wait:1', ...events, `shot:${shot}`].join(',');
    execFileSync(sim, ['--drive', `C=${path.join(dir, 'drive')}`, '--cwd', 'C:\\MENU',
      '--program', 'C:\\MENU\\KORVANIX.COM', '--max-seconds', '5', '--input', input, '--', ...tail],
    { stdio: ['ignore', 'pipe', 'pipe'] });
    const png = decodePng(fs.readFileSync(shot));
    assert.equal(png.width, WIDTH);
    assert.equal(png.height, HEIGHT);
    return Buffer.from(png.rgba);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function assertSameScreen(actual, expected, what) {
  assert.ok(actual, `${what}: the module has no frame`);
  assert.equal(actual.length, expected.length);
  let differ = 0;
  let first = -1;
  for (let i = 0; i < actual.length; i += 4) {
    if (actual.readUInt32BE(i) !== expected.readUInt32BE(i)) {
      differ++;
      if (first < 0) first = i / 4;
    }
  }
  assert.equal(differ, 0, `${what}: ${differ} pixels differ, the first at ` +
    `(${first % WIDTH}, ${Math.floor(first / WIDTH)})`);
}

// korvanix-check --json on files written into a folder of their own, run
// there so that it names them as the module does; with fix, the copy that
// --fix writes too.
function checkerJson(files, name, strict = false, fix = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-wasm-check-'));
  try {
    for (const [file, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, file), bytes);
    const args = [...(strict ? ['--strict'] : []), ...(fix ? ['--fix', 'FIXED.OUT'] : []), '--json', name];
    const run = spawnSync(checker, args, { cwd: dir, encoding: 'utf8' });
    assert.equal(run.error, undefined);
    const fixed = fix ? fs.readFileSync(path.join(dir, 'FIXED.OUT')) : null;
    return { status: run.status, json: run.stdout, fixed };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const demo = {
  'MENU.DAT': fs.readFileSync(path.join(demoMenus, 'MENU.DAT')),
  'TOOLS.DAT': fs.readFileSync(path.join(demoMenus, 'TOOLS.DAT')),
};
// Stops the program (the last item has no command field) and switches to
// a menu that is not there.
const broken = Buffer.from('Broken menu\r\nNowhere\r\nkorvanix missing.dat\r\n' +
  'Tools\r\nkorvanix tools.dat\r\nUnfinished\r\n', 'latin1');
// Only warnings: a UTF-8 name the program would draw as two characters.
const warned = Buffer.from('Warned menu\r\nCaf\u00e9\r\necho hello\r\n', 'utf8');
const sets = { ...demo, 'BROKEN.DAT': broken, 'WARNED.DAT': warned };

test('the menu screens are the program\'s, pixel for pixel', async (t) => {
  const studio = await loadStudio();
  assert.equal(studio.setFont(psf1Glyphs(fontFile)), 0);
  for (const [name, bytes] of Object.entries(demo)) assert.equal(studio.addFile(name, bytes), 0);

  const cases = [
    { what: 'MENU.DAT, first item', name: 'MENU.DAT', item: 1, tail: ['/SKIP.TITLE'], events: [] },
    // Right then down from the first item of three columns: the fifth.
    { what: 'MENU.DAT, fifth item', name: 'MENU.DAT', item: 5, tail: ['/SKIP.TITLE'], events: ['right', 'down'] },
    // Named in lower case: DOS finds it all the same.
    { what: 'TOOLS.DAT, first item', name: 'tools.dat', item: 1, tail: ['TOOLS.DAT', '/SKIP.TITLE'], events: [] },
  ];
  for (const c of cases) {
    await t.test(c.what, () => {
      assert.equal(studio.draw(c.name, c.item), 0, studio.text());
      assertSameScreen(studio.frame(), simScreen(c.tail, c.events), c.what);
    });
  }
});

test('the findings are korvanix-check\'s JSON', async (t) => {
  const studio = await loadStudio();
  for (const [name, bytes] of Object.entries(sets)) assert.equal(studio.addFile(name, bytes), 0);
  const cases = [
    { name: 'BROKEN.DAT', strict: false, status: 1 },
    { name: 'MENU.DAT', strict: false, status: 0 },
    { name: 'WARNED.DAT', strict: false, status: 0 },
    { name: 'WARNED.DAT', strict: true, status: 1 },
    { name: 'NOSUCH.DAT', strict: false, status: 2 },
  ];
  for (const c of cases) {
    await t.test(`${c.name}${c.strict ? ' --strict' : ''}`, () => {
      const expected = checkerJson(sets, c.name, c.strict);
      assert.equal(expected.status, c.status, 'korvanix-check\'s status');
      assert.equal(studio.check(c.name, c.strict), c.status);
      assert.equal(studio.text(), expected.json);
    });
  }
  // The findings carry what korvanix-check finds in these menus.
  const findings = JSON.parse(studio.check('BROKEN.DAT') === 1 && studio.text()).findings;
  assert.ok(findings.some((f) => f.severity === 'error' && /MISSING\.DAT/.test(f.message)));
  assert.ok(findings.some((f) => f.severity === 'error' && f.line === 6 && /error 62/.test(f.message)));
});

test('calls the module must refuse get a code and a reason, and it goes on working', async () => {
  const studio = await loadStudio();
  const menu = demo['MENU.DAT'];

  // Nothing drawn without a font; a font must be 4,096 bytes.
  assert.equal(studio.addFile('MENU.DAT', menu), 0);
  assert.equal(studio.draw('MENU.DAT', 1), NO_FONT);
  assert.match(studio.text(), /font/);
  assert.equal(studio.frame(), null);
  assert.equal(studio.setFont(Buffer.alloc(4095)), BAD_ARGUMENT);
  assert.match(studio.text(), /4,096 bytes/);
  assert.equal(studio.setFont(psf1Glyphs(fontFile)), 0);

  // Names DOS could not open, and bytes at a null pointer.
  for (const name of ['LongNameMenu.dat', 'A.DATA', '', 'SUB\\MENU.DAT', 'TWO..DAT']) {
    assert.equal(studio.addFile(name, menu), BAD_NAME, name);
    assert.match(studio.text(), /not a DOS 8\.3 file name/);
  }
  const nameAt = studio.exports.kvx_alloc(8);
  new Uint8Array(studio.exports.memory.buffer).set(Buffer.from('MENU.DAT'), nameAt);
  assert.equal(studio.exports.kvx_add_file(nameAt, 8, 0, 10), BAD_ARGUMENT);
  assert.match(studio.text(), /null pointer/);
  assert.equal(studio.exports.kvx_draw_menu(0, 4, 1), BAD_ARGUMENT);
  assert.match(studio.text(), /null pointer/);
  studio.exports.kvx_free(nameAt);

  // A file that is not there, and a menu the program stops on: the
  // program's error numbers, with the checker's reason; no frame.
  assert.equal(studio.draw('NOSUCH.DAT', 1), FILE_NOT_FOUND);
  assert.match(studio.text(), /NOSUCH\.DAT/);
  assert.equal(studio.frame(), null);
  assert.equal(studio.addFile('broken.dat', broken), 0);
  assert.equal(studio.draw('BROKEN.DAT', 1), INPUT_PAST_END);
  assert.match(studio.text(), /^BROKEN\.DAT:6: error: .*error 62/);
  assert.equal(studio.frame(), null);

  // Items the menu does not have (it has 6).
  for (const item of [0, -1, 7]) {
    assert.equal(studio.draw('MENU.DAT', item), NO_SUCH_ITEM, `item ${item}`);
    assert.match(studio.text(), /6 items/);
  }

  // After all that, the screen is the program's again.
  assert.equal(studio.draw('MENU.DAT', 1), 0);
  assertSameScreen(studio.frame(), simScreen(['/SKIP.TITLE'], []), 'MENU.DAT after refused calls');
  // A check leaves the screen alone.
  assert.equal(studio.check('BROKEN.DAT'), 1);
  assert.ok(studio.frame());
});

test('the fix is the one korvanix-check --fix writes, byte for byte', async (t) => {
  const studio = await loadStudio();
  const cases = {
    // A comma in a command field, a line ended by LF alone, a UTF-8 name.
    'MIXED.DAT': Buffer.from('Mixed\r\nCopy\r\ncopy a,b\nCaf\u00e9\r\necho hi\r\n', 'utf8'),
    // A character code page 437 lacks: reported, kept as it was.
    'SNOW.DAT': Buffer.from('Snow \u2603\r\nItem\r\necho snow\r\n', 'utf8'),
    // Nothing to change.
    'MENU.DAT': demo['MENU.DAT'],
    'BROKEN.DAT': broken,
  };
  for (const [name, bytes] of Object.entries(cases)) assert.equal(studio.addFile(name, bytes), 0);
  for (const [name, bytes] of Object.entries(cases)) {
    await t.test(name, () => {
      const expected = checkerJson({ [name]: bytes, 'TOOLS.DAT': demo['TOOLS.DAT'] }, name, false, true);
      assert.equal(studio.fix(name), 0, studio.text());
      assert.ok(studio.fixed().equals(expected.fixed), `${name}: ${JSON.stringify(studio.fixed().toString('latin1'))}`);
    });
  }
  assert.equal(studio.fix('SNOW.DAT'), 0);
  assert.match(JSON.parse(studio.text()).findings[0].message, /code page 437/);
  assert.equal(studio.fix('NOSUCH.DAT'), FILE_NOT_FOUND);
  assert.match(studio.text(), /NOSUCH\.DAT/);
});

test('arrow keys and clicks move the highlight as the program does, and Enter is decided as it decides', async (t) => {
  const studio = await loadStudio();
  assert.equal(studio.setFont(psf1Glyphs(fontFile)), 0);
  const x = studio.exports;
  // Nothing on screen yet: nothing to move or choose.
  assert.equal(x.kvx_arrow(2), NO_MENU);
  assert.equal(x.kvx_click(100, 70), NO_MENU);
  assert.equal(x.kvx_choose(0), NO_MENU);
  for (const [name, bytes] of Object.entries(demo)) assert.equal(studio.addFile(name, bytes), 0);

  // The demo menu: six items in two full rows. Arrows 1 up, 2 down,
  // 3 right, 4 left; the item after each key, and the screen after all.
  const ARROW = { up: 1, down: 2, right: 3, left: 4 };
  const cases = [
    { keys: ['left'], items: [6] },
    { keys: ['up'], items: [6] },
    { keys: ['down', 'down', 'down'], items: [4, 2, 5] },
    { keys: ['right', 'right', 'right', 'right'], items: [2, 3, 4, 5] },
  ];
  for (const c of cases) {
    await t.test(c.keys.join(','), () => {
      assert.equal(studio.draw('MENU.DAT', 1), 0, studio.text());
      assert.deepEqual(c.keys.map((k) => x.kvx_arrow(ARROW[k])), c.items);
      assertSameScreen(studio.frame(), simScreen(['/SKIP.TITLE'], c.keys), c.keys.join(','));
    });
  }

  await t.test('clicks', () => {
    assert.equal(studio.draw('MENU.DAT', 1), 0);
    // Item 5 is column 2 of row 2: x 240..399, y 80..95. The first click
    // selects it, the second chooses it (1000 added); a click beside the
    // items changes nothing.
    assert.equal(x.kvx_click(300, 85), 5);
    assertSameScreen(studio.frame(), simScreen(['/SKIP.TITLE'], ['click:300:85']), 'a click on item 5');
    assert.equal(x.kvx_click(300, 85), 1005);
    assert.equal(x.kvx_click(5, 300), 5);
    assert.equal(x.kvx_click(-1, 9999), 5);
  });

  await t.test('Enter', () => {
    const heading = Buffer.from('Headings\r\nA heading\r\nnothing\r\nTwo\r\n  korvanix   tools.dat  \r\n', 'latin1');
    assert.equal(studio.addFile('HEAD.DAT', heading), 0);
    assert.equal(studio.draw('HEAD.DAT', 1), 0);
    assert.equal(x.kvx_choose(0), 0); // a field without a blank of its own
    assert.equal(x.kvx_choose(2), 2);
    assert.equal(studio.text(), 'tools.dat');
    assert.equal(x.kvx_choose(3), NO_SUCH_ITEM);
    assert.equal(studio.draw('MENU.DAT', 1), 0);
    assert.equal(x.kvx_choose(0), 1);
    assert.equal(studio.text(), 'cd \\work^dir /w^pause');
    // A failed draw leaves no menu to choose on.
    assert.equal(studio.draw('NOSUCH.DAT', 1), FILE_NOT_FOUND);
    assert.equal(x.kvx_choose(0), NO_MENU);
    assert.equal(x.kvx_arrow(2), NO_MENU);
  });
});

// A folder of DOS programs on the host, as a user would drop it: programs
// with installers beside them, a FILE_ID.DIZ, a batch file, a folder of
// program folders, two programs of one name, names DOS cannot see (their
// warnings come in the order korvanix-scan lists) and a hidden folder.
function writeCollection(dir) {
  const files = {
    'DOOM/DOOM.EXE': 700, 'DOOM/SETUP.EXE': 900, 'keen4/KEEN4E.EXE': 300, 'BATGAME/GO.BAT': 20,
    'TOOLS/INSTALL.EXE': 50, 'SIERRA/KQ1/SIERRA.COM': 40, 'SIERRA/KQ2/KQ2.EXE': 80,
    'Long Name/LONG.EXE': 10, 'Other Stuff.exe': 10, '.cache/HIDDEN.EXE': 10, 'DOOM/README.TXT': 5,
  };
  for (const [file, size] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    fs.writeFileSync(path.join(dir, file), Buffer.alloc(size, 0x4d));
  }
  fs.writeFileSync(path.join(dir, 'keen4/FILE_ID.DIZ'), 'Commander Keen 4: Secret of the Oracle\r\nby id\r\n');
  fs.writeFileSync(path.join(dir, 'SIERRA/FILE_ID.DIZ'), 'Sierra On-Line\r\n');
  fs.mkdirSync(path.join(dir, 'ADOOM'));
  fs.writeFileSync(path.join(dir, 'ADOOM/AD.EXE'), 'MZ');
  fs.writeFileSync(path.join(dir, 'ADOOM/FILE_ID.DIZ'), 'Doom\r\n');
  fs.mkdirSync(path.join(dir, 'EMPTY'));
}

// The folder's entries as the page collects them from a drop: paths with
// the folder's own name first, in the browser's own order (here reversed).
function droppedEntries(dir) {
  const out = [];
  const walk = (rel) => {
    const full = path.join(dir, ...rel);
    const stat = fs.statSync(full);
    const entry = { path: [path.basename(dir), ...rel].join('/'), folder: stat.isDirectory(), size: stat.size };
    if (!entry.folder && rel[rel.length - 1].toUpperCase() === 'FILE_ID.DIZ') entry.head = fs.readFileSync(full);
    out.push(entry);
    if (entry.folder) for (const name of fs.readdirSync(full)) walk([...rel, name]);
  };
  walk([]);
  return out.reverse();
}

test('a dropped folder gives the menus korvanix-scan writes of it, byte for byte', async (t) => {
  const studio = await loadStudio();
  const x = studio.exports;
  assert.deepEqual(WebAssembly.Module.imports(new WebAssembly.Module(fs.readFileSync(wasmFile))), []);
  const utf8 = (s) => Buffer.from(s, 'utf8');
  const scanDropped = (entries, place) => {
    x.kvx_scan_clear();
    for (const e of entries) {
      const head = e.head || Buffer.alloc(0);
      const r = studio.withBytes(utf8(e.path), (pp, pn) => studio.withBytes(head, (hp, hn) =>
        x.kvx_scan_add(pp, pn, e.folder ? 1 : 0, e.size, hn ? hp : 0, hn)));
      assert.equal(r, 0, studio.text());
    }
    const status = studio.withBytes(utf8(place), (at, n) => x.kvx_scan(at, n));
    if (status < 0) return { status, message: studio.text() };
    const set = JSON.parse(studio.text());
    const files = {};
    set.files.forEach((name, i) => {
      assert.equal(x.kvx_scan_file(i), 0);
      files[name] = studio.fixed();
    });
    assert.equal(x.kvx_scan_file(set.files.length), NO_SUCH_ITEM);
    return { ...set, files };
  };
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-wasm-scan-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const cases = [
    { what: 'the default place, C:\\ and the folder\'s name', drive: 'C', under: '', place: '' },
    { what: 'a place the user gives', drive: 'D', under: 'APPS', place: 'd:\\apps\\games' },
  ];
  for (const c of cases) {
    await t.test(c.what, () => {
      const driveDir = path.join(dir, c.drive);
      const games = path.join(driveDir, c.under, 'GAMES');
      fs.mkdirSync(games, { recursive: true });
      writeCollection(games);
      const out = path.join(dir, `out-${c.drive}`);
      fs.mkdirSync(out);
      const run = spawnSync(path.join(build, 'korvanix-scan'), ['--drive', `${c.drive}=${driveDir}`, '--out', out, games],
        { encoding: 'utf8' });
      assert.equal(run.error, undefined);
      const expected = Object.fromEntries(fs.readdirSync(out).sort().map((f) => [f, fs.readFileSync(path.join(out, f))]));
      assert.ok(Object.keys(expected).length >= 2, run.stdout + run.stderr);

      const got = scanDropped(droppedEntries(games), c.place);
      assert.equal(got.status, run.status, got.message);
      assert.equal(got.place, `${c.drive}:\\${c.under ? `${c.under}\\` : ''}GAMES`);
      assert.deepEqual(Object.keys(got.files), Object.keys(expected));
      for (const name of Object.keys(expected)) assert.ok(got.files[name].equals(expected[name]), name);
      const lines = run.stdout.trimEnd().split('\n');
      lines[lines.length - 1] = lines[lines.length - 1].replace(/^korvanix-scan: /, '');
      assert.deepEqual(got.lines, lines);
    });
  }

  await t.test('a folder it refuses, and a place that is no DOS folder, say why', () => {
    const none = scanDropped([{ path: 'NOPROGS/README.TXT', folder: false, size: 3 }], '');
    assert.equal(none.status, 2);
    assert.deepEqual(none.files, {});
    assert.match(none.lines.join('\n'), /no programs found/);
    assert.equal(scanDropped([{ path: 'My Games/X.EXE', folder: false, size: 3 }], '').status, BAD_NAME);
    assert.match(studio.text(), /not an 8.3 name.*C:\\GAMES/);
    assert.equal(scanDropped([{ path: 'GAMES/X.EXE', folder: false, size: 3 }], 'C:GAMES').status, BAD_NAME);
    x.kvx_scan_clear();
    assert.equal(studio.withBytes(utf8(''), (at, n) => x.kvx_scan(at, n)), BAD_ARGUMENT);
    assert.match(studio.text(), /nothing was dropped/);
  });
});
