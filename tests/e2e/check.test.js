"use strict";
// KVXCHECK.COM in DOSBox and DOSBox-X: for every fixture menu it must print
// the findings korvanix-check prints on Linux (paths aside) and set the
// errorlevel a batch file sees. One boot per emulator: a batch file checks
// every fixture and leaves the output and the errorlevel in files.

const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const dos = require("./lib/dos");
const { buildDir, builtFile, dosProgram } = require("./lib/build");

const fixtureDir = path.join(__dirname, "..", "menucheck", "fixtures");
// The menus among the fixtures (SUBDIR.DAT is a directory, a switch target).
const isFile = (f) => fs.statSync(path.join(fixtureDir, f)).isFile();
const fixtures = fs.readdirSync(fixtureDir).filter((f) => f.endsWith(".DAT") && isFile(f)).sort();
const directories = fs.readdirSync(fixtureDir).filter((f) => !isFile(f));
const base = (name) => name.replace(/\.DAT$/, "");

// Code page 437 as Unicode, for comparing DOS output with the Linux tool's:
// the programs' own table, written by the build.
const CP437 = require(builtFile(path.join("text", "cp437_table.js"), "cp437_table_js"));
const fromCp437 = (bytes) =>
  Array.from(bytes, (b) =>
    b === 13 || b === 10 || (b >= 32 && b < 128) ? String.fromCharCode(b) : CP437[b],
  ).join("");

// The Linux tool's output and status for a fixture.
function hostCheck(args) {
  const tool = builtFile("korvanix-check", "korvanix-check");
  try {
    return { out: execFileSync(tool, args, { encoding: "utf8" }), status: 0 };
  } catch (err) {
    if (typeof err.status !== "number") throw err;
    return { out: err.stdout, status: err.status };
  }
}

// Each line with the path in front of the file name dropped, and the fix
// option as Linux spells it. KVXCHECK wraps its lines for the 80-column
// screen, continuing them indented by two blanks: joined back first.
const unwrap = (lines) =>
  lines.reduce((out, l) => {
    if (l.startsWith("  ") && out.length) out[out.length - 1] += ` ${l.slice(2)}`;
    else out.push(l);
    return out;
  }, []);
const normalise = (text) =>
  unwrap(text.split(/\r?\n/).filter((l) => l !== ""))
    .map((l) => l.replace(/^[^:]*?[\\/]([A-Z0-9]+\.DAT)/, "$1").replace(/\/FIX\b/g, "--fix"));

// In DOSBox the output goes to files. DOSBox-X of the emulators package
// aborts ("RuntimeError: null function or function signature mismatch" from
// its WebAssembly) when a program writes to a redirected standard output:
// seen with KVXCHECK --version alone, and never without the redirection.
// There the output is read from the console, between markers.
function batch(redirect) {
  const out = (name) => (redirect ? ` > r\\${name}` : "");
  return [
    "@echo off",
    ...fixtures.flatMap((f) => [
      `echo ==${base(f)}==`,
      `kvxcheck m\\${f}${out(`${base(f)}.out`)}`,
      `if errorlevel 1 echo 1 > r\\${base(f)}.e1`,
      `if errorlevel 2 echo 2 > r\\${base(f)}.e2`,
    ]),
    "echo ==END==",
    `kvxcheck /strict m\\heading.dat${out("strict.out")}`,
    "if errorlevel 1 echo strict > r\\strict.el",
    `kvxcheck /fix r\\comma.fix m\\comma.dat${out("fix.out")}`,
    `kvxcheck m\\nothing.dat${out("nothing.out")}`,
    "if errorlevel 2 echo 2 > r\\nothing.el",
    `kvxcheck /bogus${out("usage.out")}`,
    "if errorlevel 2 echo 2 > r\\usage.el",
    // A device name is refused by both programs instead of being read: CON
    // would wait for the keyboard for ever.
    `kvxcheck con${out("kcon.out")}`,
    "if errorlevel 2 echo 2 > r\\kcon.el",
    "korvanix con",
    // (CON.EL would be the console: a device name again.)
    "if errorlevel 75 echo 75 > r\\kvxcon.el",
    "echo done > r\\done.txt",
  ].join("\r\n") + "\r\n";
}

// What the console showed between ==NAME== and the next marker.
function consoleSection(console, name) {
  const start = console.indexOf(`==${name}==`);
  if (start < 0) return null;
  const from = start + name.length + 4;
  const end = console.indexOf("==", from);
  return console.slice(from, end < 0 ? undefined : end);
}

// The console log drops code page 437 bytes: compare the ASCII only.
// DOSBox-X also copies redirected output there: the errorlevel echoes.
const ascii = (lines) => lines.filter((l) => !/^[12] ?$/.test(l)).map((l) => l.replace(/[^\x20-\x7e]+/g, ""));

for (const emulator of dos.EMULATOR_NAMES) {
  test(`KVXCHECK.COM in ${emulator} agrees with korvanix-check`, async () => {
    const redirect = emulator === "dosbox";
    // R holds the results; a file in it makes the emulator create it.
    const files = {
      "KVXCHECK.COM": dosProgram("KVXCHECK.COM"),
      "KORVANIX.COM": dosProgram("KORVANIX.COM"),
      "CHECKALL.BAT": batch(redirect),
      "R/KEEP.TXT": "",
    };
    for (const f of fixtures) files[`M/${f}`] = fs.readFileSync(path.join(fixtureDir, f));
    for (const d of directories) files[`M/${d}/KEEP.TXT`] = "";
    const machine = await dos.startMachine({ emulator, files, autoexec: ["mount c .", "c:", "CHECKALL.BAT"] });
    try {
      await machine.waitForFile("R/DONE.TXT", 120000);
      const text = async (name) => Buffer.from(await machine.readFile(name)).toString("latin1");
      // Both shells open a redirection even when the IF is false, so the
      // level is the highest file that holds something.
      const said = async (name) => (await machine.findFile(name)) !== null && (await text(name)).trim() !== "";
      const errorlevel = async (b) => ((await said(`R/${b}.E2`)) ? 2 : (await said(`R/${b}.E1`)) ? 1 : 0);
      const console = machine.consoleTail(1e7);
      for (const f of fixtures) {
        const host = hostCheck([path.join(fixtureDir, f)]);
        if (redirect) {
          const out = fromCp437(await machine.readFile(`R/${base(f)}.OUT`));
          assert.deepEqual(normalise(out), normalise(host.out), `${emulator}: findings for ${f}`);
        } else {
          const out = consoleSection(console, base(f));
          assert.ok(out !== null, `${emulator}: no console output for ${f}`);
          assert.deepEqual(ascii(normalise(out)), ascii(normalise(host.out)), `${emulator}: findings for ${f}`);
        }
        assert.equal(await errorlevel(base(f)), host.status, `${emulator}: errorlevel for ${f}`);
      }
      assert.ok(await said("R/STRICT.EL"), "/STRICT with a warning gives errorlevel 1");
      assert.ok(await said("R/NOTHING.EL"), "a missing menu file gives errorlevel 2");
      if (redirect) {
        assert.match(await text("R/NOTHING.OUT"), /^m\\nothing\.dat: error: cannot read the menu file \(DOS error 2\)\r\n$/);
      } else {
        assert.match(console, /m\\nothing\.dat: error: cannot read the menu file \(DOS error 2\)\r\n/);
      }
      assert.ok(await said("R/USAGE.EL"), "bad usage gives errorlevel 2");
      assert.ok(await said("R/KCON.EL"), "KVXCHECK CON gives errorlevel 2");
      // Its report goes to standard error, which neither a redirection nor
      // the console log catches; the simulated PC's test reads its text.
      assert.ok(await said("R/KVXCON.EL"), "KORVANIX CON ends with errorlevel 75, not a freeze");
      // A plain name is looked up where the program looks, KVXCHECK's own
      // directory here, and named in full.
      if (redirect) assert.match(await text("R/KCON.OUT"), /^C:\\con: error: the name is DOS's device CON, not a file/);
      // The fixed copy is the Linux tool's, byte for byte.
      const fixed = path.join(buildDir, "check-e2e-comma.dat");
      hostCheck(["--fix", fixed, path.join(fixtureDir, "COMMA.DAT")]);
      assert.deepEqual(Buffer.from(await machine.readFile("R/COMMA.FIX")), fs.readFileSync(fixed));
      fs.rmSync(fixed);
    } finally {
      await machine.exit();
    }
  });
}
