'use strict';
// The web page (build/web, target `web`) in Debian's headless Chromium: the
// real KORVANIX.COM runs in js-dos, its screens equal the simulated PC's
// pixel for pixel (apart from the mouse pointer), the menu box restarts
// the machine with the visitor's menu, bad menus give what the DOS program
// gives, and no request leaves the page's origin.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const dos = require('./lib/dos');
const screen = require('./lib/screen');
const { buildDir, dosProgram } = require('./lib/build');
const { runSim } = require('./lib/sim_run');
const { findPointer } = require('./lib/pointer_match');
const { readTextScreen } = require('./lib/text_screen');
const { serveFolder } = require('./lib/static_server');

const WEB_DIR = path.join(buildDir, 'web');
const CHROMIUM = process.env.KVX_CHROMIUM || '/usr/bin/chromium';
const { toDosText } = require(path.join(WEB_DIR, 'cp437.js'));
const WIDTH = 640;
const HEIGHT = 480;
const KEY = dos.KEY;

// The demo drive exactly as the page loads it.
function webDrive() {
  const list = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'drive.json'), 'utf8'));
  const files = {};
  for (const name of list) files[name] = fs.readFileSync(path.join(WEB_DIR, 'drive', name));
  return files;
}

const lines = (...l) => l.join('\n');
const manyItems = (n) => lines('Eighty items', ...Array.from({ length: n }, (_, i) => [`Item ${i + 1}`, `echo item ${i + 1}`]).flat());

// One ROM font dump in DOSBox of the `emulators` package: the js-dos
// DOSBox has the same ROM font, and the simulated PC must draw with it.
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

describe('the web page in headless Chromium', { concurrency: 1 }, () => {
  let dir;
  let font;
  let fontFile;
  let site;
  let browser;
  let page;
  const pageErrors = [];
  const requested = [];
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
    await page.setViewport({ width: 1280, height: 900 });
    page.on('pageerror', (err) => pageErrors.push(String(err)));
    page.on('request', (req) => requested.push(req.url()));
    await page.goto(site.url, { waitUntil: 'load' });
  });

  after(async () => {
    if (browser) await browser.close();
    if (site) site.server.close();
    if (dir && !keepDir) fs.rmSync(dir, { recursive: true, force: true });
    else if (dir) console.log(`# images of the web page test: ${dir}`);
  });

  // Every test ends with no page error; a failing one keeps the images.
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

  async function browserShot() {
    const shot = await page.evaluate(async () => {
      const ci = window.korvanix && window.korvanix.ci;
      if (!ci) return null;
      const image = await ci.screenshot();
      let text = '';
      for (let i = 0; i < image.data.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, image.data.subarray(i, i + 0x8000));
      }
      return { width: image.width, height: image.height, data: btoa(text) };
    });
    if (!shot) return null;
    return { width: shot.width, height: shot.height, rgba: new Uint8Array(Buffer.from(shot.data, 'base64')) };
  }

  // The simulated PC's run of the page's drive with menuText as MENU.DAT.
  async function simulate(name, menuText, { input = [], maxSeconds = 14, cwd = 'C:\\WORK', tail = [] } = {}) {
    const files = webDrive();
    if (menuText !== undefined) files['MENU/MENU.DAT'] = Buffer.from(toDosText(menuText).bytes);
    return runSim(dir, name, files, { font: fontFile, cwd, program: 'C:\\MENU\\KORVANIX.COM', input, maxSeconds, tail });
  }

  // Polls the page's screen until it is sim's graphics screen, apart from
  // the pointer; fails with images of the last frame otherwise.
  async function waitForScreen(sim, label, timeoutMs = 60000) {
    assert.equal(`${sim.width} x ${sim.height}`, `${WIDTH} x ${HEIGHT}`, `${label}: the simulated run did not end on the menu`);
    const deadline = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      const shot = await browserShot();
      if (shot && shot.width === WIDTH && shot.height === HEIGHT) {
        last = { shot, colours: screen.toColourNumbers(shot) };
        if (findPointer(last.colours, sim.colours)) return;
      }
      if (Date.now() >= deadline) break;
      await dos.sleep(250);
    }
    const base = path.join(dir, label.replace(/\W+/g, '-'));
    if (!last) assert.fail(`${label}: no 640 x 480 frame in ${timeoutMs} ms`);
    screen.writeScreenshotPng(`${base}-browser.png`, last.shot);
    screen.writeDiffPng(`${base}-diff.png`, last.colours, sim.colours, WIDTH, HEIGHT);
    const diff = screen.diffPixels(last.colours, sim.colours, WIDTH);
    assert.fail(`${label}: ${diff.count} pixels differ from the simulated PC beyond a pointer, first ${JSON.stringify(diff.first)}`);
  }

  // Polls the page's text screen until a row is text (or matches it).
  async function waitForTextRow(text, label, timeoutMs = 30000) {
    const wanted = (row) => (text instanceof RegExp ? text.test(row) : row === text);
    let rows = null;
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      const shot = await browserShot();
      if (shot && shot.height === 400) {
        rows = readTextScreen(shot, font);
        if (rows.some(wanted)) return rows;
      }
      await dos.sleep(250);
    }
    assert.fail(`${label}: "${text}" not on the text screen; it shows ${JSON.stringify(rows)}`);
  }

  // Types menuText into the page's menu box and presses the restart
  // button (which reloads the page with the new menu); waits for the new
  // machine.
  async function restartWith(menuText, button = '#restart') {
    await page.$eval('#menu-text', (box, value) => {
      box.value = value;
    }, menuText);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(button)]);
    await page.waitForFunction(() => window.korvanix && window.korvanix.ci, { timeout: 60000 });
  }

  const press = async (...codes) => {
    for (const code of codes) {
      await page.evaluate((c) => window.korvanix.ci.simulateKeyPress(c), code);
      await dos.sleep(200);
    }
  };

  check('shows the demo menu as the simulated PC draws it', async () => {
    await page.waitForFunction(() => window.korvanix && window.korvanix.ci, { timeout: 60000 });
    const demo = await page.$eval('#menu-text', (box) => box.value);
    assert.match(demo, /^Korvanix demo drive\n/, 'the menu box holds the demo menu');
    await waitForScreen(await simulate('demo'), 'demo menu');
  });

  check('Down and Enter choose items: a menu switch, then a launch, and the menu comes back', async () => {
    // Down from the first item reaches "More tools", which switches to
    // TOOLS.DAT; there Down reaches "Files in C:\DEMO", a DIR and a PAUSE.
    await press(KEY.down, KEY.enter);
    // The switch plays the title again before the new menu.
    await waitForScreen(await simulate('tools', undefined, { input: ['wait:12', 'down', 'enter'], maxSeconds: 30 }), 'tools menu');
    await press(KEY.down, KEY.enter);
    await waitForTextRow(/^KVXDEMO +COM/, 'the launched DIR');
    await press(KEY.space);
    const back = await simulate('back', undefined, { cwd: 'C:\\MENU', tail: ['tools.dat', '', '/SKIP.TITLE', '/NoWriteDir'], maxSeconds: 4 });
    await waitForScreen(back, 'tools menu after the launch');
  });

  check('an edited menu shows its new title after the restart', async () => {
    const edited = lines('Edited in the browser', 'Greeting', 'echo hello', 'Second item', 'echo two', '');
    await restartWith(edited);
    await waitForScreen(await simulate('edited', edited), 'edited menu');
  });

  const badMenus = [
    { name: 'empty menu', text: '' },
    { name: '80 items', text: manyItems(80) },
    { name: 'a 10,000-character name line', text: lines('Long', 'x'.repeat(10000), 'echo long', '') },
    { name: 'a 10,000-character command line', text: lines('Long', 'Item', `echo ${'x'.repeat(10000)}`, '') },
    { name: 'text outside code page 437', text: lines('Men\u00fc \u2603 \u65e5\u672c', 'Caf\u00e9 \u20ac', 'echo caf\u00e9', '') },
  ];
  for (const bad of badMenus) {
    check(`${bad.name}: the page shows what the DOS program shows and keeps working`, async () => {
      const sim = await simulate(bad.name, bad.text);
      await restartWith(bad.text);
      if (sim.width === WIDTH && sim.height === HEIGHT) {
        await waitForScreen(sim, bad.name);
      } else {
        const report = sim.rows.find((row) => /error/i.test(row));
        assert.ok(report, `${bad.name}: the simulated run ended in text mode without an error report:\n${sim.report}`);
        await waitForTextRow(report, bad.name);
      }
    });
  }

  check('the demo menu comes back after the bad ones', async () => {
    await restartWith('anything', '#reset-menu');
    assert.match(await page.$eval('#menu-text', (box) => box.value), /^Korvanix demo drive\n/);
    await waitForScreen(await simulate('demo-again'), 'demo menu again');
  });

  check('the download link gives the release archive', async () => {
    const served = await page.evaluate(async () => {
      const response = await fetch(document.getElementById('download').href);
      if (!response.ok) return null;
      const bytes = new Uint8Array(await response.arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    });
    assert.ok(served, 'KORVANIX.ZIP is not served next to the page');
    assert.ok(Buffer.from(served, 'base64').equals(fs.readFileSync(path.join(buildDir, 'release', 'KORVANIX.ZIP'))));
  });

  check('every request stayed on the page origin', async () => {
    const foreign = requested.filter((u) => !u.startsWith(site.url) && !u.startsWith('blob:') && !u.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.ok(requested.some((u) => u.endsWith('/emulators/wdosbox.wasm')), 'the page loaded the emulator from its own folder');
  });
});
