'use strict';
// Reads the log FAULTS.COM writes (tests/e2e/dos/faults_hooks.S): the DOS
// calls a run made, what it wrote to the console, and how each program
// ended.

// bytes -> { calls: [{ah, al}], text, ends: [{errorlevel, mode, cursorHidden}] }
function parseFaultLog(bytes) {
  const calls = [];
  const ends = [];
  let text = '';
  for (let i = 0; i < bytes.length; ) {
    if (bytes[i] === 0xff) {
      const n = bytes[i + 1];
      text += Buffer.from(bytes.subarray(i + 2, i + 2 + n)).toString('latin1');
      i += 2 + n;
    } else if (bytes[i] === 0xfe) {
      ends.push({ errorlevel: bytes[i + 1], mode: bytes[i + 2] & 0x7f, cursorHidden: (bytes[i + 3] & 0x20) !== 0 });
      i += 4;
    } else {
      calls.push({ ah: bytes[i], al: bytes[i + 1] });
      i += 2;
    }
  }
  return { calls, text, ends };
}

module.exports = { parseFaultLog };
