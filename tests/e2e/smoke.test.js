// Runs SMOKE.COM (tests/e2e/dos/smoke.cpp) in DOSBox and DOSBox-X and checks
// what it wrote: every backend check passed, the stuffed "T.BAT" ran, and the
// ways a program ends (quit, launch, fatal) left the screen and errorlevel
// they should. Self-contained: node --test tests/e2e/smoke.test.js
// KVX_BUILD_DIR (default <repo>/build) locates dos/SMOKE.COM; the emulators
// package comes from node_modules or KVX_EMULATORS (its folder).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");

const repo = path.resolve(__dirname, "..", "..");
const build = process.env.KVX_BUILD_DIR || path.join(repo, "build");
const smokeCom = path.join(build, "dos", "SMOKE.COM");

function loadEmulators() {
    const dir = process.env.KVX_EMULATORS || path.dirname(require.resolve("emulators/package.json"));
    require(dir);
    global.emulators.pathPrefix = path.join(dir, "dist") + "/";
    return global.emulators;
}

const bytes = (text) => new Uint8Array(Buffer.from(text, "latin1"));
const crlf = (lines) => lines.join("\r\n") + "\r\n";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Fixed cycles: emulated time then follows the instruction count, so the
// speed comparison inside the program does not depend on the host.
const dosboxConf = crlf([
    "[dosbox]", "machine=svga_s3",
    "[cpu]", "core=normal", "cycles=fixed 10000",
    "[mixer]", "nosound=true",
    "[autoexec]", "mount c .", "c:", "SMOKE.COM",
]);

// Typed by the command interpreter from the keys SMOKE.COM stuffed.
const secondStage = crlf([
    "@echo off",
    "SMOKE STATE S0.TXT",
    "SMOKE HIDE",
    "SMOKE STATE S1.TXT",
    "SMOKE QUIT",
    "IF ERRORLEVEL 7 IF NOT ERRORLEVEL 8 ECHO yes > EL7.TXT",
    "SMOKE STATE S2.TXT",
    "SMOKE SHOW",
    "SMOKE LAUNCH",
    "SMOKE STATE S3.TXT",
    "SMOKE TEXT",
    "SMOKE FATAL",
    "IF ERRORLEVEL 255 ECHO yes > EL255.TXT",
    "SMOKE STATE S4.TXT",
    "SMOKE BLACK",
    "SMOKE STATE S5.TXT",
    "ECHO done > DONE.TXT",
    "ECHO KVX-MOUSE-STAGE",
    "SMOKE MOUSE",
    "ECHO KVX-END",
]);

async function fileNames(ci) {
    const tree = await ci.fsTree();
    return (tree.nodes || []).map((node) => node.name.toUpperCase());
}

async function readText(ci, name) {
    if (!(await fileNames(ci)).includes(name)) return null;
    return Buffer.from(await ci.fsReadFile(name)).toString("latin1");
}

// Waits until the console output holds marker, calling whileWaiting on the
// way; false after ms.
async function waitForOutput(console, marker, ms, whileWaiting) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
        if (console.text.includes(marker)) return true;
        if (whileWaiting) whileWaiting();
        await sleep(250);
    }
    return false;
}

async function runSmoke(engine) {
    const emulators = loadEmulators();
    const ci = await emulators[engine]([
        { path: ".jsdos/dosbox.conf", contents: bytes(dosboxConf) },
        { path: "SMOKE.COM", contents: new Uint8Array(fs.readFileSync(smokeCom)) },
        { path: "T.BAT", contents: bytes(secondStage) },
    ]);
    try {
        const console = { text: "" };
        ci.events().onStdout((message) => (console.text += message));
        await waitForOutput(console, "KVX-MOUSE-STAGE", 120000);
        // The last stage waits for a left click at (100, 50) in mode 12h.
        let pressed = false;
        await waitForOutput(console, "KVX-END", 30000, () => {
            ci.sendMouseMotion(100 / 639, 50 / 479);
            ci.sendMouseButton(0, (pressed = !pressed));
        });
        const files = {};
        for (const name of ["OK.TXT", "S0.TXT", "S1.TXT", "S2.TXT", "S3.TXT", "S4.TXT", "S5.TXT",
                            "EL7.TXT", "EL255.TXT", "DONE.TXT", "MOUSE.TXT"])
            files[name] = await readText(ci, name);
        return files;
    } finally {
        await ci.exit();
    }
}

const state = (text) => {
    const m = /^mode (\w\w) cursor (\w{4}) report (yes|hidden|no)/.exec(text || "");
    return m ? { mode: m[1], cursor: parseInt(m[2], 16), report: m[3] === "yes" } : null;
};

for (const engine of ["dosboxNode", "dosboxXNode"]) {
    test(`DOS backend in ${engine}`, { timeout: 240000 }, async (t) => {
        assert.ok(fs.existsSync(smokeCom), `${smokeCom} is missing: build the DOS programs first`);
        const f = await runSmoke(engine);

        await t.test("every check of SMOKE.COM passes", () => {
            assert.ok(f["OK.TXT"], "OK.TXT was not written");
            const lines = f["OK.TXT"].split("\r\n").filter((line) => line);
            const failures = lines.filter((line) => !/^(PASS |INFO |passed )/.test(line));
            assert.deepStrictEqual(failures, []);
            assert.match(lines[lines.length - 1], /^passed [1-9]\d* failed 0$/);
        });

        await t.test("the stuffed T.BAT ran in the command interpreter", () => {
            assert.ok(f["S0.TXT"], "the second stage never started");
            assert.ok(f["DONE.TXT"], "the second stage did not finish");
        });

        await t.test("ending without the launch path restores mode and cursor", () => {
            const hidden = state(f["S1.TXT"]);
            assert.ok(hidden && hidden.mode === "03" && hidden.cursor & 0x2000, f["S1.TXT"]);
            // Started with the cursor hidden, set mode 12h, ended as a quit:
            // the mode comes back with its normal, visible cursor.
            assert.deepStrictEqual(state(f["S2.TXT"]), { ...hidden, cursor: 0x0607 });
            assert.ok(f["EL7.TXT"], "errorlevel 7 of end_program(quit, 7) not seen");
        });

        await t.test("the launch path leaves the graphics mode", () => {
            assert.strictEqual(state(f["S3.TXT"])?.mode, "12", f["S3.TXT"]);
        });

        await t.test("fatal restores the text mode, reports and sets the errorlevel", () => {
            const s = state(f["S4.TXT"]);
            assert.ok(s && s.mode === "03" && s.report, f["S4.TXT"]);
            assert.ok(f["EL255.TXT"], "errorlevel 255 of fatal(300, ...) not seen");
        });

        await t.test("the fatal report is readable over a black text screen", () => {
            const s = state(f["S5.TXT"]);
            assert.ok(s && s.mode === "03" && s.report, f["S5.TXT"]);
        });

        await t.test("the mouse reads back in pixels of mode 12h", () => {
            assert.match(f["MOUSE.TXT"] || "", /^reset FFFF buttons 1 x 100 y 50\r\n/);
        });
    });
}
