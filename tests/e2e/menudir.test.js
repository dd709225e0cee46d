'use strict';
// Where KORVANIX.COM finds its menus and what it puts back after the saver,
// on real DOS machines (DOSBox and DOSBox-X), one boot each: the demo menus
// found through MenuDir written with a trailing backslash and as a bare
// drive, and an old Screen.Pic of another screen that must never be shown.
// Each row is a batch file typed at the prompt; every menu screen is
// compared, pixel for pixel, with the same run on the simulated PC drawing
// with the font dumped from the emulator.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const dos = require('./lib/dos');
const screen = require('./lib/screen');
const { dosProgram } = require('./lib/build');
const { runSim } = require('./lib/sim_run');
const { withPointer } = require('./lib/pointer');
const { readTextScreen } = require('./lib/text_screen');

const WIDTH = 640;
const HEIGHT = 480;
const FONT_BYTES = 4096;
// Nobody moves the mouse: the pointer stays where the reset in text mode put it.
const POINTER_HOME = { x: 320, y: 100 };
const SAVER_IDLE_SECONDS = 120;
const DEMO_MENU = path.join(__dirname, '..', '..', 'demo', 'drive', 'MENU');

const crlf = (lines) => lines.map((l) => `${l}\r\n`).join('');
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');
const bytesOf = (a) => Buffer.from(a.buffer, a.byteOffset, a.byteLength);

// An old Screen.Pic of the program's size holding another screen (stripes
// in every plane), as an earlier run could have left it.
const STALE_PIC = Buffer.alloc(153616);
for (let i = 0; i < STALE_PIC.length; i++) STALE_PIC[i] = (i * 7 + 3) & 0xff;

// The rows: how the user starts the program, and the same run on the
// simulated PC. The program lives in C:\BIN for the first row, so that
// only MenuDir leads it to the menus in C:\MENU. A bare "C:" names C:'s
// current directory, which is the program's own once it runs, and not the
// root, which holds no menu. The last row loads FAULTS.COM only to move the
// clock on two minutes ("W") instead of waiting for the saver. SET would
// store the name as MENUDIR in both emulators, which the program does not
// read: SETENV.COM keeps it as written.
const ROWS = [
  {
    word: 'ra',
    name: 'MenuDir=C:\\MENU\\ with the program in C:\\BIN',
    batch: ['\\setenv MenuDir=C:\\MENU\\', 'cd \\work', '\\bin\\korvanix /skip.title'],
    sim: { cwd: 'C:\\WORK', program: 'C:\\BIN\\KORVANIX.COM', tail: ['/skip.title'], env: ['MenuDir=C:\\MENU\\'] },
    relaunchFrom: 'C:\\BIN',
  },
  {
    word: 'rb',
    name: 'MenuDir=C: after CD \\MENU',
    batch: ['\\setenv MenuDir=C:', 'cd \\menu', 'korvanix /skip.title'],
    sim: { cwd: 'C:\\MENU', program: 'C:\\MENU\\KORVANIX.COM', tail: ['/skip.title'], env: ['MenuDir=C:'] },
    relaunchFrom: 'C:\\MENU',
  },
  {
    word: 'rc',
    name: 'an old Screen.Pic in C:\\MENU',
    batch: ['\\setenv MenuDir=', '\\faults /keys:w', 'cd \\menu', 'korvanix /skip.title'],
    sim: { cwd: 'C:\\MENU', program: 'C:\\MENU\\KORVANIX.COM', tail: ['/skip.title'] },
    saver: true,
  },
];

function driveFiles() {
  const files = {
    'BIN/KORVANIX.COM': dosProgram('KORVANIX.COM'),
    'MENU/KORVANIX.COM': dosProgram('KORVANIX.COM'),
    'MENU/SCREEN.PIC': STALE_PIC,
    'WORK/NOTES.TXT': 'the user works here\r\n',
  };
  for (const name of fs.readdirSync(DEMO_MENU)) files[`MENU/${name}`] = fs.readFileSync(path.join(DEMO_MENU, name));
  return files;
}

function machineFiles() {
  const files = { ...driveFiles(), 'FONTDUMP.COM': dosProgram('FONTDUMP.COM'), 'FAULTS.COM': dosProgram('FAULTS.COM'), 'SETENV.COM': dosProgram('SETENV.COM') };
  for (const row of ROWS) files[`TOOLS/${row.word.toUpperCase()}.BAT`] = crlf(row.batch);
  return files;
}

// A prompt on the last written row of the text screen (the console log
// holds a line only once it ends, so a waiting prompt never shows there).
const PROMPT = /(^|\n)[A-Z]:\\[^\n>]*> ?$/;

class Boot {
  constructor(emulator) {
    this.emulator = emulator;
    this.dir = null;
    this.machine = null;
    this.font = null;
    this.sim = {};
    this.mark = 0;
  }

  console() {
    // eslint-disable-next-line no-control-regex
    return this.machine.stdout.join('').replace(/\x1b\[[0-9;]*m/g, '');
  }

  markConsole() {
    this.mark = this.console().length;
  }

  sinceMark() {
    return this.console().slice(this.mark);
  }

  async waitForConsole(pattern, what) {
    await this.machine.waitFor(() => pattern.test(this.sinceMark()), dos.STATE_DEADLINE_MS, what);
  }

  // Waits until the text screen, its rows joined without trailing blank
  // rows, matches pattern.
  async waitForText(pattern, what) {
    let seen = '';
    try {
      await this.machine.waitFor(async () => {
        const shot = await this.machine.screenshot();
        if (shot.height !== 400) return false;
        seen = readTextScreen(shot, this.fontBytes).join('\n').replace(/\n+$/, '');
        return pattern.test(seen);
      }, dos.STATE_DEADLINE_MS, what);
    } catch (err) {
      err.message += `; text screen: ${JSON.stringify(seen.slice(-400))}`;
      throw err;
    }
  }

  async type(...codes) {
    // Keys one at a time: keys pressed together can be lost.
    for (const code of codes) {
      this.machine.pressKey(code);
      await dos.sleep(150);
    }
  }

  async typeWord(word) {
    await this.type(...[...word].map((c) => dos.KEY.letter(c)), dos.KEY.enter);
  }

  async simRun(name, options) {
    const result = await runSim(this.dir, `sim-${name}`, driveFiles(), { font: this.font, ...options });
    this.sim[name] = result;
    return result;
  }

  // The simulated screen name with the driver's pointer, as the emulator shows it.
  expected(name) {
    const sim = this.sim[name];
    assert.equal(`${sim.width} x ${sim.height}`, `${WIDTH} x ${HEIGHT}`, `${name}: not a graphics screen`);
    return withPointer(sim.colours, POINTER_HOME.x, POINTER_HOME.y);
  }

  async waitForScreen(name, label = name) {
    const target = bytesOf(this.expected(name));
    let last = null;
    try {
      await this.machine.waitFor(async () => {
        const shot = await this.machine.screenshot();
        if (shot.width !== WIDTH || shot.height !== HEIGHT) return false;
        last = { shot, colours: screen.toColourNumbers(shot) };
        return bytesOf(last.colours).equals(target);
      }, dos.STATE_DEADLINE_MS, `the simulated screen "${label}"`, 120);
    } catch (err) {
      if (last) {
        const base = path.join(this.dir, label.replace(/[^A-Za-z0-9]+/g, '-'));
        screen.writeScreenshotPng(`${base}-emulator.png`, last.shot);
        screen.writeDiffPng(`${base}-diff.png`, last.colours, this.expected(name), WIDTH, HEIGHT);
        const diff = screen.diffPixels(last.colours, this.expected(name), WIDTH);
        err.message += `; ${diff.count} pixels differ, first ${JSON.stringify(diff.first)}; images: ${base}-*.png`;
      }
      throw err;
    }
  }

  // Esc shows the credits (text mode), a key ends them: back at the prompt.
  async quit() {
    this.markConsole();
    await this.type(dos.KEY.esc);
    await this.machine.waitFor(async () => (await this.machine.screenshot()).height === 400, dos.STATE_DEADLINE_MS, 'the credits');
    await this.type(dos.KEY.space);
    await this.waitForText(PROMPT, 'the prompt after quitting');
  }
}

// A launch row: the menu, Right and Enter on the demo's "DOS version"
// item, its pause answered, and the menu back through batch1.bat.
async function launchRow(b, row) {
  const simName = (what) => `${row.word}-${what}`;
  await b.simRun(simName('menu'), { ...row.sim, maxSeconds: 4 });
  await b.simRun(simName('moved'), { ...row.sim, input: ['wait:2', 'right'], maxSeconds: 4 });
  const launched = await b.simRun(simName('launch'), { ...row.sim, input: ['wait:2', 'right', 'wait:1', 'enter'], maxSeconds: 5 });
  assert.equal(launched.end, 'launch', `the simulated PC did not launch:\n${launched.report}`);
  const batch = latin1(fs.readFileSync(path.join(launched.drive, 'KVXDATA', 'BATCH1.BAT')));
  assert.match(batch, /^ECHO DOS VERSION:\r\nVER\r\nPAUSE\r$/m, 'the simulated launch ran the demo item');
  await b.simRun(simName('relaunched'), {
    ...row.sim,
    cwd: row.relaunchFrom,
    tail: ['Menu.dat', '/SKIP.TITLE', '/NoWriteDir'],
    maxSeconds: 4,
  });

  await b.typeWord(row.word);
  await b.waitForScreen(simName('menu'));
  await b.type(dos.KEY.right);
  await b.waitForScreen(simName('moved'));
  b.markConsole();
  await b.type(dos.KEY.enter);
  // The launch upper-cases the commands.
  await b.waitForConsole(/DOS VERSION:\r\n.*version[\s\S]*Press any key/, 'the item\'s output and pause');
  assert.equal(latin1(await b.machine.readFile('KVXDATA/BATCH1.BAT')), batch);
  await b.type(dos.KEY.space);
  await b.waitForScreen(simName('relaunched'), `${row.word} menu back after the launch`);
  await b.quit();
}

// The saver row: after the saver saved this run's screen, a key must bring
// the menu back as it was, never the old picture.
async function saverRow(b, row) {
  const simName = (what) => `${row.word}-${what}`;
  await b.simRun(simName('menu'), { ...row.sim, maxSeconds: 4 });
  const saved = await b.simRun(simName('saved'), {
    ...row.sim,
    input: [`wait:${SAVER_IDLE_SECONDS + 5}`, 'space'],
    maxSeconds: SAVER_IDLE_SECONDS + 8,
  });
  const savedPic = fs.readFileSync(path.join(saved.drive, 'MENU', 'SCREEN.PIC'));
  assert.ok(!savedPic.equals(STALE_PIC), 'the simulated saver saved its own screen');

  const m = b.machine;
  await b.typeWord(row.word);
  // The animation: mostly black, some colour, no menu blue.
  await m.waitFor(async () => {
    const colours = screen.toColourNumbers(await m.screenshot());
    const count = (c) => colours.reduce((n, v) => n + (v === c), 0);
    return colours.length === WIDTH * HEIGHT && count(0) > colours.length / 2 && count(9) < 1000 && colours.some((v) => v > 0);
  }, dos.STATE_DEADLINE_MS, 'the saver');
  await m.waitFor(async () => bytesOf(await m.readFile('MENU/SCREEN.PIC')).equals(savedPic), dos.STATE_DEADLINE_MS, 'Screen.Pic of this run', 500);
  await b.type(dos.KEY.space);
  await b.waitForScreen(simName('menu'), `${row.word} menu after the saver`);
}

for (const emulator of dos.EMULATOR_NAMES) {
  describe(`MenuDir and Screen.Pic in ${emulator}`, { concurrency: 1 }, () => {
    const b = new Boot(emulator);
    let failed = false;

    before(async () => {
      b.dir = fs.mkdtempSync(path.join(os.tmpdir(), `kvx-menudir-${emulator}-`));
      b.machine = await dos.startMachine({
        emulator,
        files: machineFiles(),
        autoexec: ['mount c .', 'c:', 'FONTDUMP.COM', 'set PATH=%PATH%;C:\\TOOLS', 'cd \\work'],
      });
      const m = b.machine;
      await m.waitFor(async () => (await m.fileSize('FONT.BIN')) === FONT_BYTES, dos.STATE_DEADLINE_MS, 'FONT.BIN');
      b.font = path.join(b.dir, 'FONT.BIN');
      b.fontBytes = await m.readFile('FONT.BIN');
      fs.writeFileSync(b.font, b.fontBytes);
      await b.waitForText(PROMPT, 'the first prompt');
    });
    after(async () => {
      if (b.machine) await b.machine.exit();
      if (!failed) fs.rmSync(b.dir, { recursive: true, force: true });
      else console.log(`# images and simulated drives of ${emulator}: ${b.dir}`);
    });

    // Each row starts at the prompt the row before left.
    for (const row of ROWS) {
      test(row.name, async (t) => {
        if (failed) return t.skip('an earlier row failed: the machine is in an unknown state');
        const started = Date.now();
        try {
          await (row.saver ? saverRow : launchRow)(b, row);
        } catch (err) {
          failed = true;
          throw err;
        }
        t.diagnostic(`${((Date.now() - started) / 1000).toFixed(1)} s`);
      });
    }
  });
}
