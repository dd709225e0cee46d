'use strict';
// Screens of the 640 x 480, 16-colour mode: emulator RGB frames turned into
// colour numbers, compared with the simulated PC's, and written as PNG.

const fs = require('node:fs');
const zlib = require('node:zlib');

const { pngChunk } = require('./png');

// The 16 colours of the mode's default palette as DOSBox and DOSBox-X show
// them (6-bit DAC values scaled to 8 bits).
const DEFAULT_RGB = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170],
  [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
  [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
];

// Small rounding differences of a DAC scaling are allowed; anything else
// is no colour of the palette (-1).
const RGB_TOLERANCE = 4;

function colourNumber(r, g, b) {
  for (let c = 0; c < 16; c++) {
    const [cr, cg, cb] = DEFAULT_RGB[c];
    if (Math.abs(r - cr) <= RGB_TOLERANCE && Math.abs(g - cg) <= RGB_TOLERANCE && Math.abs(b - cb) <= RGB_TOLERANCE) {
      return c;
    }
  }
  return -1;
}

// {width, height, rgba} -> Int8Array of colour numbers (-1: not a palette colour).
function toColourNumbers(shot) {
  const out = new Int8Array(shot.width * shot.height);
  for (let i = 0, p = 0; i < out.length; i++, p += 4) {
    out[i] = colourNumber(shot.rgba[p], shot.rgba[p + 1], shot.rgba[p + 2]);
  }
  return out;
}

// Pixels where actual and expected differ: {count, first: [{x, y, actual, expected}]}.
function diffPixels(actual, expected, width, maxListed = 10) {
  if (actual.length !== expected.length) throw new Error(`screens differ in size: ${actual.length} vs ${expected.length} pixels`);
  const first = [];
  let count = 0;
  for (let i = 0; i < actual.length; i++) {
    if (actual[i] !== expected[i]) {
      if (first.length < maxListed) first.push({ x: i % width, y: Math.floor(i / width), actual: actual[i], expected: expected[i] });
      count++;
    }
  }
  return { count, first };
}

// An 8-bit RGB PNG from width x height x 3 bytes.
function encodePng(width, height, rgb) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 3 + 1)] = 0; // filter: none
    Buffer.from(rgb.buffer, rgb.byteOffset + y * width * 3, width * 3).copy(raw, y * (width * 3 + 1) + 1);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // colour type RGB
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([
    signature,
    pngChunk('IHDR', header),
    pngChunk('IDAT', zlib.deflateSync(raw)),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

function writeScreenshotPng(file, shot) {
  const rgb = new Uint8Array(shot.width * shot.height * 3);
  for (let i = 0, p = 0; i < shot.width * shot.height; i++, p += 4) {
    rgb[i * 3] = shot.rgba[p];
    rgb[i * 3 + 1] = shot.rgba[p + 1];
    rgb[i * 3 + 2] = shot.rgba[p + 2];
  }
  fs.writeFileSync(file, encodePng(shot.width, shot.height, rgb));
}

// Equal pixels dimmed, differing ones bright magenta inside a yellow
// square, so that a single wrong pixel is easy to find.
function writeDiffPng(file, actual, expected, width, height) {
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    const [r, g, b] = DEFAULT_RGB[expected[i]] || [0, 0, 0];
    rgb.set([r >> 2, g >> 2, b >> 2], i * 3);
  }
  const mark = (x, y, colour) => {
    if (x >= 0 && y >= 0 && x < width && y < height && actual[y * width + x] === expected[y * width + x]) {
      rgb.set(colour, (y * width + x) * 3);
    }
  };
  for (let i = 0; i < width * height; i++) {
    if (actual[i] === expected[i]) continue;
    const x = i % width;
    const y = Math.floor(i / width);
    for (let d = -3; d <= 3; d++) {
      mark(x + d, y - 3, [255, 255, 0]);
      mark(x + d, y + 3, [255, 255, 0]);
      mark(x - 3, y + d, [255, 255, 0]);
      mark(x + 3, y + d, [255, 255, 0]);
    }
    rgb.set([255, 0, 255], i * 3);
  }
  fs.writeFileSync(file, encodePng(width, height, rgb));
}

// First offsets where two byte arrays differ, and how many do.
function diffBytes(actual, expected, maxListed = 10) {
  const first = [];
  let count = Math.abs(actual.length - expected.length);
  const n = Math.min(actual.length, expected.length);
  for (let i = 0; i < n; i++) {
    if (actual[i] !== expected[i]) {
      if (first.length < maxListed) first.push({ offset: i, actual: actual[i], expected: expected[i] });
      count++;
    }
  }
  return { count, first };
}

module.exports = {
  DEFAULT_RGB,
  colourNumber,
  diffBytes,
  diffPixels,
  encodePng,
  toColourNumbers,
  writeDiffPng,
  writeScreenshotPng,
};
