#!/usr/bin/env node
'use strict';
// Times KVXSCAN.COM against a bare find-first/find-next walk of the same
// tree (WALK.COM) in the WebAssembly DOSBox of the `emulators` package at a
// fixed cycle count, both timed by the BIOS tick count (TICKS.COM) over
// the same number of runs, and prints the ratio.
//
// Options: --emulator dosbox|dosbox-x (default dosbox), --runs N (default
// 10), --cycles N (default 20000), --out FILE.
// KVX_BUILD_DIR: the build folder with dos/KVXSCAN.COM, WALK.COM, TICKS.COM.

const fs = require('node:fs');
const path = require('node:path');

const e2e = path.join(__dirname, '..', 'tests', 'e2e', 'lib');
const dos = require(path.join(e2e, 'dos'));
const { dosProgram } = require(path.join(e2e, 'build'));

function parseArgs(argv) {
  const o = { emulator: 'dosbox', runs: 10, cycles: 20000, out: null };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (name === '--emulator' && dos.EMULATOR_NAMES.includes(value)) o.emulator = value;
    else if ((name === '--runs' || name === '--cycles') && Number.isInteger(Number(value)) && Number(value) > 0)
      o[name.slice(2)] = Number(value);
    else if (name === '--out' && value) o.out = value;
    else throw new Error(`bad option "${name} ${value ?? ''}"`);
  }
  return o;
}

// Three levels below GAMES: 6 groups (sections) of 40 program folders,
// each with its program, an installer, a FILE_ID.DIZ and a save folder.
function tree() {
  const files = {};
  for (let g = 0; g < 6; g++) {
    for (let p = 0; p < 40; p++) {
      const dir = `GAMES/G${g}/P${String(p).padStart(3, '0')}`;
      files[`${dir}/GAME.EXE`] = Buffer.alloc(100 + p, 1);
      files[`${dir}/SETUP.EXE`] = 'x';
      files[`${dir}/FILE_ID.DIZ`] = `Game ${p} of group ${g}\r\n`;
      files[`${dir}/SAVE/SLOT1.SAV`] = 'x';
    }
  }
  return files;
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const files = tree();
  const folders = new Set(Object.keys(files).map((f) => path.dirname(f))).size + 7;
  const repeat = (line) => Array(o.runs).fill(line);
  // DOSBox-X aborts on a redirected standard output (tests/e2e/check.test.js).
  const quiet = o.emulator === 'dosbox' ? ' > NUL' : '';
  const batch = [
    '@echo off',
    'ticks > R\\T0.TXT',
    ...repeat('walk C:\\GAMES'),
    'ticks > R\\T1.TXT',
    ...repeat(`kvxscan /out C:\\OUT C:\\GAMES${quiet}`),
    'ticks > R\\T2.TXT',
    ...repeat(`kvxscan /version${quiet}`),
    'ticks > R\\T3.TXT',
    'echo done > R\\DONE.TXT',
  ].join('\r\n') + '\r\n';
  const machine = await dos.startMachine({
    emulator: o.emulator,
    files: {
      ...files,
      'KVXSCAN.COM': dosProgram('KVXSCAN.COM'),
      'WALK.COM': dosProgram('WALK.COM'),
      'TICKS.COM': dosProgram('TICKS.COM'),
      'RUN.BAT': batch,
      'R/KEEP.TXT': '',
      'OUT/KEEP.TXT': '',
    },
    autoexec: ['mount c .', 'c:', 'RUN.BAT'],
    cycles: `fixed ${o.cycles}`,
    conf: { cpu: { core: 'normal' } },
  });
  let ticks;
  try {
    await machine.waitForFile('R/DONE.TXT', 1200000);
    const read = async (n) => Number(Buffer.from(await machine.readFile(`R/T${n}.TXT`)).toString('latin1').trim());
    ticks = [await read(0), await read(1), await read(2), await read(3)];
    if (!(await machine.findFile('OUT/MENU.DAT'))) throw new Error('KVXSCAN wrote no OUT/MENU.DAT');
  } finally {
    await machine.exit();
  }
  const walk = ticks[1] - ticks[0];
  const scan = ticks[2] - ticks[1];
  const start = ticks[3] - ticks[2];
  const ms = (t) => ((t * 54.925) / o.runs).toFixed(1);
  const text =
    `${o.emulator}, [cpu] core=normal cycles=fixed ${o.cycles}, ${folders} folders (240 programs), ` +
    `${o.runs} runs each\n\n` +
    'case                         ticks   ms/run\n' +
    `bare find-first/next walk    ${String(walk).padStart(5)}  ${ms(walk).padStart(7)}\n` +
    `KVXSCAN, menus written       ${String(scan).padStart(5)}  ${ms(scan).padStart(7)}\n` +
    `KVXSCAN /VERSION (start, end)${String(start).padStart(5)}  ${ms(start).padStart(7)}\n` +
    `ratio ${(scan / walk).toFixed(2)}x (target 2.00x)\n`;
  process.stdout.write(text);
  if (o.out) fs.writeFileSync(o.out, text);
}

main().then(
  () => process.exit(0),
  (err) => {
    console.error(`scan bench: ${err.message}`);
    process.exit(1);
  },
);
