#!/usr/bin/env node
'use strict';
// Joins PNG screenshots of korvanix-sim into one animated PNG (APNG) that
// plays forever. Frames smaller than the first (the 640 x 400 text mode
// after a 640 x 480 screen) are padded with black at the bottom.
// Usage: node tools/apng.js OUT.png FRAME.png:CENTISECONDS...

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { decodePng, pngChunk: chunk } = require(path.join(__dirname, '..', 'tests', 'e2e', 'lib', 'png.js'));

const USAGE = 'Usage: node tools/apng.js OUT.png FRAME.png:CENTISECONDS...\n';

// RGBA frame -> deflated scanlines of an RGB image width x height.
function rgbScanlines(frame, width, height) {
  const raw = Buffer.alloc((width * 3 + 1) * height); // black, filter 0
  for (let y = 0; y < Math.min(height, frame.height); y++) {
    for (let x = 0; x < Math.min(width, frame.width); x++) {
      const from = (y * frame.width + x) * 4;
      const to = y * (width * 3 + 1) + 1 + x * 3;
      raw[to] = frame.rgba[from];
      raw[to + 1] = frame.rgba[from + 1];
      raw[to + 2] = frame.rgba[from + 2];
    }
  }
  return zlib.deflateSync(raw, { level: 9 });
}

function main(args) {
  if (args[0] === '--help') {
    process.stdout.write(USAGE);
    return 0;
  }
  if (args.length < 2) {
    process.stderr.write(USAGE);
    return 2;
  }
  const [out, ...frameArgs] = args;
  const frames = [];
  for (const arg of frameArgs) {
    const m = /^(.+):(\d{1,5})$/.exec(arg);
    if (!m) {
      process.stderr.write(`apng: ${arg} is not FRAME.png:CENTISECONDS\n${USAGE}`);
      return 2;
    }
    frames.push({ ...decodePng(fs.readFileSync(m[1])), delay: Number(m[2]) });
  }
  const { width, height } = frames[0];
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // RGB
  const actl = Buffer.alloc(8);
  actl.writeUInt32BE(frames.length, 0); // plays: 0 = forever
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header), chunk('acTL', actl)];
  let sequence = 0;
  frames.forEach((frame, i) => {
    const fctl = Buffer.alloc(26);
    fctl.writeUInt32BE(sequence++, 0);
    fctl.writeUInt32BE(width, 4);
    fctl.writeUInt32BE(height, 8);
    fctl.writeUInt16BE(frame.delay, 20);
    fctl.writeUInt16BE(100, 22); // delay in hundredths of a second
    parts.push(chunk('fcTL', fctl));
    const data = rgbScanlines(frame, width, height);
    if (i === 0) {
      parts.push(chunk('IDAT', data));
    } else {
      const seq = Buffer.alloc(4);
      seq.writeUInt32BE(sequence++, 0);
      parts.push(chunk('fdAT', Buffer.concat([seq, data])));
    }
  });
  parts.push(chunk('IEND', Buffer.alloc(0)));
  // Written beside the target and renamed: never half a picture.
  fs.writeFileSync(`${out}.tmp`, Buffer.concat(parts));
  fs.renameSync(`${out}.tmp`, out);
  return 0;
}

try {
  process.exitCode = main(process.argv.slice(2));
} catch (err) {
  process.stderr.write(`apng: ${err.message}\n`);
  process.exitCode = 2;
}
