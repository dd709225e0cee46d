'use strict';
// The release archives (target `release`): what they hold, that they are
// written the same way every time, and KORVANIX.ZIP installed as the
// manual says, in DOSBox and in DOSBox-X: the sample menu shows (pixel for
// pixel as on the simulated PC), an item runs and the menu comes back,
// KVXCHECK accepts the sample menus, and quitting leaves the user where
// they started.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const dos = require('./lib/dos');
const screen = require('./lib/screen');
const { buildDir, builtFile, dosProgram } = require('./lib/build');
const { runSim } = require('./lib/sim_run');
const { withPointer } = require('./lib/pointer');
const { readTextScreen } = require('./lib/text_screen');
const { unzip } = require('./lib/unzip');

const RELEASE_DIR = path.join(buildDir, 'release');
const SOURCE_DIR = path.join(__dirname, '..', '..');
const WIDTH = 640;
const HEIGHT = 480;
// Where the driver puts the pointer when the program resets it.
const POINTER_HOME = { x: 320, y: 100 };
const TEXT_FILE = /\.(DAT|DIZ|TXT|LSM)$/;
const DOS_NAME = /^[A-Z0-9_!#$%&'()@^`{}~-]{1,8}(\.[A-Z0-9_!#$%&'()@^`{}~-]{1,3})?$/;

const crlf = (lines) => lines.map((l) => `${l}\r\n`).join('');
const text = (bytes) => Buffer.from(bytes).toString('latin1');

function readArchive(name) {
  const file = builtFile(path.join('release', name), 'release');
  return { bytes: fs.readFileSync(file), entries: unzip(fs.readFileSync(file)) };
}
const version = () => /korvanix-sim (\S+)/.exec(execFileSync(builtFile('korvanix-sim', 'korvanix-sim'), ['--version'], { encoding: 'utf8' }))[1];
const entryMap = (entries) => Object.fromEntries(entries.map((e) => [e.name, e.data]));

// A DOS text file: code page 437 bytes, every line ended by CR LF.
function assertDosText(name, data) {
  const s = text(data);
  assert.ok(s.endsWith('\r\n'), `${name} ends with CR LF`);
  assert.doesNotMatch(s.replace(/\r\n/g, ''), /[\r\n]/, `${name} has a lone CR or LF`);
  assert.doesNotMatch(s, /\x1a/, `${name} holds Ctrl-Z`);
}

describe('the release archives', () => {
  let flat;
  let fd;
  before(() => {
    flat = readArchive('KORVANIX.ZIP');
    fd = readArchive('KORVANIX-FD.ZIP');
  });

  test('KORVANIX.ZIP holds the programs, the sample menus, the manual, the licence and the changes, in DOS names and DOS text', () => {
    const files = entryMap(flat.entries);
    assert.deepEqual(Object.keys(files), ['KORVANIX.COM', 'KVXCHECK.COM', 'KVXSCAN.COM', 'MENU.DAT', 'DOSTOOLS.DAT', 'KORVANIX.TXT', 'LICENSE.TXT', 'CHANGES.TXT', 'FILE_ID.DIZ']);
    for (const program of ['KORVANIX.COM', 'KVXCHECK.COM', 'KVXSCAN.COM']) {
      assert.deepEqual(files[program], fs.readFileSync(path.join(buildDir, 'dos', program)), `${program} is the one built`);
    }
    for (const { name, data } of flat.entries) {
      assert.match(name, DOS_NAME, `${name} is an upper-case 8.3 name`);
      if (TEXT_FILE.test(name)) assertDosText(name, data);
    }
    const licence = fs.readFileSync(path.join(SOURCE_DIR, 'LICENSE'), 'utf8');
    assert.equal(text(files['LICENSE.TXT']), licence.replace(/\n/g, '\r\n'), 'LICENSE.TXT is the licence in DOS text');
    assert.match(text(files['LICENSE.TXT']), /^MIT License\r\n/);
    assert.match(text(files['CHANGES.TXT']), new RegExp(`\\r\\n${version().replace(/\./g, '\\.')} \\(`), 'CHANGES.TXT has this version');
    const diz = text(files['FILE_ID.DIZ']).split('\r\n').slice(0, -1);
    assert.ok(diz.length <= 10, `FILE_ID.DIZ has ${diz.length} lines`);
    for (const line of diz) assert.ok(line.length <= 45, `FILE_ID.DIZ line of ${line.length} characters: ${line}`);
    assert.match(diz[0], new RegExp(`^Korvanix ${version().replace(/\./g, '\\.')} `), 'FILE_ID.DIZ names the version');
    assert.match(text(files['KORVANIX.TXT']), new RegExp(`\\r\\nVersion ${version().replace(/\./g, '\\.')}\\r\\n`), 'the manual names the version');
  });

  test('KORVANIX-FD.ZIP is a FreeDOS package: programs alone in BIN, documents in DOC\\KORVANIX, the source, the LSM', () => {
    const files = entryMap(fd.entries);
    const flatFiles = entryMap(flat.entries);
    const placed = Object.fromEntries(
      flat.entries.map((e) => [e.name, /\.COM$/.test(e.name) ? `BIN/${e.name}` : `DOC/KORVANIX/${e.name}`]),
    );
    for (const [name, inFd] of Object.entries(placed)) assert.deepEqual(files[inFd], flatFiles[name], `${inFd}`);
    assert.deepEqual(
      Object.keys(files).sort(),
      [...Object.values(placed), 'APPINFO/KORVANIX.LSM', 'SOURCE/KORVANIX/SOURCES.ZIP'].sort(),
    );
    for (const name of Object.keys(files).filter((n) => n.startsWith('BIN/'))) {
      assert.match(name, /^BIN\/[A-Z0-9]+\.(COM|EXE|BAT)$/, `only programs in BIN: ${name}`);
    }
    for (const { name, data } of fd.entries) {
      for (const part of name.split('/')) assert.match(part, DOS_NAME, name);
      if (TEXT_FILE.test(name)) assertDosText(name, data);
    }
    // The source as git archive gives it: the tree of one commit, whole.
    const source = entryMap(unzip(files['SOURCE/KORVANIX/SOURCES.ZIP']));
    const prefix = `korvanix-${version()}/`;
    for (const file of ['LICENSE', 'CHANGES', 'CMakeLists.txt', 'release/CMakeLists.txt', 'src/shell/menu_location.cpp']) {
      assert.ok(source[prefix + file], `SOURCES.ZIP holds ${prefix}${file}`);
    }
    assert.deepEqual(source[`${prefix}LICENSE`], fs.readFileSync(path.join(SOURCE_DIR, 'LICENSE')));
    const lsm = text(files['APPINFO/KORVANIX.LSM']);
    assert.match(lsm, /^Begin3\r\n/);
    assert.match(lsm, /\r\nEnd\r\n$/);
    for (const field of ['Title', 'Version', 'Entered-date', 'Description', 'Keywords', 'Author', 'Maintained-by', 'Primary-site', 'Platforms', 'Copying-policy']) {
      assert.match(lsm, new RegExp(`\\r\\n${field}:\\s+\\S`), `the LSM has ${field}`);
    }
    assert.match(lsm, new RegExp(`\\r\\nVersion:\\s+${version().replace(/\./g, '\\.')}\\r\\n`));
    assert.match(lsm, /\r\nCopying-policy:\s+MIT License/);
    assert.match(lsm, /\r\nEntered-date:\s+\d{4}-\d\d-\d\d\r\n/);
  });

  test('every entry carries the release date, and writing the same files again gives the same bytes', () => {
    const lsm = text(entryMap(fd.entries)['APPINFO/KORVANIX.LSM']);
    const [, y, m, d] = /Entered-date:\s+(\d{4})-(\d\d)-(\d\d)/.exec(lsm).map(Number);
    for (const e of [...flat.entries, ...fd.entries]) {
      assert.equal(e.date, ((y - 1980) << 9) | (m << 5) | d, `${e.name}: date`);
      assert.equal(e.time, 0, `${e.name}: time`);
      assert.equal(e.extra, 0, `${e.name}: no host-specific extra field`);
    }
    // The archive's own files, with other modification times and another
    // time zone, written again: nothing of the host may get in.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-zip-'));
    try {
      const args = ['--time', `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`, path.join(dir, 'AGAIN.ZIP')];
      flat.entries.forEach((e, i) => {
        const file = path.join(dir, `in${i}`);
        fs.writeFileSync(file, e.data, { mode: i % 2 ? 0o600 : 0o755 });
        fs.utimesSync(file, 1e9 + i * 3600, 1e9 + i * 3600);
        args.push(`${e.name}=${file}`);
      });
      execFileSync(builtFile('kvx-zip', 'kvx-zip'), args, { env: { ...process.env, TZ: 'Pacific/Kiritimati' } });
      assert.ok(fs.readFileSync(path.join(dir, 'AGAIN.ZIP')).equals(flat.bytes), 'KORVANIX.ZIP written again differs');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

// The manual's install steps: the archive's files in C:\MENU, a scratch
// directory C:\TEMP, then TEMP, KORVANIX and PATH set, and KORVANIX typed
// where the user works (C:\WORK). CWD.BAT and CHECK.BAT are the test's own.
const INSTALL = ['md \\temp', 'set TEMP=C:\\TEMP', 'set KORVANIX=C:\\MENU', 'PATH C:\\MENU;%PATH%'];
const TOOLS = {
  'FONTDUMP.COM': null,
  'TOOLS/CWD.BAT': crlf(['cd > \\cwd.txt']),
  'TOOLS/CHECK.BAT': crlf([
    '@echo off',
    'kvxcheck \\menu\\menu.dat',
    'if errorlevel 1 goto bad',
    'kvxcheck \\menu\\dostools.dat',
    'if errorlevel 1 goto bad',
    'echo accepted> \\check.txt',
    'goto end',
    ':bad',
    'echo refused> \\check.txt',
    ':end',
  ]),
  // The manual's example, typed from the root: a plain name is found where
  // the program finds it, in its own directory.
  'TOOLS/ROOT.BAT': crlf([
    '@echo off',
    'cd \\',
    'cls',
    'kvxcheck MENU.DAT',
    'if errorlevel 1 echo refused> \\root.txt',
    'if not errorlevel 1 echo accepted> \\root.txt',
  ]),
  'TOOLS/LONG.BAT': crlf(['@echo off', 'cls', 'kvxcheck LONG.DAT', 'echo done> \\long.txt']),
  'TOOLS/VERSIONS.BAT': crlf(['@echo off', 'cls', 'kvxcheck /version', 'korvanix /version', 'cd \\', 'echo done> \\ver.txt']),
};
// A menu whose first finding is three screen lines long.
const LONG_MENU = crlf(['Long', 'Copy', 'copy a.txt,b.txt']);

for (const emulator of dos.EMULATOR_NAMES) {
  describe(`KORVANIX.ZIP installed as the manual says, in ${emulator}`, { concurrency: 1 }, () => {
    let dir;
    let machine;
    let font;
    let files;
    const sim = {};
    let failed = false;
    let ok = true;

    before(() => {
      dir = fs.mkdtempSync(path.join(os.tmpdir(), `kvx-release-${emulator}-`));
      files = { 'WORK/NOTES.TXT': 'the user works here\r\n', 'MENU/LONG.DAT': LONG_MENU };
      for (const e of unzip(fs.readFileSync(builtFile(path.join('release', 'KORVANIX.ZIP'), 'release')))) files[`MENU/${e.name}`] = e.data;
    });
    after(async () => {
      if (machine) await machine.exit();
      if (failed) console.log(`# images of the release test in ${emulator}: ${dir}`);
      else fs.rmSync(dir, { recursive: true, force: true });
    });
    const step = (title, fn) =>
      test(title, async (t) => {
        if (!ok) return t.skip('an earlier step failed');
        try {
          await fn();
        } catch (err) {
          ok = false;
          failed = true;
          throw err;
        }
      });

    async function waitForMenu(name, what) {
      const expected = withPointer(sim[name].colours, POINTER_HOME.x, POINTER_HOME.y);
      let last = null;
      const deadline = Date.now() + 60000;
      while (Date.now() < deadline) {
        const shot = await machine.screenshot();
        if (shot.width === WIDTH && shot.height === HEIGHT) {
          last = { shot, colours: screen.toColourNumbers(shot) };
          if (screen.diffPixels(last.colours, expected, WIDTH).count === 0) return;
        }
        await dos.sleep(150);
      }
      if (!last) assert.fail(`${what}: no 640 x 480 frame; console ends with ${JSON.stringify(machine.consoleTail())}`);
      const base = path.join(dir, name);
      screen.writeScreenshotPng(`${base}-emulator.png`, last.shot);
      screen.writeDiffPng(`${base}-diff.png`, last.colours, expected, WIDTH, HEIGHT);
      assert.fail(`${what}: ${screen.diffPixels(last.colours, expected, WIDTH).count} pixels differ from the simulated PC; images in ${dir}`);
    }

    async function waitForText(row, what) {
      let rows = null;
      let size = 'no frame';
      try {
        await machine.waitFor(
          async () => {
            const shot = await machine.screenshot();
            size = `${shot.width} x ${shot.height}`;
            if (shot.height !== 400) return false;
            rows = readTextScreen(shot, font);
            return rows.includes(row);
          },
          45000,
          `${what}: "${row}" on the text screen`,
        );
      } catch (err) {
        err.message += `; last frame ${size}, text ${JSON.stringify(rows)}`;
        throw err;
      }
    }

    // The text screen's rows once ready(rows) holds: a file the batch
    // writes can appear before the frame shows the last output.
    async function textRows(ready, what) {
      let rows = null;
      try {
        await machine.waitFor(
          async () => {
            const shot = await machine.screenshot();
            if (shot.height !== 400) return false;
            rows = readTextScreen(shot, font);
            return ready(rows);
          },
          30000,
          what,
        );
      } catch (err) {
        err.message += `; text ${JSON.stringify(rows)}`;
        throw err;
      }
      return rows;
    }

    async function type(word) {
      for (const c of [...word].map((ch) => dos.KEY.letter(ch))) {
        machine.pressKey(c);
        await dos.sleep(150);
      }
      machine.pressKey(dos.KEY.enter);
    }

    step('boots, installs the archive and starts the menu from C:\\WORK', async () => {
      const tools = { ...TOOLS, 'FONTDUMP.COM': dosProgram('FONTDUMP.COM') };
      machine = await dos.startMachine({
        emulator,
        files: { ...files, ...tools },
        autoexec: ['mount c .', 'c:', 'FONTDUMP.COM', ...INSTALL, 'set PATH=%PATH%;C:\\TOOLS', 'cd \\work', 'KORVANIX'],
      });
      await machine.waitFor(async () => (await machine.fileSize('FONT.BIN')) === 4096, 30000, 'FONT.BIN');
      font = await machine.readFile('FONT.BIN');
      const fontFile = path.join(dir, 'FONT.BIN');
      fs.writeFileSync(fontFile, font);
      const env = ['TEMP=C:\\TEMP', 'KORVANIX=C:\\MENU'];
      const common = { font: fontFile, program: 'C:\\MENU\\KORVANIX.COM', env };
      sim.first = await runSim(dir, 'sim-first', { ...files, 'TEMP/KEEP': '' }, { ...common, cwd: 'C:\\WORK', maxSeconds: 15 });
      sim.back = await runSim(dir, 'sim-back', { ...files, 'TEMP/KEEP': '' }, {
        ...common,
        cwd: 'C:\\MENU',
        tail: ['MENU.DAT', '/SKIP.TITLE', '/NoWriteDir'],
        maxSeconds: 4,
      });
      for (const name of ['first', 'back']) assert.equal(sim[name].end, 'timeout', `${name}: ${sim[name].report}`);
    });

    step('shows the sample menu', async () => {
      await waitForMenu('first', 'the sample menu');
    });

    step('runs "DOS version" and comes back to the menu', async () => {
      machine.pressKey(dos.KEY.right);
      await dos.sleep(300);
      machine.pressKey(dos.KEY.enter);
      await waitForText('THIS IS:', 'the item ran');
      const batch = text(await machine.readFile('TEMP/BATCH1.BAT'));
      assert.match(batch, /\r\nECHO THIS IS:\r\nVER\r\nPAUSE\r\n/);
      await dos.sleep(500);
      machine.pressKey(dos.KEY.space);
      await waitForMenu('back', 'the menu after the item');
    });

    step('quits to C:\\WORK, where the user started', async () => {
      machine.pressKey(dos.KEY.esc);
      await waitForText('Acknowledgements to the following', 'the credits');
      machine.pressKey(dos.KEY.enter); // ends the credits; the prompt reads it as an empty line
      await dos.sleep(2000);
      await type('cwd');
      await machine.waitForFile('CWD.TXT', 20000);
      assert.equal(text(await machine.readFile('CWD.TXT')), 'C:\\WORK\r\n');
    });

    step('KVXCHECK accepts both sample menus with errorlevel 0', async () => {
      await type('check');
      await machine.waitForFile('CHECK.TXT', 30000);
      assert.equal(text(await machine.readFile('CHECK.TXT')), 'accepted\r\n');
    });

    step('KVXCHECK MENU.DAT typed from C:\\ reads C:\\MENU\\MENU.DAT, says so and accepts it', async () => {
      await type('root');
      await machine.waitForFile('ROOT.TXT', 30000);
      assert.equal(text(await machine.readFile('ROOT.TXT')), 'accepted\r\n');
      await textRows((rows) => rows.some((r) => r.startsWith('C:\\MENU\\MENU.DAT: ')), 'a summary naming C:\\MENU\\MENU.DAT');
    });

    step('a long finding is wrapped at blanks within 80 columns, and reads as on Linux', async () => {
      await type('long');
      await machine.waitForFile('LONG.TXT', 30000);
      const summary = /^C:\\MENU\\LONG\.DAT: /;
      const rows = (await textRows((r) => r.some((row) => summary.test(row)), 'the summary of LONG.DAT')).filter((r) => r !== '');
      const first = rows.findIndex((r) => r.startsWith('C:\\MENU\\LONG.DAT:3: warning:'));
      assert.ok(first >= 0, JSON.stringify(rows));
      const lines = [];
      for (const row of rows.slice(first)) {
        assert.ok(row.length <= 79, `a row reaches column 80: ${row}`);
        if (row.startsWith('  ')) lines[lines.length - 1] += ` ${row.slice(2)}`;
        else if (/^C:\\MENU\\LONG\.DAT:/.test(row)) lines.push(row);
      }
      assert.ok(rows.slice(first).filter((r) => r.startsWith('  ')).length >= 2, `the warning continues over two lines: ${JSON.stringify(rows)}`);
      const host = fs.mkdtempSync(path.join(os.tmpdir(), 'kvx-long-'));
      try {
        fs.writeFileSync(path.join(host, 'LONG.DAT'), LONG_MENU);
        let out;
        try {
          out = execFileSync(builtFile('korvanix-check', 'korvanix-check'), ['--menu-dir', host, 'LONG.DAT'], { encoding: 'utf8' });
        } catch (err) {
          out = err.stdout;
        }
        const expected = out.split('\n').filter((l) => l !== '').map((l) => l.split(`${host}/`).join('C:\\MENU\\').replace(/--fix/g, '/FIX'));
        assert.deepEqual(lines, expected);
      } finally {
        fs.rmSync(host, { recursive: true, force: true });
      }
    });

    step('/VERSION of both programs prints the version of the Linux tools', async () => {
      await type('versions');
      await machine.waitForFile('VER.TXT', 30000);
      const rows = await textRows((r) => r.includes(`Korvanix ${version()}`), `"Korvanix ${version()}"`);
      assert.ok(rows.includes(`KVXCHECK ${version()}`), JSON.stringify(rows));
    });
  });
}
