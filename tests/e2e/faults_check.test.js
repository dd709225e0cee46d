'use strict';
// The fault walk of KVXCHECK.COM (lib/fault_walk.js) in DOSBox and
// DOSBox-X: a check, and a check with /FIX over an existing OUT, each run
// once per DOS call with that call failing. And /FIX with OUT naming the
// menu file under other spellings, and a read-only OUT: the files stay,
// the errorlevel is 2.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const dos = require('./lib/dos');
const { dosProgram } = require('./lib/build');
const { walkPath } = require('./lib/fault_walk');

const fixture = (name) => fs.readFileSync(path.join(__dirname, '..', 'menucheck', 'fixtures', name));
const reported = (text) => text.trim().length > 0;

const WALKS = [
  {
    name: 'KVXCHECK checks a menu and the menu it switches to',
    files: { 'KVXCHECK.COM': dosProgram('KVXCHECK.COM'), 'M/GOOD.DAT': fixture('GOOD.DAT'), 'M/SECOND.DAT': fixture('SECOND.DAT') },
    tracked: ['M/GOOD.DAT', 'M/SECOND.DAT'],
    run: ['C:\\KVXCHECK C:\\M\\GOOD.DAT'],
    reported,
    cleanEnds: (log) => log.ends.length === 1 && log.ends[0].errorlevel <= 1,
  },
  {
    name: 'KVXCHECK /FIX replaces an existing OUT',
    files: {
      'KVXCHECK.COM': dosProgram('KVXCHECK.COM'),
      'M/COMMA.DAT': fixture('COMMA.DAT'),
      'M/OUT.DAT': 'the old copy\r\n',
    },
    tracked: ['M/COMMA.DAT', 'M/OUT.DAT', 'M/KVXFIX.$$$', 'M/KVXFIX.BAK'],
    run: ['C:\\KVXCHECK /FIX C:\\M\\OUT.DAT C:\\M\\COMMA.DAT'],
    // The new copy is in place and the old one could not be removed: it
    // stays, whole, under the backup name, and the report says so.
    leftOver: (file, now, text) =>
      file === 'M/KVXFIX.BAK' &&
      now !== undefined &&
      now.toString('latin1') === 'the old copy\r\n' &&
      text.includes('its old copy stays as C:\\M\\KVXFIX.BAK'),
    reported,
    cleanEnds: (log) => log.ends.length === 1 && log.ends[0].errorlevel <= 1,
  },
];

for (const emulator of dos.EMULATOR_NAMES) {
  for (const walk of WALKS) {
    test(`${emulator}: ${walk.name}, every DOS call failing once`, { timeout: 900000 }, async () => {
      const started = Date.now();
      const result = await walkPath(emulator, walk);
      console.log(`${emulator}: ${walk.name}: ${result.calls} calls walked in ${((Date.now() - started) / 1000).toFixed(1)} s`);
      assert.ok(result.calls > 5, `the clean run made ${result.calls} DOS calls`);
      assert.deepEqual(result.failures, []);
    });
  }

  test(`${emulator}: /FIX refuses the menu file under every spelling and a read-only OUT`, { timeout: 240000 }, async () => {
    const menu = fixture('COMMA.DAT');
    const spellings = ['C:\\M\\COMMA.DAT', 'M\\COMMA.DAT', '.\\M\\COMMA.DAT', 'c:\\m\\comma.dat', 'C:\\M\\..\\M\\COMMA.DAT', 'D:\\COMMA.DAT', 'D:COMMA.DAT'];
    // The output stays on the console: DOSBox-X aborts now and then when a
    // program writes to a redirected standard output (README.md).
    const lines = ['@ECHO OFF'];
    spellings.forEach((out, i) => {
      lines.push(`ECHO ==S${i}==`, `KVXCHECK /FIX ${out} M\\COMMA.DAT`, `IF ERRORLEVEL 2 ECHO 2 > R\\S${i}.E2`);
    });
    lines.push('ECHO ==RO==', 'KVXCHECK /FIX M\\RO.DAT M\\COMMA.DAT', 'IF ERRORLEVEL 2 ECHO 2 > R\\RO.E2', 'ECHO ==END==');
    const machine = await dos.startMachine({
      emulator,
      files: {
        'KVXCHECK.COM': dosProgram('KVXCHECK.COM'),
        'M/COMMA.DAT': menu,
        'M/RO.DAT': 'read-only\r\n',
        'R/KEEP.TXT': '',
        'T.BAT': lines.join('\r\n') + '\r\n',
      },
      // D: is a second path to the menu's folder, as SUBST gives.
      autoexec: ['mount c .', 'mount d ./M', 'c:', 'ATTRIB +R M\\RO.DAT', 'CALL T.BAT', 'ECHO done > R\\DONE.TXT'],
    });
    try {
      await machine.waitForFile('R/DONE.TXT', 120000);
      const console = machine.stdout.join('').replace(/\r/g, '');
      const section = (name) => (console.split(`==${name}==`)[1] || '').split('==')[0];
      assert.ok(Buffer.from(await machine.readFile('M/COMMA.DAT')).equals(menu), 'the menu file is as it was');
      spellings.forEach((out, i) => {
        assert.match(section(`S${i}`), /\/FIX needs a file other than the menu file/, out);
      });
      for (let i = 0; i < spellings.length; i++) assert.ok(await machine.findFile(`R/S${i}.E2`), `${spellings[i]}: errorlevel 2`);
      // DOSBox has no ATTRIB: there RO.DAT is an ordinary file.
      if (emulator === 'dosbox-x') {
        assert.match(section('RO'), /the \/FIX file is read-only/);
        assert.ok(await machine.findFile('R/RO.E2'), 'a read-only OUT: errorlevel 2');
        assert.equal(Buffer.from(await machine.readFile('M/RO.DAT')).toString('latin1'), 'read-only\r\n');
      }
      assert.equal(await machine.findFile('M/KVXFIX.$$$'), null);
    } finally {
      await machine.exit();
    }
  });
}
