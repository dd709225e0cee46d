'use strict';
// The fault walk of KORVANIX.COM (lib/fault_walk.js) in DOSBox and
// DOSBox-X, on one path through everything the program does with DOS:
// start to the menu (LastDir.dat written), the screen saver (Screen.Pic
// saved and restored), a menu switch, a launch (batch1.bat) and the
// restart, and the quit. The clean run is walked once per DOS call with
// that call failing; the longest of the end-to-end cases, with a label of
// its own (walk).

const { test } = require('node:test');
const assert = require('node:assert/strict');

const dos = require('./lib/dos');
const { dosProgram } = require('./lib/build');
const { walkPath } = require('./lib/fault_walk');

// An old Screen.Pic of another screen, left by an earlier run.
const oldScreen = Buffer.alloc(153616);
for (let i = 0; i < oldScreen.length; i++) oldScreen[i] = (i * 7 + 3) & 0xff;

const WALK = {
  name: 'KORVANIX: start, saver, menu switch, launch, restart, quit',
  files: {
    'MENU/KORVANIX.COM': dosProgram('KORVANIX.COM'),
    'MENU/MENU.DAT': 'Fault walk\r\nSecond menu\r\nkorvanix second.dat\r\n',
    'MENU/SECOND.DAT': 'Second\r\nRun it\r\necho ran\r\n',
    'MENU/LASTDIR.DAT': 'C:\\\r\n',
    'MENU/SCREEN.PIC': oldScreen,
    'TMP/BATCH1.BAT': '@REM an old one\r\n',
    // Started through a secondary command interpreter, which reads the
    // typed batch1.bat and EXIT as a DOS window's would.
    'WORK/R.BAT': 'C:\\MENU\\KORVANIX /SKIP.TITLE /WINDOWS\r\n',
  },
  env: ['TEMP=C:\\TMP'],
  tracked: ['MENU/MENU.DAT', 'MENU/SECOND.DAT', 'MENU/LASTDIR.DAT', 'MENU/SCREEN.PIC', 'TMP/BATCH1.BAT'],
  // Two minutes idle (the saver), a key back, Enter on the switch item,
  // Enter on the launch item; after the restart Esc, and a key for the credits.
  keys: 'WSEEXS',
  interactive: true,
  run: ['CD \\WORK', 'COMMAND'],
  reported: (text, errorlevel) =>
    text.includes(`Korvanix error ${errorlevel}:`) || /Not enough memory|Cannot shrink/.test(text),
  // The launch, the quit after the restart, and the secondary command
  // interpreter's own end.
  cleanEnds: (log) => log.ends.length === 3 && log.ends.every((e) => e.errorlevel === 0),
};

// ctest runs each emulator's walk in a process of its own
// (KVX_WALK_EMULATOR), so that an emulator crashing as it is shut down
// cannot stall the other's runs.
const walked = process.env.KVX_WALK_EMULATOR ? [process.env.KVX_WALK_EMULATOR] : dos.EMULATOR_NAMES;
for (const emulator of walked) {
  test(`${emulator}: ${WALK.name}, every DOS call failing once`, { timeout: 1800000 }, async () => {
    const started = Date.now();
    const result = await walkPath(emulator, WALK, { deadlineMs: 120000 });
    console.log(`${emulator}: ${result.calls} calls walked in ${((Date.now() - started) / 1000).toFixed(1)} s: ${result.functions.map((f) => f.toString(16)).join(' ')}`);
    assert.ok(result.calls > 20, `the clean run made ${result.calls} DOS calls`);
    assert.deepEqual(result.failures, []);
  });
}
