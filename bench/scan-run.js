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

// 240 program folders, each with its program, an installer, a FILE_ID.DIZ
// and a save folder: below GAMES in 6 groups (sections) of 40, three
// levels deep; below FLAT all side by side, so that the first menu is
// split in four.
function tree() {
  const files = {};
  const game = (dir, p, g) => {
    files[`${dir}/GAME.EXE`] = Buffer.alloc(100 + p, 1);
    files[`${dir}/SETUP.EXE`] = 'x';
    files[`${dir}/FILE_ID.DIZ`] = `Game ${p} of group ${g}\r\n`;
    files[`${dir}/SAVE/SLOT1.SAV`] = 'x';
  };
  for (let g = 0; g < 6; g++) {
    for (let p = 0; p < 40; p++) {
      game(`GAMES/G${g}/P${String(p).padStart(3, '0')}`, p, g);
      game(`FLAT/G${g}P${String(p).padStart(3, '0')}`, p, g);
    }
  }
  return files;
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const files = tree();
  const folders = (top) =>
    new Set(Object.keys(files).filter((f) => f.startsWith(`${top}/`)).map((f) => path.dirname(f))).size +
    (top === 'GAMES' ? 7 : 1);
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
    ...repeat('walk C:\\FLAT'),
    'ticks > R\\T4.TXT',
    ...repeat(`kvxscan /out C:\\OUT2 C:\\FLAT${quiet}`),
    'ticks > R\\T5.TXT',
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
      'OUT2/KEEP.TXT': '',
    },
    autoexec: ['mount c .', 'c:', 'RUN.BAT'],
    cycles: `fixed ${o.cycles}`,
    conf: { cpu: { core: 'normal' } },
  });
  let ticks;
  try {
    await machine.waitForFile('R/DONE.TXT', 1200000);
    const read = async (n) => Number(Buffer.from(await machine.readFile(`R/T${n}.TXT`)).toString('latin1').trim());
    ticks = [0, 1, 2, 3, 4, 5];
    for (const n of ticks) ticks[n] = await read(n);
    if (!(await machine.findFile('OUT/MENU.DAT'))) throw new Error('KVXSCAN wrote no OUT/MENU.DAT');
  } finally {
    await machine.exit();
  }
  const walk = ticks[1] - ticks[0];
  const scan = ticks[2] - ticks[1];
  const start = ticks[3] - ticks[2];
  const flatWalk = ticks[4] - ticks[3];
  const flatScan = ticks[5] - ticks[4];
  const ms = (t) => ((t * 54.925) / o.runs).toFixed(1);
  const row = (name, t) => `${name.padEnd(34)}${String(t).padStart(5)}  ${ms(t).padStart(7)}\n`;
  const text =
    `${o.emulator}, [cpu] core=normal cycles=fixed ${o.cycles}, ${o.runs} runs each\n\n` +
    `case                              ticks   ms/run\n` +
    row(`GAMES (${folders('GAMES')} folders): bare walk`, walk) +
    row('GAMES: KVXSCAN, 7 menus', scan) +
    row(`FLAT (${folders('FLAT')} folders): bare walk`, flatWalk) +
    row('FLAT: KVXSCAN, 5 menus', flatScan) +
    row('KVXSCAN /VERSION (start, end)', start) +
    `ratio GAMES ${(scan / walk).toFixed(2)}x, FLAT ${(flatScan / flatWalk).toFixed(2)}x (target 2.00x)\n`;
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
