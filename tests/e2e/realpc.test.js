'use strict';
// KORVANIX.COM on machines the emulators can make less kind than the usual
// 386 with VGA: an 8086 or 286 CPU and an EGA or Hercules card must get a
// one-line message and an errorlevel the next batch line sees, within
// seconds; a cursor hidden by an earlier launch must be visible again after
// quitting; TEMP written with a trailing backslash, or as a bare drive, must
// still launch.
//
// Not covered here: a DOS critical error. Neither emulator's built-in DOS
// has an "Abort, Retry, Fail?" prompt and no way was found to make either
// raise INT 24h; SMOKE.COM checks that the handler is installed, and the
// simulated PC covers the error path it leads to.

const { describe, test } = require('node:test');
const assert = require('node:assert/strict');

const dos = require('./lib/dos');
const { dosProgram } = require('./lib/build');

const crlf = (lines) => lines.map((l) => `${l}\r\n`).join('');
const text = (bytes) => Buffer.from(bytes).toString('latin1');
const word = (bytes) => bytes[0] | (bytes[1] << 8);

const MENU_DAT = crlf(['Real machines', 'Mark', 'echo ran> \\ran.txt', 'Other', 'echo other> \\other.txt']);

// The start-up checks run before anything else: a machine that fails one
// ends at once, so the next lines of the autoexec run.
const REFUSED = [
  { emulator: 'dosbox-x', conf: { cpu: { core: 'normal', cputype: '286' } }, errorlevel: 100, line: 'Korvanix needs a 386 or later.' },
  { emulator: 'dosbox-x', conf: { cpu: { core: 'normal', cputype: '8086' } }, errorlevel: 100, line: 'Korvanix needs a 386 or later.' },
  { emulator: 'dosbox', conf: { dosbox: { machine: 'ega' } }, errorlevel: 101, line: 'Korvanix needs a VGA display.' },
  { emulator: 'dosbox', conf: { dosbox: { machine: 'hercules' } }, errorlevel: 101, line: 'Korvanix needs a VGA display.' },
  // The emulators' own DOS reports the version VER SET gives it.
  { emulator: 'dosbox', conf: {}, setup: 'VER SET 2 11', errorlevel: 102, line: 'Korvanix needs DOS 3.0 or later.' },
  { emulator: 'dosbox-x', conf: {}, setup: 'VER SET 2.11', errorlevel: 102, line: 'Korvanix needs DOS 3.0 or later.' },
];

describe('machines the program cannot run on', () => {
  for (const c of REFUSED) {
    const setting =
      c.setup || Object.values(c.conf).map((s) => Object.entries(s).map(([k, v]) => `${k}=${v}`).join(' ')).join(' ');
    test(`${c.emulator} ${setting}: "${c.line}" and errorlevel ${c.errorlevel}`, async () => {
      const m = await dos.startMachine({
        emulator: c.emulator,
        conf: c.conf,
        files: { 'KORVANIX.COM': dosProgram('KORVANIX.COM'), 'MENU.DAT': MENU_DAT },
        autoexec: [
          'mount c .',
          'c:',
          ...(c.setup ? [c.setup] : []),
          'KORVANIX > MSG.TXT',
          `IF ERRORLEVEL ${c.errorlevel} IF NOT ERRORLEVEL ${c.errorlevel + 1} ECHO seen> EL.TXT`,
          'ECHO done> DONE.TXT',
        ],
      });
      try {
        // Seconds on an idle host; the limit allows for a loaded one. The
        // program before these checks never got there at all.
        await m.waitForFile('DONE.TXT', 60000);
        assert.equal(text(await m.readFile('MSG.TXT')), `${c.line}\r\n`);
        assert.ok(await m.findFile('EL.TXT'), `errorlevel ${c.errorlevel} not seen by the next line`);
        // Nothing of the program's own work happened.
        assert.equal(await m.findFile('LASTDIR.DAT'), null);
      } finally {
        await m.exit();
      }
    });
  }
});

// A launch leaves the cursor hidden; where the command interpreter's CLS
// does not reset the mode, the next start finds it hidden. Quitting must
// still leave a cursor at the prompt.
describe('a hidden cursor at start is visible after quitting', () => {
  for (const emulator of dos.EMULATOR_NAMES) {
    test(emulator, async () => {
      const m = await dos.startMachine({
        emulator,
        files: {
          'KORVANIX.COM': dosProgram('KORVANIX.COM'),
          'CURSOR.COM': dosProgram('CURSOR.COM'),
          'MENU.DAT': MENU_DAT,
        },
        autoexec: ['mount c .', 'c:', 'CURSOR H', 'KORVANIX /SKIP.TITLE', 'CURSOR', 'ECHO done> DONE.TXT'],
      });
      try {
        await m.waitForFile('BEFORE.BIN', 20000);
        // Esc quits the menu once it is up (earlier keys are discarded)
        // and then ends the wait of the credits.
        await m.waitFor(
          async () => {
            m.pressKey(dos.KEY.esc);
            return m.findFile('DONE.TXT');
          },
          40000,
          'the batch line after the program',
          1000,
        );
        const before = word(await m.readFile('BEFORE.BIN'));
        const after = word(await m.readFile('AFTER.BIN'));
        assert.equal(before & 0x2000, 0, `start-up shape ${before.toString(16)} was already hidden`);
        assert.equal(after, 0x0607, `shape after quitting: ${after.toString(16)}`);
      } finally {
        await m.exit();
      }
    });
  }
});

// TEMP as installers write it: "C:\T\" must be taken as C:\T, and "C:" as
// the current directory of C: (the program's own, C:\MENU, when it
// launches).
describe('TEMP with a trailing backslash or as a bare drive', () => {
  const cases = [
    { temp: 'C:\\T\\', batch: 'T/BATCH1.BAT', cd: 'CD C:\\T' },
    { temp: 'C:', batch: 'MENU/BATCH1.BAT', cd: 'CD C:\\MENU' },
  ];
  for (const emulator of dos.EMULATOR_NAMES) {
    for (const c of cases) {
      test(`${emulator} TEMP=${c.temp}`, async () => {
        const m = await dos.startMachine({
          emulator,
          files: {
            'MENU/KORVANIX.COM': dosProgram('KORVANIX.COM'),
            'MENU/MENU.DAT': MENU_DAT,
            'T/NOTES.TXT': 'scratch\r\n',
          },
          // The program is the autoexec's last line: the keys it stuffs are
          // read when the autoexec has ended.
          autoexec: ['mount c .', 'c:', `SET TEMP=${c.temp}`, 'MENU\\KORVANIX /SKIP.TITLE'],
        });
        try {
          await m.waitForFile('MENU/LASTDIR.DAT', 20000);
          // Enter before the menu is up is discarded; keep pressing it
          // until the launch has written the batch file.
          await m.waitFor(
            async () => {
              if (await m.findFile('RAN.TXT')) return true;
              if (!(await m.findFile(c.batch))) m.pressKey(dos.KEY.enter);
              return false;
            },
            40000,
            'the first item to run',
            1500,
          );
          const batch = text(await m.readFile(c.batch));
          assert.ok(batch.startsWith(`@cls\r\n@Echo off\r\n${c.cd}\r\nECHO RAN> \\RAN.TXT\r\n`), batch);
        } finally {
          await m.exit();
        }
      });
    }
  }
});
