'use strict';
// The fault walk: a path of a DOS program is run once cleanly with
// FAULTS.COM counting its DOS calls, then once per call with that call
// failing, all runs of one emulator in one boot (a batch file puts the old
// files back before each run and copies what the run left afterwards).
// Each run must end with the program's own report or its documented
// behaviour in text mode with a cursor, and each tracked file must be the
// old one or the new one of the clean run, byte for byte.

const dos = require('./dos');
const { dosProgram } = require('./build');
const { parseFaultLog } = require('./fault_log');

// The failure each DOS function meets: its most telling error.
const FAULT_FOR_FUNCTION = {
  0x39: '/E:5', // make directory: access denied
  0x3b: '/E:3', // change directory: path not found
  0x3c: '/E:4', // create: too many open files
  0x3d: '/E:2', // open: file not found
  0x3e: '/E:INT24', // close: the disk stops answering
  0x3f: '/E:INT24', // read: a bad sector
  0x40: '/E:FULL', // write: the disk is full
  0x41: '/E:5', // delete: access denied
  0x42: '/E:INT24', // seek
  0x47: '/E:15', // current directory: invalid drive
  0x48: '/E:8', // allocate: insufficient memory
  0x4a: '/E:8', // resize: insufficient memory
  0x4e: '/E:3', // find first: path not found
  0x56: '/E:5', // rename: access denied
  0x60: '/E:3', // true name: path not found
};
const faultFor = (ah) => FAULT_FOR_FUNCTION[ah] || '/E:5';
// Functions DOS gives no way to fail (no carry flag, no error code):
// counted, never failed. Current drive, set DTA, DOS version, set vector,
// PSP segment.
const CANNOT_FAIL = new Set([0x19, 0x1a, 0x25, 0x30, 0x62]);

const dosName = (p) => p.replace(/\//g, '\\');
const flat = (p) => p.split('/').pop();

// The batch lines that put the tracked files back as they were.
function restoreLines(walk) {
  const lines = [];
  for (const file of walk.tracked) {
    lines.push(`DEL C:\\${dosName(file)}`);
    if (walk.files[file] !== undefined) lines.push(`COPY C:\\ORIG\\${flat(file)} C:\\${dosName(file)}`);
  }
  return lines;
}

// One run: FAULTS armed (args), the path, the files copied to C:\W\R<n>.
function runLines(walk, n, args) {
  return [
    ...restoreLines(walk),
    // From the program's first call (its DOS version check): the command
    // interpreter's own calls are not the program's.
    `C:\\FAULTS ${args} /FROM:30 /LOG:C:\\W\\L${n}.BIN${walk.keys ? ` /KEYS:${walk.keys}` : ''}${walk.interactive ? ' /EXIT /TYPE:R!' : ''}`,
    ...walk.run,
    'CD \\',
    `MD C:\\W\\R${n}`,
    ...walk.tracked.map((file) => `COPY C:\\${dosName(file)} C:\\W\\R${n}`),
    // A copy, not ECHO with a redirection: DOSBox-X aborts now and then
    // when standard output is redirected (README.md).
    `COPY C:\\W\\KEEP.TXT C:\\W\\E${n}.TXT`,
  ];
}

function machineFiles(walk, batch) {
  const files = { 'FAULTS.COM': dosProgram('FAULTS.COM'), 'WALK.BAT': batch.join('\r\n') + '\r\n' };
  for (const [name, contents] of Object.entries(walk.files)) {
    files[name] = contents;
    if (walk.tracked.includes(name)) files[`ORIG/${flat(name)}`] = contents;
  }
  if (walk.interactive) files['R.BAT'] = walk.interactive + '\r\n';
  files['W/KEEP.TXT'] = '';
  return files;
}

async function runBatch(emulator, walk, batch, runs, deadlineMs, calls = [{ index: 1 }]) {
  const machine = await dos.startMachine({
    emulator,
    files: machineFiles(walk, batch),
    autoexec: ['mount c .', 'c:', ...(walk.env || []).map((e) => `SET ${e}`), 'CALL WALK.BAT', 'COPY C:\\W\\KEEP.TXT C:\\W\\DONE.TXT'],
  });
  try {
    // Progress, not a fixed time: each run must finish within deadlineMs of
    // the one before, however slow the machine is under load.
    let done = 0;
    let lastProgress = Date.now();
    for (;;) {
      const names = new Set((await machine.listFiles(20000)).map((f) => f.path.toUpperCase()));
      while (done < runs && names.has(`W/E${calls[done].index}.TXT`)) {
        // Where a run that brings the emulator down was, in the test's log.
        if (runs > 1) console.log(`${emulator} ${walk.name}: the run failing call ${calls[done].index} ended`);
        done++;
        lastProgress = Date.now();
      }
      if (names.has('W/DONE.TXT')) break;
      if (Date.now() - lastProgress > deadlineMs) {
        throw new Error(`${emulator} ${walk.name}: the run failing call ${calls[done].index} did not end within ${deadlineMs} ms (a hang); console: ${JSON.stringify(machine.consoleTail())}`);
      }
      await dos.sleep(500);
    }
    const results = [];
    for (const { index: n } of calls) {
      // No log: no program end went through DOS (judge says so).
      const logged = await machine.findEntry(`W/L${n}.BIN`);
      const log = parseFaultLog(logged ? await machine.readFile(`W/L${n}.BIN`) : new Uint8Array());
      const files = {};
      for (const file of walk.tracked) {
        const entry = await machine.findEntry(`W/R${n}/${flat(file)}`);
        files[file] = entry ? Buffer.from(await machine.readFile(`W/R${n}/${flat(file)}`)) : undefined;
      }
      results.push({ log, files });
    }
    return results;
  } finally {
    await machine.exit();
  }
}

// The clean run: its log (the calls to fail) and the new files.
async function countCalls(emulator, walk, deadlineMs) {
  const [clean] = await runBatch(emulator, walk, runLines(walk, 1, ''), 1, deadlineMs);
  return clean;
}

const show = (buf) => (buf === undefined ? 'absent' : `${buf.length} bytes`);

// What is wrong with one run, as a list of sentences (empty: all well).
function judge(walk, clean, result, call) {
  const problems = [];
  const { log, files } = result;
  if (log.ends.length === 0) problems.push('no program end was logged');
  for (const end of log.ends) {
    if (end.mode !== 3) problems.push(`a program ended in video mode ${end.mode}`);
  }
  const last = log.ends[log.ends.length - 1];
  if (last && last.cursorHidden) problems.push('the last program ended with the cursor hidden');
  if (last && last.errorlevel !== 0 && !walk.reported(log.text, last.errorlevel)) {
    problems.push(`errorlevel ${last.errorlevel} without the program's report (console: ${JSON.stringify(log.text.slice(-300))})`);
  }
  for (const file of walk.tracked) {
    const old = walk.files[file] === undefined ? undefined : Buffer.from(walk.files[file]);
    const now = files[file];
    const same = (a, b) => (a === undefined ? b === undefined : b !== undefined && a.equals(b));
    const explained = walk.leftOver && walk.leftOver(file, now, log.text);
    if (!same(old, now) && !same(clean.files[file], now) && !explained) {
      problems.push(`${file} is neither the old one (${show(old)}) nor the new one (${show(clean.files[file])}): ${show(now)}`);
    }
  }
  return problems.map((p) => `call ${call.index} (${call.ah.toString(16).toUpperCase()}h, ${call.fault}): ${p}`);
}

// Counts, then fails each call once; returns {calls, runs, failures}.
async function walkPath(emulator, walk, { deadlineMs = 90000 } = {}) {
  const clean = await countCalls(emulator, walk, deadlineMs);
  const cleanProblems = judge(walk, clean, clean, { index: 0, ah: 0, fault: 'none' });
  if (!walk.cleanEnds(clean.log)) cleanProblems.push(`the clean run ended unexpectedly: ${JSON.stringify(clean.log.ends)} ${JSON.stringify(clean.log.text)}`);
  const calls = clean.log.calls
    .map((c, i) => ({ index: i + 1, ah: c.ah, fault: faultFor(c.ah) }))
    .filter((c) => !CANNOT_FAIL.has(c.ah));
  const batch = calls.flatMap((c) => runLines(walk, c.index, `/N:${c.index} ${c.fault}`));
  const results = calls.length ? await runBatch(emulator, walk, batch, calls.length, deadlineMs, calls) : [];
  const failures = [...cleanProblems];
  results.forEach((r, i) => failures.push(...judge(walk, clean, r, calls[i])));
  return { calls: calls.length, functions: clean.log.calls.map((c) => c.ah), failures };
}

module.exports = { walkPath, faultFor, runBatch, runLines };
