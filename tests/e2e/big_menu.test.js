'use strict';
// The largest menu on real DOS machines: 75 items whose command fields have
// 200 characters each (15,075 bytes of fields with the blank each gets at
// load). It must load, look as on the simulated PC, and launch its last
// item, whose batch file must equal the simulated PC's.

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

const FONT_BYTES = 4096;
// The mouse reset in text mode puts the pointer here.
const POINTER_HOME = { x: 320, y: 100 };
// Centre of item 75: column 3 (x 424..584), row 25 (y 448..464).
const LAST_ITEM = { x: 500, y: 456 };

// Item k: two REM lines as padding, then a command that leaves a trace.
function field(k) {
  const tail = `^echo ${k}> \\work\\big.txt`;
  const pad = String.fromCharCode(97 + (k % 26)).repeat(200 - tail.length - 9);
  const half = pad.length >> 1;
  return `rem ${pad.slice(0, half)}^rem ${pad.slice(half)}${tail}`;
}

function menuText() {
  let text = 'Big menu\r\n';
  for (let k = 1; k <= 75; k++) text += `Item ${k}\r\n${field(k)}\r\n`;
  return text;
}

function driveFiles() {
  return { 'MENU/KORVANIX.COM': dosProgram('KORVANIX.COM'), 'MENU/MENU.DAT': menuText(), 'WORK/NOTES.TXT': 'work\r\n' };
}

for (const emulator of dos.EMULATOR_NAMES) {
  describe(`a full menu of 200-character command fields in ${emulator}`, { concurrency: 1 }, () => {
    let dir;
    let machine;
    let font;
    let failed = false;
    const run = { cwd: 'C:\\WORK', program: 'C:\\MENU\\KORVANIX.COM', tail: ['/skip.title'] };
    const click = `click:${LAST_ITEM.x}:${LAST_ITEM.y}`;

    before(async () => {
      dir = fs.mkdtempSync(path.join(os.tmpdir(), `kvx-big-${emulator}-`));
      machine = await dos.startMachine({
        emulator,
        files: { ...driveFiles(), 'FONTDUMP.COM': dosProgram('FONTDUMP.COM') },
        autoexec: ['mount c .', 'c:', 'FONTDUMP.COM', 'cd \\work', '\\menu\\korvanix /skip.title'],
      });
      await machine.waitFor(async () => (await machine.fileSize('FONT.BIN')) === FONT_BYTES, dos.STATE_DEADLINE_MS, 'FONT.BIN');
      font = path.join(dir, 'FONT.BIN');
      fs.writeFileSync(font, await machine.readFile('FONT.BIN'));
    });
    after(async () => {
      if (machine) await machine.exit();
      if (!failed) fs.rmSync(dir, { recursive: true, force: true });
      else console.log(`# images and simulated drives: ${dir}`);
    });

    test('loads and chooses its last item as the simulated PC does', async () => {
      try {
        const menu = await runSim(dir, 'sim-menu', driveFiles(), { ...run, font, maxSeconds: 4 });
        assert.equal(menu.end, 'timeout', `the simulated menu ended early:\n${menu.report}`);
        const launched = await runSim(dir, 'sim-launch', driveFiles(), {
          ...run,
          font,
          input: ['wait:1', click, 'wait:1', 'enter'],
          maxSeconds: 6,
        });
        assert.equal(launched.end, 'launch', `the simulated PC did not launch:\n${launched.report}`);
        const batch = fs.readFileSync(path.join(launched.drive, 'KVXDATA', 'BATCH1.BAT'), 'latin1');
        assert.match(batch, /^ECHO 75> \\WORK\\BIG\.TXT\r$/m);

        const expected = withPointer(menu.colours, POINTER_HOME.x, POINTER_HOME.y);
        let last = null;
        const menuShown = (what) => machine.waitFor(async () => {
          const shot = await machine.screenshot();
          if (shot.width !== 640 || shot.height !== 480) return false;
          last = screen.toColourNumbers(shot);
          return Buffer.from(last.buffer, last.byteOffset, last.byteLength).equals(
            Buffer.from(expected.buffer, expected.byteOffset, expected.byteLength),
          );
        }, 40000, what).catch((err) => {
          if (last) {
            screen.writeDiffPng(path.join(dir, 'menu-diff.png'), last, expected, 640, 480);
            err.message += `; ${screen.diffPixels(last, expected, 640).count} pixels differ`;
          }
          throw err;
        });
        await menuShown('the menu screen of the simulated PC');

        // A click selects the last item, Enter chooses it with the pointer
        // back home, where the relaunched menu puts it too.
        await machine.click(LAST_ITEM.x, LAST_ITEM.y);
        await dos.sleep(600);
        machine.moveMouse(POINTER_HOME.x, POINTER_HOME.y);
        await dos.sleep(300);
        machine.pressKey(dos.KEY.enter);
        await machine.waitForFile('WORK/BIG.TXT', dos.STATE_DEADLINE_MS);
        assert.equal(Buffer.from(await machine.readFile('WORK/BIG.TXT')).toString('latin1'), '75\r\n');
        assert.equal(Buffer.from(await machine.readFile('KVXDATA/BATCH1.BAT')).toString('latin1'), batch);
        // The batch file's last line brings the same menu back.
        await menuShown('the menu after the launch');
      } catch (err) {
        failed = true;
        throw err;
      }
    });
  });
}
