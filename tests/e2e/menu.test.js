'use strict';
// KORVANIX.COM itself on real DOS machines, DOSBox and DOSBox-X: the program
// lives in C:\MENU, the user starts it from C:\WORK, and the emulator's own
// command interpreter runs the launch batch files it leaves behind. Every
// menu screen is compared, pixel for pixel, with the same run on the
// simulated PC (korvanix-sim) drawing with the font dumped from the emulator.
//
// Three machines per emulator would cost too many boots, so each boot walks
// through a whole story:
// - the user's session: title, arrow keys, launches, clicks, a menu switch,
//   the credits and the way back to C:\WORK;
// - a DOS window: /WINDOWS, TEMP set, started from a secondary command
//   interpreter that the stuffed EXIT must end;
// - the screen saver, in DOSBox only: it needs two idle minutes, so it runs
//   beside the other stories instead of after them.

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
// Where the mouse driver puts the pointer when the program resets it (in
// text mode, before the 640 x 480 mode is set).
const POINTER_HOME = { x: 320, y: 100 };
const SAVER_IDLE_SECONDS = 120;

const crlf = (lines) => lines.map((l) => `${l}\r\n`).join('');
const text = (bytes) => Buffer.from(bytes).toString('latin1');

// Items sit in reading order, three a row: Marker one (1,1), Second menu
// (2,1), Marker two (3,1), Marker four (1,2).
const MENU_DAT = crlf([
  'Main menu',
  'Marker one',
  'echo hi> \\work\\mark1.txt',
  'Second menu',
  'korvanix second.dat',
  'Marker two',
  'echo two> \\work\\mark2.txt^echo more>> \\work\\mark2.txt',
  'Marker four',
  'echo four> \\work\\mark4.txt',
]);
const SECOND_DAT = crlf(['Second menu', 'Back', 'korvanix menu.dat', 'Marker three', 'echo three> \\work\\mark3.txt']);
// Centre of the cell of Marker four (column 1: x 64..224, row 2: y 80..96).
const MARKER_FOUR = { x: 120, y: 88 };

// The drive both machines start from; FONTDUMP.COM and the small batch
// files are the test's tools, reached through PATH.
function driveFiles() {
  return {
    'MENU/KORVANIX.COM': dosProgram('KORVANIX.COM'),
    'MENU/MENU.DAT': MENU_DAT,
    'MENU/SECOND.DAT': SECOND_DAT,
    'WORK/NOTES.TXT': 'the user works here\r\n',
    'TMP/NOTES.TXT': 'scratch space\r\n',
  };
}
function toolFiles() {
  return {
    'FONTDUMP.COM': dosProgram('FONTDUMP.COM'),
    'TOOLS/CWD.BAT': crlf(['cd > \\cwd.txt']),
    'TOOLS/KW.BAT': crlf(['\\menu\\korvanix /skip.title /windows']),
    'TOOLS/ALIVE.BAT': crlf(['echo alive> \\alive.txt']),
  };
}
const AUTOEXEC_START = ['mount c .', 'c:', 'FONTDUMP.COM', 'set PATH=%PATH%;C:\\TOOLS'];

// The launch batch file as the program must write it.
function launchBatch({ temp, commands, menu, windows = false }) {
  return crlf([
    '@cls',
    '@Echo off',
    `CD ${temp}`,
    ...commands,
    'cls',
    'cd C:\\MENU',
    '',
    `KORVANIX ${menu} /SKIP.TITLE /NoWriteDir${windows ? ' /WINDOWS' : ''}`,
  ]);
}

const bytesOf = (a) => Buffer.from(a.buffer, a.byteOffset, a.byteLength);
const sameScreen = (a, b) => bytesOf(a).equals(bytesOf(b));

// Writes the emulator's frame and a diff image into dir and fails with the
// first differing pixels.
function failScreen(shot, actual, expected, dir, label, why) {
  const base = path.join(dir, label.replace(/[^A-Za-z0-9]+/g, '-'));
  screen.writeScreenshotPng(`${base}-emulator.png`, shot);
  let detail = '';
  if (actual && expected) {
    screen.writeDiffPng(`${base}-diff.png`, actual, expected, WIDTH, HEIGHT);
    const diff = screen.diffPixels(actual, expected, WIDTH);
    const listed = diff.first.map((d) => `(${d.x},${d.y}) emulator ${d.actual} sim ${d.expected}`).join('; ');
    detail = `; ${diff.count} pixels differ from the simulated PC, first: ${listed}`;
  }
  assert.fail(`${label}: ${why}${detail}; images: ${base}-*.png`);
}

// One boot of an emulator with the screens the simulated PC drew for it.
class Session {
  constructor(emulator) {
    this.emulator = emulator;
    this.dir = null; // images, the dumped font and the simulated drives
    this.machine = null;
    this.font = null;
    this.sim = {};
    this.pointer = { ...POINTER_HOME };
  }

  async boot({ autoexec, files, cycles }) {
    this.machine = await dos.startMachine({ emulator: this.emulator, files, autoexec, cycles });
    const m = this.machine;
    await m.waitFor(async () => (await m.fileSize('FONT.BIN')) === FONT_BYTES, dos.STATE_DEADLINE_MS, `FONT.BIN of ${FONT_BYTES} bytes`);
    this.font = await m.readFile('FONT.BIN');
    this.fontFile = path.join(this.dir, 'FONT.BIN');
    fs.writeFileSync(this.fontFile, this.font);
  }

  // Renders the named screens on the simulated PC with the dumped font.
  async render(runs) {
    for (const [name, options] of Object.entries(runs)) {
      const result = await runSim(this.dir, `sim-${name}`, driveFiles(), {
        font: this.fontFile,
        program: 'C:\\MENU\\KORVANIX.COM',
        ...options,
      });
      assert.equal(result.end, 'timeout', `${name}: the simulated run ended early:\n${result.report}`);
      this.sim[name] = result;
    }
  }

  // A simulated screen with the pointer where the emulator's driver has it.
  expected(name, pointer = this.pointer) {
    const sim = this.sim[name];
    assert.equal(`${sim.width} x ${sim.height}`, `${WIDTH} x ${HEIGHT}`, `${name}: not a graphics screen`);
    return pointer ? withPointer(sim.colours, pointer.x, pointer.y) : sim.colours;
  }

  // Polls the emulator's screen until it equals the simulated screen
  // `until`. `watch` names other screens ({name: colours}) to look out for;
  // returns the set of those seen on the way. A frame equal to a screen
  // named in `forbid` fails at once.
  async waitForScreen(until, { watch = {}, forbid = [], timeoutMs = dos.STATE_DEADLINE_MS, label = until } = {}) {
    const m = this.machine;
    const target = this.expected(until);
    const seen = new Set();
    const deadline = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      const shot = await m.screenshot();
      if (shot.width === WIDTH && shot.height === HEIGHT) {
        const colours = screen.toColourNumbers(shot);
        last = { shot, colours };
        for (const [name, other] of Object.entries(watch)) {
          if (sameScreen(colours, other)) seen.add(name);
        }
        for (const name of forbid) {
          if (seen.has(name)) failScreen(shot, null, null, this.dir, `${this.emulator} ${label}`, `the ${name} screen appeared`);
        }
        if (sameScreen(colours, target)) return seen;
      }
      if (Date.now() >= deadline) {
        const what = `${this.emulator} ${label}`;
        if (!last) assert.fail(`${what}: no 640 x 480 frame in ${timeoutMs} ms; console ends with ${JSON.stringify(m.consoleTail())}`);
        failScreen(last.shot, last.colours, target, this.dir, what, `not the simulated screen "${until}" after ${timeoutMs} ms`);
      }
      await dos.sleep(120);
    }
  }

  // Keys one at a time: keys pressed together can be lost.
  async type(...codes) {
    for (const code of codes) {
      this.machine.pressKey(code);
      await dos.sleep(150);
    }
  }

  async typeWord(word) {
    await this.type(...[...word].map((c) => dos.KEY.letter(c)), dos.KEY.enter);
  }

  async click(at) {
    await this.machine.click(at.x, at.y);
    this.pointer = { ...at };
  }

  async readText(name, timeoutMs = 20000) {
    await this.machine.waitForFile(name, timeoutMs);
    return text(await this.machine.readFile(name));
  }

  // Waits until the text screen shows rows (25 strings), compared without
  // trailing blanks.
  async waitForTextRows(rows, label, timeoutMs = 15000) {
    let seen = null;
    try {
      await this.machine.waitFor(
        async () => {
          const shot = await this.machine.screenshot();
          if (shot.height !== 400) return false;
          seen = readTextScreen(shot, this.font);
          return seen.every((row, i) => row === rows[i]);
        },
        timeoutMs,
        label,
      );
    } catch (err) {
      err.message += `; text screen: ${JSON.stringify(seen)}; expected: ${JSON.stringify(rows)}`;
      throw err;
    }
  }

  // Starts the next program of the story: its mouse reset brings the
  // pointer home.
  programStarts() {
    this.pointer = { ...POINTER_HOME };
  }

  async close() {
    if (this.machine) await this.machine.exit();
  }
}

// Tests of one boot run in order; a step whose prerequisites failed is
// skipped instead of failing on a machine in an unknown state. The folder
// with the images stays when a step fails.
function story(emulator, name, body) {
  describe(`${name} in ${emulator}`, { concurrency: 1 }, () => {
    const session = new Session(emulator);
    const reached = new Set();
    let failed = false;
    before(() => {
      session.dir = fs.mkdtempSync(path.join(os.tmpdir(), `kvx-menu-${emulator}-`));
    });
    after(async () => {
      await session.close();
      if (!failed) fs.rmSync(session.dir, { recursive: true, force: true });
      else console.log(`# images and simulated drives of ${name} in ${emulator}: ${session.dir}`);
    });
    const step = (title, needs, fn, { gives } = {}) =>
      test(title, async (t) => {
        const missing = needs.filter((n) => !reached.has(n));
        if (missing.length) return t.skip(`needs ${missing.join(' and ')}, which failed`);
        try {
          await fn();
          if (gives) reached.add(gives);
        } catch (err) {
          failed = true;
          throw err;
        }
      });
    body(session, step);
  });
}

// The user's session: TEMP unset, so the batch files go to C:\KVXDATA.
function userSession(s, step) {
  const RELAUNCH = { cwd: 'C:\\MENU', tail: ['Menu.dat', '/SKIP.TITLE', '/NoWriteDir'], maxSeconds: 4 };
  const RELAUNCH_SECOND = { cwd: 'C:\\MENU', tail: ['second.dat', '', '/SKIP.TITLE', '/NoWriteDir'], maxSeconds: 4 };
  const FIRST = { cwd: 'C:\\WORK', maxSeconds: 15 };

  step('boots with the program in C:\\MENU and renders the same runs on the simulated PC', [], async () => {
    await s.boot({
      files: { ...driveFiles(), ...toolFiles() },
      autoexec: [...AUTOEXEC_START, 'cd \\work', '\\menu\\korvanix'],
    });
    await s.render({
      title: { cwd: 'C:\\WORK', maxSeconds: 3 },
      first: FIRST,
      right1: { ...FIRST, input: ['wait:15', 'right'], maxSeconds: 17 },
      right2: { ...FIRST, input: ['wait:15', 'right', 'right'], maxSeconds: 17 },
      relaunched: RELAUNCH,
      clicked: { ...RELAUNCH, input: ['wait:1', `click:${MARKER_FOUR.x}:${MARKER_FOUR.y}`] },
      relaunchedRight: { ...RELAUNCH, input: ['wait:1', 'right'] },
      second: { ...RELAUNCH, input: ['wait:1', 'right', 'enter'] },
      secondRight: { ...RELAUNCH, input: ['wait:1', 'right', 'enter', 'wait:1', 'right'] },
      secondRelaunched: RELAUNCH_SECOND,
      credits: { ...RELAUNCH_SECOND, input: ['wait:1', 'esc'] },
    });
  }, { gives: 'boot' });

  step('shows the title page, then the menu, and remembers C:\\WORK', ['boot'], async () => {
    // The title page has no pointer; the menu after it must be the first
    // menu screen.
    const seen = await s.waitForScreen('first', { watch: { title: s.expected('title', null) }, timeoutMs: dos.STATE_DEADLINE_MS });
    assert.ok(seen.has('title'), 'the title page never matched the simulated one');
    assert.equal(await s.readText('MENU/LASTDIR.DAT'), 'C:\\WORK\r\n');
  }, { gives: 'menu' });

  step('moves the highlight with the arrow keys', ['menu'], async () => {
    await s.type(dos.KEY.right);
    await s.waitForScreen('right1');
    await s.type(dos.KEY.right);
    await s.waitForScreen('right2');
  }, { gives: 'moved' });

  step('Enter launches the item through batch1.bat in C:\\KVXDATA', ['moved'], async () => {
    await s.type(dos.KEY.enter);
    assert.equal(await s.readText('WORK/MARK2.TXT'), 'TWO\r\nMORE\r\n', 'both commands ran, upper-cased');
    assert.equal(
      await s.readText('KVXDATA/BATCH1.BAT'),
      launchBatch({ temp: '\\kvxdata', commands: ['ECHO TWO> \\WORK\\MARK2.TXT', 'ECHO MORE>> \\WORK\\MARK2.TXT'], menu: 'Menu.dat' }),
    );
    s.programStarts();
  }, { gives: 'launched' });

  step('the menu comes back without the title page', ['launched'], async () => {
    await s.waitForScreen('relaunched', { watch: { title: s.expected('title', null) }, forbid: ['title'] });
    assert.equal(await s.readText('MENU/LASTDIR.DAT'), 'C:\\WORK\r\n', 'the relaunch must not rewrite it');
  }, { gives: 'relaunched' });

  step('a click selects an item and a second click chooses it', ['relaunched'], async () => {
    await s.click(MARKER_FOUR);
    await s.waitForScreen('clicked');
    await s.click(MARKER_FOUR);
    assert.equal(await s.readText('WORK/MARK4.TXT'), 'FOUR\r\n');
    assert.equal(
      await s.readText('KVXDATA/BATCH1.BAT'),
      // The relaunch line's file name came back upper-cased from the command line.
      launchBatch({ temp: '\\kvxdata', commands: ['ECHO FOUR> \\WORK\\MARK4.TXT'], menu: 'MENU.DAT' }),
    );
    s.programStarts();
    await s.waitForScreen('relaunched', { watch: { title: s.expected('title', null) }, forbid: ['title'], label: 'relaunched after the click' });
  }, { gives: 'clicked' });

  step('a menu switch shows the second menu', ['clicked'], async () => {
    await s.type(dos.KEY.right);
    await s.waitForScreen('relaunchedRight');
    await s.type(dos.KEY.enter);
    await s.waitForScreen('second', { watch: { title: s.expected('title', null) }, forbid: ['title'] });
  }, { gives: 'second' });

  step('an item of the second menu launches and the second menu comes back', ['second'], async () => {
    await s.type(dos.KEY.right);
    await s.waitForScreen('secondRight');
    await s.type(dos.KEY.enter);
    assert.equal(await s.readText('WORK/MARK3.TXT'), 'THREE\r\n');
    // The switch keeps the blank after the file name: two blanks before /SKIP.TITLE.
    assert.equal(
      await s.readText('KVXDATA/BATCH1.BAT'),
      launchBatch({ temp: '\\kvxdata', commands: ['ECHO THREE> \\WORK\\MARK3.TXT'], menu: 'second.dat ' }),
    );
    s.programStarts();
    await s.waitForScreen('secondRelaunched', { watch: { title: s.expected('title', null) }, forbid: ['title'] });
  }, { gives: 'secondRelaunched' });

  step('Esc shows the credits and quitting leaves the user in C:\\WORK', ['secondRelaunched'], async () => {
    assert.equal(s.sim.credits.rows[5], 'Acknowledgements to the following', 'the simulated credits');
    await s.type(dos.KEY.esc);
    await s.waitForTextRows(s.sim.credits.rows, 'the credits');
    // A key ends the credits and reaches the command interpreter first: a
    // blank in front of the command typed next is harmless.
    await s.type(dos.KEY.space);
    await s.machine.waitFor(async () => {
      const shot = await s.machine.screenshot();
      return shot.height === 400 && !readTextScreen(shot, s.font).includes(s.sim.credits.rows[5]);
    }, 10000, 'the credits to end');
    await dos.sleep(500);
    await s.typeWord('cwd');
    assert.equal(await s.readText('CWD.TXT', 10000), 'C:\\WORK\r\n');
    assert.equal(await s.readText('MENU/LASTDIR.DAT'), 'C:\\WORK\r\n');
  });
}

// A DOS window: the menu runs with /WINDOWS in a secondary command
// interpreter (COMMAND started from the autoexec), TEMP names C:\TMP. When
// the stuffed EXIT ends that interpreter, the autoexec goes on and records
// where the user is.
function dosWindow(s, step) {
  const FIRST = { cwd: 'C:\\WORK', tail: ['/skip.title', '/windows'], maxSeconds: 4 };
  const RELAUNCH = { cwd: 'C:\\MENU', env: ['TEMP=C:\\TMP'], tail: ['Menu.dat', '/SKIP.TITLE', '/NoWriteDir', '/WINDOWS'], maxSeconds: 4 };

  step('boots into a secondary command interpreter with TEMP set', [], async () => {
    await s.boot({
      files: { ...driveFiles(), ...toolFiles() },
      autoexec: [
        ...AUTOEXEC_START,
        'set TEMP=C:\\TMP',
        'cd \\work',
        'command',
        'cd > \\cwd.txt',
        'echo gone> \\gone.txt',
        '\\menu\\korvanix /skip.title /windows',
      ],
    });
    await s.render({
      first: FIRST,
      relaunched: RELAUNCH,
      credits: { ...RELAUNCH, input: ['wait:1', 'esc'] },
    });
    await s.machine.waitFor(() => /command shell/i.test(s.machine.consoleTail()), 20000, 'the secondary command interpreter');
  }, { gives: 'boot' });

  step('starts the menu with /WINDOWS from C:\\WORK', ['boot'], async () => {
    await s.typeWord('kw');
    await s.waitForScreen('first');
    assert.equal(await s.readText('MENU/LASTDIR.DAT'), 'C:\\WORK\r\n');
  }, { gives: 'menu' });

  step('the launch writes batch1.bat into TEMP and carries /WINDOWS', ['menu'], async () => {
    await s.type(dos.KEY.enter);
    assert.equal(await s.readText('WORK/MARK1.TXT'), 'HI\r\n');
    assert.equal(
      await s.readText('TMP/BATCH1.BAT'),
      launchBatch({ temp: 'C:\\TMP', commands: ['ECHO HI> \\WORK\\MARK1.TXT'], menu: 'Menu.dat', windows: true }),
    );
    const root = await dos.withTimeout(s.machine.ci.fsTree(), 5000, 'file list');
    const names = (root.nodes || []).map((n) => n.name.toUpperCase());
    assert.ok(names.includes('TMP') && !names.includes('KVXDATA'), `no C:\\KVXDATA with TEMP set; the root holds ${names}`);
    s.programStarts();
    await s.waitForScreen('relaunched');
  }, { gives: 'relaunched' });

  step('quitting stuffs EXIT, which ends the command interpreter in C:\\WORK', ['relaunched'], async () => {
    await s.type(dos.KEY.esc);
    await s.waitForTextRows(s.sim.credits.rows, 'the credits');
    // Enter ends the credits and stays in front of EXIT: an empty command line.
    await s.type(dos.KEY.enter);
    assert.equal(await s.readText('GONE.TXT', 15000), 'gone\r\n', 'the autoexec went on after COMMAND');
    assert.equal(await s.readText('CWD.TXT'), 'C:\\WORK\r\n');
    assert.match(s.machine.consoleTail(2000), />EXIT\r?\n/);
  }, { gives: 'exited' });

  // The autoexec then starts the menu in the first command interpreter:
  // its EXIT stops the emulated machine (neither emulator reports an exit
  // event), so a command typed afterwards never runs.
  step('EXIT stuffed into the first command interpreter ends it too', ['exited'], async () => {
    s.programStarts();
    await s.waitForScreen('first', { label: 'menu from the autoexec' });
    await s.type(dos.KEY.esc);
    await s.waitForTextRows(s.sim.credits.rows, 'the credits');
    await s.type(dos.KEY.enter);
    await dos.sleep(2000);
    await s.typeWord('alive');
    await dos.sleep(3000);
    assert.equal(await s.machine.findFile('ALIVE.TXT'), null, 'a command interpreter still read the keyboard');
  });
}

// The real screen saver after two idle minutes; the menu must come back
// unchanged and Screen.Pic must hold the simulated PC's bytes.
function saverRun(s, step) {
  const FIRST = { cwd: 'C:\\WORK', tail: ['/skip.title'], maxSeconds: 4 };
  let menuShownAt = 0;

  step('boots and shows the menu', [], async () => {
    await s.boot({
      files: { ...driveFiles(), 'FONTDUMP.COM': dosProgram('FONTDUMP.COM') },
      autoexec: ['mount c .', 'c:', 'FONTDUMP.COM', 'cd \\work', '\\menu\\korvanix /skip.title'],
      cycles: 'fixed 20000',
    });
    await s.render({
      first: FIRST,
      saved: { ...FIRST, input: [`wait:${SAVER_IDLE_SECONDS + 5}`, 'space'], maxSeconds: SAVER_IDLE_SECONDS + 8 },
    });
    await s.waitForScreen('first');
    menuShownAt = Date.now();
  }, { gives: 'menu' });

  step('the saver starts after two idle minutes and saves Screen.Pic', ['menu'], async () => {
    const expectedPic = fs.readFileSync(path.join(s.sim.saved.drive, 'MENU', 'SCREEN.PIC'));
    const m = s.machine;
    await m.waitFor(async () => (await m.fileSize('MENU/SCREEN.PIC')) === expectedPic.length, (SAVER_IDLE_SECONDS + 40) * 1000, 'Screen.Pic', 1000);
    const idle = (Date.now() - menuShownAt) / 1000;
    assert.ok(idle > SAVER_IDLE_SECONDS - 2, `the saver started after ${idle.toFixed(1)} s`);
    // The animation: mostly black, some line colour, no menu blue.
    await m.waitFor(async () => {
      const colours = screen.toColourNumbers(await m.screenshot());
      const count = (c) => colours.reduce((n, v) => n + (v === c), 0);
      return count(0) > colours.length / 2 && count(9) < 1000 && colours.some((v) => v > 0);
    }, 10000, 'the bouncing lines');
    const actual = await m.readFile('MENU/SCREEN.PIC');
    const diff = screen.diffBytes(actual, expectedPic);
    assert.equal(diff.count, 0, `Screen.Pic differs from the simulated PC's: ${JSON.stringify(diff.first)}`);
  }, { gives: 'saver' });

  step('a key ends the saver and the menu comes back pixel for pixel', ['saver'], async () => {
    await s.type(dos.KEY.space);
    await s.waitForScreen('saved', { timeoutMs: dos.STATE_DEADLINE_MS });
  });
}

// The saver story waits two minutes: it runs beside the others, in DOSBox
// only, at a fixed speed that leaves the processor to the other machines.
describe('KORVANIX.COM on real DOS machines', { concurrency: 2 }, () => {
  story('dosbox', 'screen saver', saverRun);
  describe('menu flows', { concurrency: 1 }, () => {
    for (const emulator of dos.EMULATOR_NAMES) {
      story(emulator, 'user session', userSession);
      story(emulator, 'DOS window', dosWindow);
    }
  });
});
