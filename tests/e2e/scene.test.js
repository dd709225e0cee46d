'use strict';
// The drawing layer and "Screen.Pic" on real DOS machines: SCENE.COM runs in
// DOSBox and DOSBox-X and must match, pixel for pixel and byte for byte, the
// same steps run on the simulated PC (kvx-render) with the emulator's own
// ROM font.

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { promisify } = require('node:util');

const dos = require('./lib/dos');
const screen = require('./lib/screen');
const { builtFile, dosProgram } = require('./lib/build');

const WIDTH = 640;
const HEIGHT = 480;
const FONT_BYTES = 4096;
const SCREEN_PIC_BLOCK = 19202;

// Compares a screenshot with the sim's colour numbers; on a difference
// writes both and a diff image into dir and fails with the first pixels.
function assertSameScreen(shot, expectedFile, dir, label) {
  assert.equal(`${shot.width} x ${shot.height}`, `${WIDTH} x ${HEIGHT}`, `${label}: frame size`);
  const expected = new Int8Array(fs.readFileSync(expectedFile));
  assert.equal(expected.length, WIDTH * HEIGHT, `${expectedFile}: size`);
  const actual = screen.toColourNumbers(shot);
  const diff = screen.diffPixels(actual, expected, WIDTH);
  if (diff.count === 0) return;
  const base = path.join(dir, label.replace(/[^A-Za-z0-9]+/g, '-'));
  screen.writeScreenshotPng(`${base}-emulator.png`, shot);
  screen.writeDiffPng(`${base}-diff.png`, actual, expected, WIDTH, HEIGHT);
  const listed = diff.first.map((d) => `(${d.x},${d.y}) emulator ${d.actual} sim ${d.expected}`).join('; ');
  assert.fail(`${label}: ${diff.count} pixels differ from the simulated PC; first: ${listed}; images: ${base}-*.png`);
}

function assertSameBytes(actual, expected, label) {
  const diff = screen.diffBytes(actual, expected);
  if (diff.count === 0) return;
  const listed = diff.first
    .map((d) => `offset ${d.offset} (block ${Math.floor(d.offset / SCREEN_PIC_BLOCK)}) emulator ${d.actual} sim ${d.expected}`)
    .join('; ');
  assert.fail(`${label}: ${actual.length} bytes vs ${expected.length}, ${diff.count} differ; first: ${listed}`);
}

function findCaseless(dir, name) {
  const hit = fs.readdirSync(dir).find((f) => f.toUpperCase() === name.toUpperCase());
  assert.ok(hit, `${name} missing in ${dir}`);
  return path.join(dir, hit);
}

for (const emulator of dos.EMULATOR_NAMES) {
  describe(`scene in ${emulator}`, () => {
    let machine = null;
    let dir;
    let simDir;
    // What later steps need: a pixel difference does not stop the Screen.Pic
    // comparison, but a missing sim rendering or a program that never got
    // to its first stage does.
    const reached = { rendered: false, stage1: false, stage2: false };
    let keepDir = false; // the images of a failure stay for a look

    before(async () => {
      dir = fs.mkdtempSync(path.join(os.tmpdir(), `kvx-e2e-${emulator}-`));
      simDir = path.join(dir, 'sim');
      machine = await dos.startMachine({
        emulator,
        files: { 'FONTDUMP.COM': dosProgram('FONTDUMP.COM'), 'SCENE.COM': dosProgram('SCENE.COM') },
        autoexec: ['mount c .', 'c:', 'FONTDUMP.COM', 'SCENE.COM'],
      });
    });

    after(async () => {
      if (machine) await machine.exit();
      if (dir && !keepDir) fs.rmSync(dir, { recursive: true, force: true });
    });

    const step = (name, needs, body) =>
      test(name, async (t) => {
        const missing = needs.filter((n) => !reached[n]);
        if (missing.length) return t.skip(`needs ${missing.join(' and ')}, which failed`);
        try {
          await body();
        } catch (err) {
          keepDir = true;
          throw err;
        }
      });

    step('dumps the ROM font and renders the scene with it on the simulated PC', [], async () => {
      await machine.waitFor(async () => (await machine.fileSize('FONT.BIN')) === FONT_BYTES, dos.STATE_DEADLINE_MS, `FONT.BIN of ${FONT_BYTES} bytes`);
      const font = await machine.readFile('FONT.BIN');
      assert.equal(font.length, FONT_BYTES);
      // Glyph 'A' (41h) has pixels; a blank table means a wrong address.
      assert.ok(font.subarray(0x41 * 16, 0x42 * 16).some((b) => b !== 0), 'glyph A of the dumped font is blank');
      const fontFile = path.join(dir, 'FONT.BIN');
      fs.writeFileSync(fontFile, font);
      await promisify(execFile)(builtFile('kvx-render', 'kvx-render'), ['--font', fontFile, simDir], { timeout: 60000 });
      reached.rendered = true;
    });

    step('draws the scene like the simulated PC', ['rendered'], async () => {
      await machine.waitForFile('DONE.TXT', 60000);
      reached.stage1 = true;
      await machine.waitForQuietScreen({ width: WIDTH, height: HEIGHT });
      assertSameScreen(await machine.screenshot(), path.join(simDir, 'stage1.idx'), dir, `${emulator} drawn`);
    });

    step('saves Screen.Pic with the same bytes as the simulated PC', ['rendered', 'stage1'], async () => {
      const actual = await machine.readFile('SCREEN.PIC');
      const expected = new Uint8Array(fs.readFileSync(findCaseless(path.join(simDir, 'drive'), 'SCREEN.PIC')));
      assertSameBytes(actual, expected, `${emulator} Screen.Pic`);
    });

    step('restores the scene from Screen.Pic', ['rendered', 'stage1'], async () => {
      machine.pressKey(dos.KEY.space);
      await machine.waitForFile('DONE2.TXT', dos.STATE_DEADLINE_MS);
      reached.stage2 = true;
      await machine.waitForQuietScreen({ width: WIDTH, height: HEIGHT });
      assertSameScreen(await machine.screenshot(), path.join(simDir, 'stage2.idx'), dir, `${emulator} restored`);
      // The file was read back, not changed.
      const expected = new Uint8Array(fs.readFileSync(findCaseless(path.join(simDir, 'drive'), 'SCREEN.PIC')));
      assertSameBytes(await machine.readFile('SCREEN.PIC'), expected, `${emulator} Screen.Pic after the restore`);
    });

    // Every colour pair, every code, wrapping, control bytes and the BIOS
    // drawing right after the direct text.
    step('draws graphics text like the video BIOS of the simulated PC', ['rendered', 'stage2'], async () => {
      machine.pressKey(dos.KEY.space);
      await machine.waitForFile('DONE3.TXT', dos.STATE_DEADLINE_MS);
      await machine.waitForQuietScreen({ width: WIDTH, height: HEIGHT });
      assertSameScreen(await machine.screenshot(), path.join(simDir, 'stage3.idx'), dir, `${emulator} text`);
    });
  });
}
