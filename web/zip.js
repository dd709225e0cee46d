'use strict';
// A ZIP archive of stored (uncompressed) entries, the form every DOS unzip
// reads: menu files are a few kilobytes, so compression would buy little.

/* exported makeZip */

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// entries: [{name (ASCII), bytes: Uint8Array}]; date: the time stamp of
// every entry. -> Uint8Array
function makeZip(entries, date = new Date()) {
  const dosTime = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const dosDate = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  const parts = [];
  const central = [];
  let offset = 0;
  const header = (size) => {
    const b = new Uint8Array(size);
    return { b, v: new DataView(b.buffer) };
  };
  for (const e of entries) {
    const name = Uint8Array.from(e.name, (ch) => ch.charCodeAt(0) & 0x7f);
    const crc = crc32(e.bytes);
    const local = header(30);
    local.v.setUint32(0, 0x04034b50, true);
    local.v.setUint16(4, 10, true); // version 1.0: stored
    local.v.setUint16(10, dosTime, true);
    local.v.setUint16(12, dosDate, true);
    local.v.setUint32(14, crc, true);
    local.v.setUint32(18, e.bytes.length, true);
    local.v.setUint32(22, e.bytes.length, true);
    local.v.setUint16(26, name.length, true);
    parts.push(local.b, name, e.bytes);

    const dir = header(46);
    dir.v.setUint32(0, 0x02014b50, true);
    dir.v.setUint16(4, 10, true);
    dir.v.setUint16(6, 10, true);
    dir.v.setUint16(12, dosTime, true);
    dir.v.setUint16(14, dosDate, true);
    dir.v.setUint32(16, crc, true);
    dir.v.setUint32(20, e.bytes.length, true);
    dir.v.setUint32(24, e.bytes.length, true);
    dir.v.setUint16(28, name.length, true);
    dir.v.setUint32(42, offset, true);
    central.push(dir.b, name);
    offset += 30 + name.length + e.bytes.length;
  }
  const centralSize = central.reduce((n, b) => n + b.length, 0);
  const end = header(22);
  end.v.setUint32(0, 0x06054b50, true);
  end.v.setUint16(8, entries.length, true);
  end.v.setUint16(10, entries.length, true);
  end.v.setUint32(12, centralSize, true);
  end.v.setUint32(16, offset, true);
  const all = [...parts, ...central, end.b];
  const out = new Uint8Array(all.reduce((n, b) => n + b.length, 0));
  let at = 0;
  for (const b of all) {
    out.set(b, at);
    at += b.length;
  }
  return out;
}

if (typeof module !== 'undefined') module.exports = { makeZip };
