'use strict';
// Text typed in the page becomes a DOS text file: code page 437 bytes with
// CR LF line ends. A character the code page lacks becomes '?', as a DOS
// editor would show it; control characters other than tab are dropped, so
// that no stray Ctrl-Z ends the file early.

// The Unicode characters of the bytes 80h..FFh, in byte order: from the
// programs' own table, which the build writes into cp437_table.js.
const CP437_HIGH = (
  typeof module !== 'undefined' ? require('./cp437_table.js') : KVX_CP437_GLYPHS // eslint-disable-line no-undef
).slice(128);

const CP437_BYTE = new Map();
for (let i = 0; i < CP437_HIGH.length; i++) CP437_BYTE.set(CP437_HIGH[i], 0x80 + i);

// -> {bytes: Uint8Array, replaced: number of characters that became '?'}
function toDosText(text) {
  const lines = String(text).split(/\r\n|\r|\n/);
  const out = [];
  let replaced = 0;
  lines.forEach((line, index) => {
    if (index > 0) out.push(13, 10);
    for (const ch of line) {
      const code = ch.codePointAt(0);
      if (code === 9 || (code >= 32 && code < 127)) out.push(code);
      else if (code < 32 || code === 127) continue;
      else if (CP437_BYTE.has(ch)) out.push(CP437_BYTE.get(ch));
      else {
        out.push(63);
        replaced++;
      }
    }
  });
  return { bytes: Uint8Array.from(out), replaced };
}

// DOS text -> a string for the text box.
function fromDosText(bytes) {
  let text = '';
  for (const b of bytes) text += b < 0x80 ? String.fromCharCode(b) : CP437_HIGH[b - 0x80];
  return text.replace(/\r\n/g, '\n');
}

if (typeof module !== 'undefined') module.exports = { toDosText, fromDosText };
