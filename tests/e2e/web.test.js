'use strict';
// The studio page (build/web, target `web`) in Debian's headless Chromium,
// driven with real key and mouse events only: what the editor shows is
// what korvanix-check says of the same bytes, Fix writes what --fix
// writes, the preview is korvanix-sim's screen pixel for pixel, DOS gets
// keys only while its pane has the focus, the set survives a reload and
// leaves as a ZIP the checker passes, bad files give messages, a phone
// has no sideways scrolling, and no request leaves the page's origin.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');

const dos = require('./lib/dos');
const screen = require('./lib/screen');
const { buildDir, builtFile, dosProgram } = require('./lib/build');
const { runSim, writeDrive } = require('./lib/sim_run');
const { decodePng } = require('./lib/png');
const { findPointer } = require('./lib/pointer_match');
const { unzip } = require('./lib/unzip');
const { serveFolder } = require('./lib/static_server');

const WEB_DIR = path.join(buildDir, 'web');
const CHROMIUM = process.env.KVX_CHROMIUM || '/usr/bin/chromium';
const WIDTH = 640;
const HEIGHT = 480;
const checker = builtFile('korvanix-check', 'korvanix-check');
const sim = builtFile('korvanix-sim', 'korvanix-sim');

// The demo drive exactly as the page loads it.
function webDrive() {
  const list = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'drive.json'), 'utf8'));
  const files = {};
  for (const name of list) files[name] = fs.readFileSync(path.join(WEB_DIR, 'drive', name));
  return files;
}
const demoSet = () => {
  const drive = webDrive();
  return { 'MENU.DAT': drive['MENU/MENU.DAT'], 'TOOLS.DAT': drive['MENU/TOOLS.DAT'] };
};
const dosText = (text) => Buffer.from(text.replace(/\n/g, '\r\n'), 'latin1');

// One ROM font dump in DOSBox of the `emulators` package: the js-dos
// DOSBox has the same ROM font, and the simulated PC must draw with it
// when it stands for the DOS pane.
async function dumpFont() {
  const m = await dos.startMachine({
    emulator: 'dosbox',
    files: { 'FONTDUMP.COM': dosProgram('FONTDUMP.COM') },
    autoexec: ['mount c .', 'c:', 'FONTDUMP.COM'],
  });
  try {
    await m.waitFor(async () => (await m.fileSize('FONT.BIN')) === 4096, 30000, 'FONT.BIN');
    return await m.readFile('FONT.BIN');
  } finally {
    await m.exit();
  }
}

// korvanix-check in a folder holding the set: {status, findings, fixed}.
function checkSet(set, name, fix = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-web-check-'));
  try {
    for (const [file, bytes] of Object.entries(set)) fs.writeFileSync(path.join(dir, file), bytes);
    const args = [...(fix ? ['--fix', 'FIXED.OUT'] : []), '--json', name];
    const run = spawnSync(checker, args, { cwd: dir, encoding: 'utf8' });
    assert.equal(run.error, undefined);
    return {
      status: run.status,
      findings: JSON.parse(run.stdout).findings,
      fixed: fix ? fs.readFileSync(path.join(dir, 'FIXED.OUT')) : null,
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// korvanix-sim's screen (RGBA) of the set in C:\MENU, started there with
// /SKIP.TITLE and the events, drawn with its default font as the preview is.
function simPreview(dir, set, tail, events = []) {
  const drive = path.join(dir, 'preview-drive');
  fs.rmSync(drive, { recursive: true, force: true });
  const files = { 'MENU/KORVANIX.COM': webDrive()['MENU/KORVANIX.COM'] };
  for (const [name, bytes] of Object.entries(set)) files[`MENU/${name}`] = bytes;
  writeDrive(drive, files);
  const shot = path.join(dir, 'preview.png');
  execFileSync(sim, ['--drive', `C=${drive}`, '--cwd', 'C:\\MENU', '--program', 'C:\\MENU\\KORVANIX.COM',
    '--max-seconds', '5', '--input', ['wait:1', ...events].join(','), '--screenshot', shot, '--', ...tail, '/SKIP.TITLE'],
  { stdio: ['ignore', 'pipe', 'pipe'] });
  const png = decodePng(fs.readFileSync(shot));
  assert.equal(`${png.width} x ${png.height}`, `${WIDTH} x ${HEIGHT}`);
  return Buffer.from(png.rgba);
}

describe('the studio page in headless Chromium', { concurrency: 1 }, () => {
  let dir;
  let font;
  let fontFile;
  let site;
  let browser;
  let page;
  const pageErrors = [];
  const consoleErrors = [];
  const requested = [];
  const failed = [];
  let keepDir = false;

  before(async () => {
    assert.ok(fs.existsSync(path.join(WEB_DIR, 'index.html')), `${WEB_DIR} is missing: cmake --build ${buildDir} --target web`);
    assert.ok(fs.existsSync(CHROMIUM), `${CHROMIUM} is missing: tools/install-deps.sh installs Debian's chromium`);
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-web-'));
    font = await dumpFont();
    fontFile = path.join(dir, 'FONT.BIN');
    fs.writeFileSync(fontFile, font);
    site = await serveFolder(WEB_DIR);
    const puppeteer = require('puppeteer-core');
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader'],
    });
    page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1000 });
    page.on('pageerror', (err) => pageErrors.push(String(err)));
    page.on('console', (m) => {
      if (m.type() === 'error') consoleErrors.push(m.text());
    });
    page.on('request', (req) => requested.push(req.url()));
    page.on('response', (res) => {
      if (res.status() >= 400) failed.push(`${res.status()} ${res.url()}`);
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.korvanix.studio, { timeout: 30000 });
  });

  after(async () => {
    if (browser) await browser.close();
    if (site) site.server.close();
    if (dir && !keepDir) fs.rmSync(dir, { recursive: true, force: true });
    else if (dir) console.log(`# files of the web page test: ${dir}`);
  });

  // Every test ends with no page error; a failing one keeps the files.
  const check = (title, fn) =>
    test(title, async () => {
      try {
        await fn();
        assert.deepEqual(pageErrors, [], 'the page threw');
      } catch (err) {
        keepDir = true;
        throw err;
      }
    });

  const studio = (call, ...args) => page.evaluate((c, a) => {
    const r = window.korvanix.studio[c](...a);
    if (r instanceof Uint8ClampedArray || r instanceof Uint8Array) return Array.from(r);
    return r;
  }, call, args);
  const pageBytes = async () => {
    const all = await page.evaluate(() => Object.fromEntries(Object.entries(window.korvanix.studio.bytes()).map(([n, b]) => [n, Array.from(b)])));
    return Object.fromEntries(Object.entries(all).map(([n, b]) => [n, Buffer.from(b)]));
  };
  const frame = async () => {
    const f = await studio('frame');
    return f ? Buffer.from(f) : null;
  };
  const notes = (id) => page.$eval(`#${id}`, (e) => e.textContent);

  function assertSameScreen(actual, expected, what) {
    assert.ok(actual, `${what}: the preview has no frame`);
    assert.equal(actual.length, expected.length);
    let differ = 0;
    for (let i = 0; i < actual.length; i += 4) if (actual.readUInt32BE(i) !== expected.readUInt32BE(i)) differ++;
    if (differ) {
      keepDir = true;
      screen.writeScreenshotPng(path.join(dir, `${what.replace(/\W+/g, '-')}-preview.png`), { width: WIDTH, height: HEIGHT, rgba: actual });
    }
    assert.equal(differ, 0, `${what}: ${differ} pixels differ from korvanix-sim's`);
  }

  // Replaces the active editor's text by typing it, key by key.
  async function typeInto(text) {
    await page.click('[data-kvx=editor]');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
  }

  check('the first preview is the program\'s own menu screen of the demo set', async () => {
    assert.deepEqual(Object.keys(await studio('files')).sort(), ['MENU.DAT', 'TOOLS.DAT']);
    assertSameScreen(await frame(), simPreview(dir, demoSet(), []), 'demo menu');
    const measured = await page.evaluate(() => performance.getEntriesByName('kvx-first-preview', 'measure').length);
    assert.equal(measured, 1, 'the first preview is marked for the benchmark');
  });

  // A comma in a command field, a switch to a missing menu, a one-word
  // command, and a last item without its command field.
  const broken = 'Broken menu\nCopy\ncopy a,b\nNowhere\nkorvanix nowhere.dat\nHeading\nnothing\nLast item\nUnfinished';

  check('a broken menu typed key by key shows korvanix-check\'s findings at their lines', async () => {
    await typeInto(broken);
    const bytes = await pageBytes();
    assert.ok(bytes['MENU.DAT'].equals(dosText(broken)), 'the editor saves DOS text');
    const expected = checkSet(bytes, 'MENU.DAT').findings;
    assert.ok(expected.length >= 3, 'the fixture has findings');
    assert.deepEqual(await studio('findings'), expected);
    // The program would stop on it: the preview says so instead of a screen.
    assert.equal(await frame(), null);
    assert.match(await notes('preview-notes'), /^The program stops on this menu with error 62: MENU\.DAT:9: error: /);

    // Each finding is marked at its line with its message.
    const marks = await page.$$eval('.pane:not([hidden]) .mark', (list) =>
      list.map((m) => ({ line: Math.round(parseFloat(m.style.top) / 20) + 1, text: m.textContent })));
    for (const f of expected) {
      assert.ok(marks.some((m) => m.line === f.line && m.text.includes(f.message)), `no mark for line ${f.line}: ${f.message}`);
    }
    // The list jumps to the line.
    const last = expected.length - 1;
    await page.click(`#findings li:nth-child(${last + 1}) button`);
    const caret = await page.$eval('[data-kvx=editor]', (e) => [document.activeElement === e, e.value.slice(0, e.selectionStart).split('\n').length]);
    assert.deepEqual(caret, [true, expected[last].line]);
    // Tab leaves the editor and types nothing.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-kvx')), null);
    assert.ok((await pageBytes())['MENU.DAT'].equals(dosText(broken)));
  });

  check('Fix writes what korvanix-check --fix writes, says what it changed, and undo takes it back', async () => {
    const before = await pageBytes();
    const expected = checkSet(before, 'MENU.DAT', true);
    await page.click('#fix');
    const after = await pageBytes();
    assert.ok(after['MENU.DAT'].equals(expected.fixed), `the fixed file: ${JSON.stringify(after['MENU.DAT'].toString('latin1'))}`);
    assert.match(await notes('editor-notes'), /^Fix changed line 3 of MENU\.DAT \(command fields put in quotes\); findings: \d+ before, \d+ now\./);
    assert.deepEqual(await studio('findings'), checkSet(after, 'MENU.DAT').findings);
    await page.focus('[data-kvx=editor]');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    assert.ok((await pageBytes())['MENU.DAT'].equals(before['MENU.DAT']), 'undo restores the text before the fix');
  });

  check('a switch item to a menu the set lacks offers to create it, and the new menu leads back', async () => {
    await studio('open', { 'MENU.DAT': 'Main\nGames\nkorvanix games.dat\n' });
    assert.match((await studio('findings'))[0].message, /GAMES\.DAT does not exist/);
    await page.focus('#switches button');
    assert.equal(await page.$eval('#switches button', (b) => b.textContent), 'Create GAMES.DAT');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('[role=tab][aria-selected=true]', (t) => t.textContent), 'GAMES.DAT');
    assert.deepEqual(await studio('findings'), []);
    const set = await pageBytes();
    assertSameScreen(await frame(), simPreview(dir, set, ['GAMES.DAT']), 'the created menu');
    assert.equal(checkSet(set, 'MENU.DAT').status, 0);
  });

  check('arrow keys, Enter and clicks in the preview do what the program does', async () => {
    await studio('open', Object.fromEntries(Object.entries(demoSet()).map(([n, b]) => [n, b.toString('latin1')])));
    await page.focus('[data-kvx=preview]');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    assertSameScreen(await frame(), simPreview(dir, demoSet(), [], ['right', 'down']), 'right and down');
    // A click on item 3 (column 3 of row 1: x 424..583, y 64..79) of the
    // scaled canvas.
    const box = await (await page.$('[data-kvx=preview]')).boundingBox();
    await page.mouse.click(box.x + (500 * box.width) / WIDTH, box.y + (72 * box.height) / HEIGHT);
    assertSameScreen(await frame(), simPreview(dir, demoSet(), [], ['click:500:72']), 'a click on item 3');
    // Item 4 switches to TOOLS.DAT: Enter shows that menu, and its tab.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('[role=tab][aria-selected=true]', (t) => t.textContent), 'TOOLS.DAT');
    assertSameScreen(await frame(), simPreview(dir, demoSet(), ['TOOLS.DAT']), 'the menu the switch item names');
  });

  check('selection, copy, paste and undo work as in any editor, and the preview follows them', async () => {
    await studio('open', { 'MENU.DAT': 'Title\nOne\necho one\n' });
    await page.click('[data-kvx=editor]');
    const k = page.keyboard;
    const chord = async (modifier, key) => {
      await k.down(modifier);
      await k.press(key);
      await k.up(modifier);
    };
    await chord('Control', 'Home');
    await k.press('ArrowDown');
    await k.down('Shift');
    await k.press('ArrowDown');
    await k.press('ArrowDown');
    await k.up('Shift');
    await chord('Control', 'KeyC');
    await chord('Control', 'End');
    await chord('Control', 'KeyV');
    const twice = 'Title\nOne\necho one\nOne\necho one\n';
    assert.equal((await studio('files'))['MENU.DAT'], twice);
    assertSameScreen(await frame(), simPreview(dir, { 'MENU.DAT': dosText(twice) }, []), 'after the paste');
    await chord('Control', 'KeyZ');
    assert.equal((await studio('files'))['MENU.DAT'], 'Title\nOne\necho one\n');
    assertSameScreen(await frame(), simPreview(dir, { 'MENU.DAT': dosText('Title\nOne\necho one\n') }, []), 'after the undo');
  });

  check('the tabs are one stop of Tab; arrows move along them and the preview follows', async () => {
    await studio('open', Object.fromEntries(Object.entries(demoSet()).map(([n, b]) => [n, b.toString('latin1')])));
    await page.focus('[role=tab][aria-selected=true]');
    const selected = () => page.evaluate(() => [document.querySelector('[role=tab][aria-selected=true]').textContent, document.activeElement.textContent]);
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await selected(), ['TOOLS.DAT', 'TOOLS.DAT']);
    assertSameScreen(await frame(), simPreview(dir, demoSet(), ['TOOLS.DAT']), 'the second tab\'s menu');
    await page.keyboard.press('ArrowRight'); // round to the first
    assert.deepEqual(await selected(), ['MENU.DAT', 'MENU.DAT']);
    await page.keyboard.press('End');
    assert.deepEqual(await selected(), ['TOOLS.DAT', 'TOOLS.DAT']);
  });

  check('keys typed in the editor stay out of DOS; keys to the DOS pane move the highlight; quitting offers a new start', async () => {
    await studio('open', Object.fromEntries(Object.entries(demoSet()).map(([n, b]) => [n, b.toString('latin1')])));
    const set = await pageBytes();
    await page.click('#run-dos');
    await page.waitForFunction(() => window.korvanix.ci, { timeout: 60000 });
    const simulate = (name, input) => simulateDos(name, set, input);
    const menu = await waitForScreen(await simulate('dos-menu', ['wait:14']), 'the menu in DOS');

    await page.click('[data-kvx=editor]');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await dos.sleep(1500);
    assert.ok(Buffer.from((await browserShot()).rgba).equals(Buffer.from(menu.rgba)), 'keys typed in the editor changed the DOS screen');

    await page.focus('[data-kvx=dos]');
    assert.match(await notes('dos-status'), /DOS has the keys/);
    await page.keyboard.press('ArrowDown');
    await waitForScreen(await simulate('dos-down', ['wait:14', 'down']), 'the highlight moved in DOS');

    // A launch: item 1 lists C:\WORK and pauses; a key brings the menu back
    // through the page's start batch, which notes no end.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await dos.waitFor(async () => (await browserShot()).height === 400, 20000, 'the launched DIR in text mode');
    await dos.sleep(1500);
    await page.keyboard.press('Space');
    const back = await runSim(dir, 'dos-back', dosDrive(set), {
      font: fontFile, cwd: 'C:\\WORK', program: 'C:\\MENU\\KORVANIX.COM', env: ['KORVANIX=C:\\WORK'], input: ['wait:2'], maxSeconds: 3,
      tail: ['MENU.DAT', '/SKIP.TITLE', '/NoWriteDir'],
    });
    await waitForScreen(back, 'the menu after the launch');
    assert.equal(await page.$eval('#dos-again', (e) => e.hidden), true, 'a launch is not an end');

    await page.keyboard.press('Escape');
    await dos.sleep(3000);
    await page.keyboard.press('Enter'); // past the credits
    await page.waitForSelector('#dos-again:not([hidden])', { timeout: 30000 });
    await page.focus('#start-again');
    await page.keyboard.press('Enter');
    await waitForScreen(await simulate('dos-again', ['wait:14']), 'the menu started again');
  });

  check('Run in DOS again restarts DOS with the set as edited', async () => {
    const edited = 'Edited in the studio\nGreeting\necho hello\nSecond item\necho two\n';
    await typeInto(edited);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#run-dos')]);
    await page.waitForFunction(() => window.korvanix.studio && window.korvanix.ci, { timeout: 60000 });
    assert.equal((await studio('files'))['MENU.DAT'], edited);
    await waitForScreen(await simulateDos('dos-edited', await pageBytes(), ['wait:14']), 'the edited menu in DOS');
  });

  // The simulated PC standing for the DOS pane: the page's drive with the
  // set in C:\MENU, the menu started from C:\WORK as the page starts it.
  function dosDrive(set) {
    const files = webDrive();
    for (const file of Object.keys(files)) if (/^MENU\/.*\.DAT$/.test(file)) delete files[file];
    for (const [file, bytes] of Object.entries(set)) files[`MENU/${file}`] = bytes;
    return files;
  }
  function simulateDos(name, set, input) {
    return runSim(dir, name, dosDrive(set), {
      font: fontFile, cwd: 'C:\\WORK', program: 'C:\\MENU\\KORVANIX.COM', env: ['KORVANIX=C:\\WORK'], input, maxSeconds: 16, tail: ['MENU.DAT'],
    });
  }

  // The DOS pane's screen: {width, height, rgba} or null.
  async function browserShot() {
    const shot = await page.evaluate(async () => {
      const ci = window.korvanix.ci;
      if (!ci) return null;
      const image = await ci.screenshot();
      let text = '';
      for (let i = 0; i < image.data.length; i += 0x8000) text += String.fromCharCode.apply(null, image.data.subarray(i, i + 0x8000));
      return { width: image.width, height: image.height, data: btoa(text) };
    });
    return shot && { width: shot.width, height: shot.height, rgba: new Uint8Array(Buffer.from(shot.data, 'base64')) };
  }

  // Polls the DOS pane until it shows sim's screen, apart from the mouse
  // pointer; returns that frame.
  async function waitForScreen(simRun, label, timeoutMs = 60000) {
    assert.equal(`${simRun.width} x ${simRun.height}`, `${WIDTH} x ${HEIGHT}`, `${label}: the simulated run did not end on the menu`);
    const deadline = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      const shot = await browserShot();
      if (shot && shot.width === WIDTH && shot.height === HEIGHT) {
        last = { shot, colours: screen.toColourNumbers(shot) };
        if (findPointer(last.colours, simRun.colours)) return shot;
      }
      if (Date.now() >= deadline) break;
      await dos.sleep(250);
    }
    const base = path.join(dir, label.replace(/\W+/g, '-'));
    if (!last) assert.fail(`${label}: no 640 x 480 frame in ${timeoutMs} ms`);
    screen.writeScreenshotPng(`${base}-browser.png`, last.shot);
    screen.writeDiffPng(`${base}-diff.png`, last.colours, simRun.colours, WIDTH, HEIGHT);
    assert.fail(`${label}: the DOS pane differs from the simulated PC beyond a pointer`);
  }

  check('files from the computer: bad ones get a message, the rest the checker\'s findings, and the page keeps answering', async () => {
    const folder = path.join(dir, 'upload');
    fs.mkdirSync(folder);
    const big = ['Big', ...Array.from({ length: 500 }, (_, i) => [`Item ${i + 1}`, `echo ${i + 1}`]).flat()].join('\r\n');
    const files = {
      'LOOPA.DAT': dosText('Loop A\nTo B\nkorvanix loopb.dat\n'),
      'LOOPB.DAT': dosText('Loop B\nTo A\nkorvanix loopa.dat\n'),
      'UTF8.DAT': Buffer.from('UTF \u00e9t\u00e9\r\nCaf\u00e9\r\necho caf\u00e9\r\n', 'utf8'),
      'LATIN.DAT': Buffer.from('Latin \u00e9t\u00e9\r\nCaf\u00e9\r\necho caf\u00e9\r\n', 'latin1'),
      'BIG.DAT': Buffer.from(big, 'latin1'),
    };
    const refused = {
      'HUGE.DAT': Buffer.alloc(1 << 20, 'menu line\r\n'),
      'BINARY.DAT': Buffer.from([0x4d, 0x5a, 0x90, 0x00, 0x03, 0x00]),
      'LongName.menu': dosText('Long\nItem\necho long\n'),
    };
    for (const [name, bytes] of Object.entries({ ...files, ...refused })) fs.writeFileSync(path.join(folder, name), bytes);
    const input = await page.$('#open-files');
    await input.uploadFile(...Object.keys({ ...files, ...refused }).map((n) => path.join(folder, n)));
    await page.waitForFunction(() => /opened/.test(document.getElementById('editor-notes').textContent), { timeout: 30000 });
    const said = await notes('editor-notes');
    assert.match(said, /HUGE\.DAT is 1,048,576 bytes/);
    assert.match(said, /BINARY\.DAT is not a text file/);
    assert.match(said, /LONGNAME\.MENU" is not a DOS 8\.3 file name/);

    const set = await pageBytes();
    for (const [name, bytes] of Object.entries(files)) assert.ok(set[name].equals(bytes), `${name} kept as it was`);
    const ours = (await studio('findings')).filter((f) => f.file in files);
    const expected = [];
    for (const name of ['LOOPA.DAT', 'UTF8.DAT', 'LATIN.DAT', 'BIG.DAT']) expected.push(...checkSet(files, name).findings);
    assert.deepEqual(ours.sort((a, b) => a.file.localeCompare(b.file)), expected.sort((a, b) => a.file.localeCompare(b.file)));
    assert.ok(ours.some((f) => f.file === 'UTF8.DAT' && /UTF-8/.test(f.message)));
    assert.ok(ours.some((f) => f.file === 'BIG.DAT' && /75 items/.test(f.message)));
    // Shown as code page 437 draws the bytes.
    const texts = await studio('files');
    assert.equal(texts['UTF8.DAT'].split('\n')[1], 'Caf\u251c\u2310');
    assert.equal(texts['LATIN.DAT'].split('\n')[1], 'Caf\u0398');
  });

  // korvanix-scan's menus of a host folder that is drive L's folder at dosPath.
  function scannedSet(source, letter, dosPath) {
    const drive = path.join(dir, `scan-drive-${letter}`);
    const folder = path.join(drive, ...dosPath.split('\\'));
    fs.rmSync(drive, { recursive: true, force: true });
    fs.cpSync(source, folder, { recursive: true });
    const out = path.join(dir, `scan-out-${letter}`);
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out);
    const run = spawnSync(builtFile('korvanix-scan', 'korvanix-scan'), ['--drive', `${letter}=${drive}`, '--out', out, folder], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    return Object.fromEntries(fs.readdirSync(out).map((f) => [f, fs.readFileSync(path.join(out, f))]));
  }

  // Drops host folders on the drop region as a file manager does.
  async function dropFolders(...folders) {
    const box = await (await page.$('#drop')).boundingBox();
    const cdp = await page.createCDPSession();
    const at = { x: box.x + 8, y: box.y + 8 }; // its padding, off the controls
    const data = { items: [], files: folders, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  }

  // The drop region's note once the action has changed it.
  async function noteAfter(action) {
    const before = await notes('drop-notes');
    await action();
    await page.waitForFunction((b) => {
      const t = document.getElementById('drop-notes').textContent;
      return t !== b && !/^Reading/.test(t);
    }, { timeout: 20000 }, before);
    return notes('drop-notes');
  }

  check('a dropped or chosen folder becomes the scanner\'s menus in the studio, at the place typed for it', async () => {
    const folder = path.join(dir, 'dropped', 'GAMES');
    const files = {
      'DOOM/DOOM.EXE': 'MZ doom', 'DOOM/SETUP.EXE': 'MZ setup, larger than the game', 'DOOM/README.TXT': 'read me\r\n',
      'KEEN4/KEEN4E.EXE': 'MZ keen', 'KEEN4/FILE_ID.DIZ': 'Commander Keen 4: Secret of the Oracle\r\n',
      'SIERRA/KQ1/SIERRA.COM': 'kq1', 'SIERRA/KQ2/KQ2.EXE': 'MZ kq2',
    };
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      fs.writeFileSync(path.join(folder, name), text);
    }
    const expected = scannedSet(folder, 'C', 'GAMES');
    assert.deepEqual(Object.keys(expected).sort(), ['MENU.DAT', 'SIERRA.DAT']);

    assert.match(await noteAfter(() => dropFolders(folder)), /Menus for C:\\GAMES: MENU\.DAT, SIERRA\.DAT opened/);
    assert.deepEqual(await pageBytes(), expected);
    assert.deepEqual(await studio('findings'), []);
    const tabs = await page.$$eval('#tabs [role=tab]', (t) => t.map((e) => [e.textContent, e.getAttribute('aria-selected')]));
    assert.deepEqual(tabs, [['MENU.DAT', 'true'], ['SIERRA.DAT', 'false']]);
    assertSameScreen(await frame(), simPreview(dir, expected, []), 'the dropped folder\'s menu');
    assert.match(await notes('scan-report'), /MENU\.DAT: 3 items: 2 programs, 1 switch item/);

    // Typed where it lives on the DOS drive: the same folder is scanned again there.
    await page.click('#scan-place');
    await page.keyboard.type('d:\\dos\\games');
    assert.match(await noteAfter(() => page.keyboard.press('Enter')), /Menus for D:\\DOS\\GAMES/);
    const atD = scannedSet(folder, 'D', 'DOS\\GAMES');
    assert.deepEqual(await pageBytes(), atD);
    assert.match(atD['MENU.DAT'].toString('latin1'), /D:\^CD \\DOS\\GAMES\\DOOM\^DOOM/);

    // Emptied, the place is C:\ and the folder's name again.
    await page.click('#scan-place', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    assert.match(await noteAfter(() => page.keyboard.press('Tab')), /Menus for C:\\GAMES/);
    assert.deepEqual(await pageBytes(), expected);

    // A folder chooser takes a folder as the drop does.
    const apps = path.join(dir, 'chosen', 'APPS');
    fs.cpSync(folder, apps, { recursive: true });
    assert.match(await noteAfter(async () => {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), page.click('#folder-label')]);
      await chooser.accept([apps]);
    }), /Menus for C:\\APPS/);
    assert.deepEqual(await pageBytes(), scannedSet(apps, 'C', 'APPS'));
    assert.match(await noteAfter(() => dropFolders(folder)), /Menus for C:\\GAMES/);

    // Refused: a name DOS cannot see with no place given, two folders at
    // once, a folder without programs. The set stays as it was.
    const longName = path.join(dir, 'dropped', 'My Games');
    const noPrograms = path.join(dir, 'dropped', 'DOCS');
    fs.mkdirSync(path.join(longName, 'DOOM'), { recursive: true });
    fs.writeFileSync(path.join(longName, 'DOOM', 'DOOM.EXE'), 'MZ');
    fs.mkdirSync(noPrograms);
    fs.writeFileSync(path.join(noPrograms, 'README.TXT'), 'read me\r\n');
    for (const [folders, says] of [
      [[longName], /"My Games" is not an 8\.3 name.*say where the folder is/],
      [[folder, noPrograms], /two folders.*drop one folder at a time/],
      [[noPrograms], /wrote no menus/],
    ]) {
      assert.match(await noteAfter(() => dropFolders(...folders)), says);
      assert.deepEqual(await pageBytes(), expected);
    }
    assert.match(await notes('scan-report'), /C:\\DOCS: error: no programs found/);
  });

  check('the set is kept in the browser over a reload; a full storage is reported and the open files keep their text', async () => {
    await studio('open', { 'MENU.DAT': 'Kept\n' });
    await typeInto('Kept menu\nOne\necho one\n');
    await dos.sleep(600); // the set is stored once typing pauses
    const before = await studio('files');
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.korvanix.studio, { timeout: 30000 });
    assert.deepEqual(await studio('files'), before);

    // Filled to the last character.
    const filled = await page.evaluate(() => {
      let n = 0;
      for (const size of [256 * 1024, 16 * 1024, 1024, 64, 1]) {
        const chunk = 'x'.repeat(size);
        try {
          for (; n < 10000; n++) localStorage.setItem(`kvx-test-fill-${n}`, chunk);
        } catch (err) {
          // Full at this size: go on with smaller pieces.
        }
      }
      return n;
    });
    assert.ok(filled > 0, 'the storage could be filled');
    try {
      await page.click('[data-kvx=editor]');
      await page.keyboard.down('Control');
      await page.keyboard.press('End');
      await page.keyboard.up('Control');
      await page.keyboard.type('Two\necho two\n');
      await page.waitForFunction(() => /storage is full/.test(document.getElementById('editor-notes').textContent), { timeout: 5000 });
      assert.equal((await studio('files'))['MENU.DAT'], 'Kept menu\nOne\necho one\nTwo\necho two\n');
    } finally {
      await page.evaluate((n) => {
        for (let i = 0; i <= n; i++) localStorage.removeItem(`kvx-test-fill-${i}`);
      }, filled);
    }
  });

  check('the ZIP of the set unpacks to files the checker passes, with a READ.ME; the current file downloads as it is', async () => {
    await studio('open', { 'MENU.DAT': 'Zipped\nTools\nkorvanix tools.dat\n', 'TOOLS.DAT': 'Tools\nBack\nkorvanix menu.dat\n' });
    await page.click('#download-zip');
    const zipFile = path.join(dir, 'MENUS.ZIP');
    await dos.waitFor(async () => fs.existsSync(zipFile), 10000, 'MENUS.ZIP');
    await dos.sleep(300);
    const entries = unzip(fs.readFileSync(zipFile));
    assert.deepEqual(entries.map((e) => e.name), ['MENU.DAT', 'TOOLS.DAT', 'READ.ME']);
    const set = Object.fromEntries(entries.map((e) => [e.name, e.data]));
    const result = checkSet(set, 'MENU.DAT');
    assert.deepEqual([result.status, result.findings], [0, []]);
    assert.match(set['READ.ME'].toString('latin1'), /menu directory[^]*KORVANIX\.COM/);
    assert.ok(!/[^\r]\n/.test(set['READ.ME'].toString('latin1')), 'READ.ME has CR LF line ends');
    // The current file alone, as its bytes.
    await page.click('#download-file');
    const one = path.join(dir, 'MENU.DAT');
    await dos.waitFor(async () => fs.existsSync(one) && fs.statSync(one).size > 0, 10000, 'MENU.DAT');
    await dos.sleep(300);
    assert.ok(fs.readFileSync(one).equals(set['MENU.DAT']));
  });

  check('the release archive is offered from the page\'s folder', async () => {
    const served = await page.evaluate(async () => {
      const response = await fetch(document.getElementById('download').href);
      return response.ok ? Array.from(new Uint8Array(await response.arrayBuffer())) : null;
    });
    assert.ok(served, 'KORVANIX.ZIP is not served next to the page');
    assert.ok(Buffer.from(served).equals(fs.readFileSync(path.join(buildDir, 'release', 'KORVANIX.ZIP'))));
  });

  check('at 390 x 844 nothing scrolls sideways, the preview fits the width, the editor is above it', async () => {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    try {
      await dos.sleep(300);
      const layout = await page.evaluate(() => {
        const r = (sel) => {
          const b = document.querySelector(sel).getBoundingClientRect();
          return { top: b.top, bottom: b.bottom, right: b.right, width: b.width };
        };
        return {
          scroll: document.documentElement.scrollWidth,
          width: innerWidth,
          preview: r('[data-kvx=preview]'),
          editor: r('.pane:not([hidden])'),
          dos: r('[data-kvx=dos]'),
        };
      });
      assert.ok(layout.scroll <= layout.width, `the page is ${layout.scroll} px wide`);
      assert.ok(layout.preview.right <= layout.width && layout.preview.width >= layout.width * 0.8,
        `the preview scales to the width: ${JSON.stringify(layout)}`);
      assert.ok(layout.editor.bottom <= layout.preview.top, 'the editor is above the preview');
      assert.ok(layout.dos.right <= layout.width);
    } finally {
      await page.setViewport({ width: 1400, height: 1000 });
    }
  });

  check('every control is reached by Tab, shows a focus ring and has a name', async () => {
    await page.focus('h1').catch(() => {});
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    const seen = [];
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press('Tab');
      const info = await page.evaluate(() => {
        const e = document.activeElement;
        if (!e || e === document.body) return null; // past the last control
        const label = e.getAttribute('aria-label') || (e.labels && e.labels[0] && e.labels[0].textContent) || e.textContent;
        const style = getComputedStyle(e.matches('#open-files, #open-folder') ? e.parentElement : e);
        return { id: e.id || e.getAttribute('data-kvx') || e.getAttribute('aria-label') || e.textContent, name: (label || '').trim(), ring: style.outlineStyle !== 'none' && style.outlineWidth !== '0px' };
      });
      if (!info || seen.some((s) => s.id === info.id)) break;
      seen.push(info);
    }
    const ids = seen.map((s) => s.id);
    for (const id of ['new-file', 'open-files', 'fix', 'download-file', 'download-zip', 'run-dos', 'editor', 'preview', 'open-folder', 'scan-place', 'dos', 'start-again']) {
      if (id === 'start-again') continue; // shown only after the menu ended
      assert.ok(ids.includes(id), `Tab never reaches ${id}: ${ids.join(', ')}`);
    }
    for (const s of seen) {
      assert.ok(s.name, `${s.id} has no name`);
      assert.ok(s.ring, `${s.id} shows no focus ring`);
    }
  });

  check('the README\'s picture of the studio holds korvanix-sim\'s screen of its set', async () => {
    const { pictureSet, pictureKeys } = require('../../web/screenshot.js');
    const keys = { ArrowRight: 'right', ArrowLeft: 'left', ArrowUp: 'up', ArrowDown: 'down' };
    const set = Object.fromEntries(Object.entries(pictureSet).map(([n, t]) => [n, dosText(t)]));
    const expected = simPreview(dir, set, [], pictureKeys.map((k) => keys[k]));
    const picture = decodePng(fs.readFileSync(path.join(__dirname, '..', '..', 'doc', 'studio.png')));
    const channels = picture.rgba.length / (picture.width * picture.height);
    const pixel = (x, y) => {
      const at = (y * picture.width + x) * channels;
      return (picture.rgba[at] << 16) | (picture.rgba[at + 1] << 8) | picture.rgba[at + 2];
    };
    const want = (x, y) => (expected[(y * WIDTH + x) * 4] << 16) | (expected[(y * WIDTH + x) * 4 + 1] << 8) | expected[(y * WIDTH + x) * 4 + 2];
    const matchesAt = (ox, oy) => {
      for (let y = 0; y < HEIGHT; y++) for (let x = 0; x < WIDTH; x++) if (pixel(ox + x, oy + y) !== want(x, y)) return false;
      return true;
    };
    let found = null;
    for (let oy = 0; oy + HEIGHT <= picture.height && !found; oy++) {
      for (let ox = 0; ox + WIDTH <= picture.width && !found; ox++) {
        if (pixel(ox, oy) === want(0, 0) && pixel(ox + WIDTH - 1, oy) === want(WIDTH - 1, 0) && matchesAt(ox, oy)) found = [ox, oy];
      }
    }
    assert.ok(found, 'doc/studio.png does not hold the menu screen of its set: run node web/screenshot.js');
  });

  check('every request stayed on the page origin and found its file, and the console has no errors', async () => {
    // The web target copies only what the page loads: nothing it asks for is missing.
    assert.deepEqual(failed, []);
    const foreign = requested.filter((u) => !u.startsWith(site.url) && !u.startsWith('blob:') && !u.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.ok(requested.some((u) => u.endsWith('/emulators/wdosbox.wasm')), 'the page loaded the emulator from its own folder');
    assert.deepEqual(consoleErrors, []);
  });
});
