"use strict";
// KVXSCAN.COM in DOSBox and DOSBox-X: on the same tree it must write the
// menus korvanix-scan writes on Linux, byte for byte, and KVXCHECK /STRICT
// must pass them; a second run with /UPDATE finds its own menus, and a
// menu it did not write is kept with errorlevel 2. One boot per emulator.

const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const dos = require("./lib/dos");
const { builtFile, dosProgram } = require("./lib/build");

// The collection: programs named like their folder, a FILE_ID.DIZ, an
// installer, a batch file, a section, and a section of 80 that is split.
function collection() {
  const files = {
    "GAMES/DOOM/DOOM.EXE": Buffer.alloc(7000, 1),
    "GAMES/DOOM/SETUP.EXE": Buffer.alloc(9000, 1),
    "GAMES/KEEN4/KEEN4E.EXE": Buffer.alloc(3000, 1),
    "GAMES/KEEN4/FILE_ID.DIZ": "Commander Keen 4: Secret of the Oracle\r\n",
    "GAMES/BATGAME/GO.BAT": "@echo off\r\n",
    "GAMES/SIERRA/KQ1/SIERRA.COM": "x",
    "GAMES/SIERRA/KQ2/KQ2.EXE": "x",
    "GAMES/TOOLS/INSTALL.EXE": "x",
  };
  for (let i = 1; i <= 80; i++) {
    files[`GAMES/ARCADE/${String.fromCharCode(65 + (i % 26))}${String(i).padStart(3, "0")}/RUN.EXE`] = "x";
  }
  return files;
}

// korvanix-scan's menus for the tree (or its folder below GAMES), by
// file name.
function hostMenus(files, folder = "GAMES") {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "kvx-scan-e2e-"));
  try {
    for (const [name, contents] of Object.entries(files)) {
      fs.mkdirSync(path.join(root, path.dirname(name)), { recursive: true });
      fs.writeFileSync(path.join(root, name), contents);
    }
    fs.mkdirSync(path.join(root, "OUT"));
    execFileSync(builtFile("korvanix-scan", "korvanix-scan"), [
      "--drive", `C=${root}`, "--out", path.join(root, "OUT"), path.join(root, folder),
    ]);
    const menus = {};
    for (const f of fs.readdirSync(path.join(root, "OUT"))) menus[f] = fs.readFileSync(path.join(root, "OUT", f));
    return menus;
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
}

const FOREIGN = "My menu\r\nEditor\r\nedit \r\n";

// DOSBox-X of the emulators package aborts when a program writes to a
// redirected standard output (see check.test.js): there the output stays
// on the console.
function batch(redirect) {
  const out = (name) => (redirect ? ` > R\\${name}` : "");
  return [
    "@echo off",
    `kvxscan /out C:\\OUT C:\\GAMES${out("SCAN.OUT")}`,
    "if errorlevel 1 echo 1 > R\\SCAN.EL",
    `kvxcheck /strict C:\\OUT\\MENU.DAT${out("CHECK.OUT")}`,
    "if errorlevel 1 echo 1 > R\\CHECK.EL",
    `kvxscan --update /OUT C:\\OUT C:\\GAMES${out("UPDATE.OUT")}`,
    "if errorlevel 1 echo 1 > R\\UPDATE.EL",
    // 80 programs in the first menu: split through the scratch file.
    `kvxscan /out C:\\SPLIT C:\\GAMES\\ARCADE${out("SPLIT.OUT")}`,
    "if errorlevel 1 echo 1 > R\\SPLIT.EL",
    `kvxscan /out C:\\KEEP C:\\GAMES${out("KEEP.OUT")}`,
    "if errorlevel 2 echo 2 > R\\KEEP.EL",
    `kvxscan /dry-run /title "My games" /name SIERRA.DAT C:\\GAMES\\SIERRA${out("DRY.OUT")}`,
    "echo done > R\\DONE.TXT",
  ].join("\r\n") + "\r\n";
}

const expected = hostMenus(collection());
const split = hostMenus(collection(), "GAMES/ARCADE");

for (const emulator of dos.EMULATOR_NAMES) {
  test(`KVXSCAN.COM in ${emulator} writes korvanix-scan's menus`, async () => {
    const redirect = emulator === "dosbox";
    const files = {
      ...collection(),
      "KVXSCAN.COM": dosProgram("KVXSCAN.COM"),
      "KVXCHECK.COM": dosProgram("KVXCHECK.COM"),
      "SCANALL.BAT": batch(redirect),
      "R/KEEP.TXT": "",
      "OUT/KEEP.TXT": "",
      "SPLIT/KEEP.TXT": "",
      "KEEP/MENU.DAT": FOREIGN,
    };
    const machine = await dos.startMachine({ emulator, files, autoexec: ["mount c .", "c:", "SCANALL.BAT"] });
    try {
      await machine.waitForFile("R/DONE.TXT", 180000);
      const said = async (name) =>
        (await machine.findFile(name)) !== null &&
        Buffer.from(await machine.readFile(name)).toString("latin1").trim() !== "";
      const console = machine.consoleTail(1e6);
      assert.ok(!(await said("R/SCAN.EL")), `${emulator}: KVXSCAN errorlevel 0\n${console}`);
      assert.ok(!(await said("R/CHECK.EL")), `${emulator}: KVXCHECK /STRICT passes the menus\n${console}`);
      assert.ok(!(await said("R/UPDATE.EL")), `${emulator}: /UPDATE finds its own menus`);
      assert.ok(await said("R/KEEP.EL"), `${emulator}: a foreign menu gives errorlevel 2`);
      assert.deepEqual(Buffer.from(await machine.readFile("KEEP/MENU.DAT")), Buffer.from(FOREIGN));
      for (const [name, bytes] of Object.entries(expected)) {
        assert.deepEqual(Buffer.from(await machine.readFile(`OUT/${name}`)), bytes, `${emulator}: ${name}`);
      }
      assert.ok(!(await said("R/SPLIT.EL")), `${emulator}: the split first menu is written`);
      assert.deepEqual(Object.keys(split).sort(), ["MENU.DAT", "MENU2.DAT", "MENU3.DAT"]);
      for (const [name, bytes] of Object.entries(split)) {
        assert.deepEqual(Buffer.from(await machine.readFile(`SPLIT/${name}`)), bytes, `${emulator}: split ${name}`);
      }
      assert.equal(await machine.findFile("SPLIT/$KVXSCAN.TMP"), null, `${emulator}: the scratch file is removed`);
      const report = redirect ? Buffer.from(await machine.readFile("R/SCAN.OUT")).toString("latin1") : console;
      assert.match(report, /MENU\.DAT: \d+ items: \d+ programs, \d+ switch items?\r\n/);
      assert.match(report, /korvanix-scan: \d+ folders, 85 programs, \d+ menus written/);
      if (redirect) {
        assert.match(Buffer.from(await machine.readFile("R/KEEP.OUT")).toString("latin1"),
          /MENU\.DAT: error: was not written by the scanner/);
        // A quoted title, and the menus shown, not written.
        const dry = Buffer.from(await machine.readFile("R/DRY.OUT")).toString("latin1");
        assert.match(dry, /--- SIERRA\.DAT\r\n {2}My games {2}\r\nKq1\r\nC:\^CD \\GAMES\\SIERRA\\KQ1\^SIERRA\r\n/);
        assert.match(dry, /1 menu shown, nothing written/);
      }
      assert.equal(await machine.findFile("SIERRA.DAT"), null, `${emulator}: /DRY-RUN writes nothing`);
    } finally {
      await machine.exit();
    }
  });
}
