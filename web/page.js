'use strict';
// Runs KORVANIX.COM on the demo drive in js-dos, and restarts it with the
// menu typed into the page. Every file comes from this page's folder:
// drive.json lists the drive's files, drive/ holds them, emulators/ holds
// the WebAssembly DOSBox.

/* global Dos, toDosText, fromDosText */

const MENU_PATH = 'MENU/MENU.DAT';

// The same quiet SVGA machine as the emulator tests; the autoexec starts
// the menu from C:\WORK as its last line, so that the command interpreter
// reads the keys the menu leaves behind.
const DOSBOX_CONF = `[sdl]
autolock=false

[dosbox]
machine=svga_s3
memsize=16

[cpu]
core=auto
cputype=auto
cycles=max

[mixer]
nosound=true

[speaker]
pcspeaker=false

[autoexec]
mount c .
c:
cd \\work
start.bat
`;

// What tests and curious visitors can reach: the command interface of the
// running emulator (null while it starts), the MENU.DAT it was given, and
// restart(text).
const korvanix = { ci: null, menuBytes: null, restart: null, errors: [] };
window.korvanix = korvanix;

const statusLine = document.getElementById('status');
const menuBox = document.getElementById('menu-text');
const restartButton = document.getElementById('restart');
const resetButton = document.getElementById('reset-menu');
const holder = document.getElementById('emulator');
const notes = document.getElementById('menu-notes');
const SAVED_MENU = 'korvanix.menu';

let driveFiles = null; // [{path, contents: Uint8Array}]

function setStatus(text) {
  statusLine.textContent = text;
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function loadDrive() {
  const list = JSON.parse(new TextDecoder().decode(await fetchBytes('drive.json')));
  const files = [];
  for (const path of list) files.push({ path, contents: await fetchBytes(`drive/${path}`) });
  return files;
}

// Starts the machine with MENU.DAT holding menuBytes. A restart reloads
// the page with the new menu kept in the session: a fresh js-dos is the
// one sure way to a clean machine.
function start(menuBytes) {
  const initFs = driveFiles.map((f) => ({
    path: f.path,
    contents: f.path === MENU_PATH ? menuBytes : new Uint8Array(f.contents),
  }));
  setStatus('Starting DOS\u2026');
  Dos(holder, {
    dosboxConf: DOSBOX_CONF,
    initFs,
    pathPrefix: 'emulators/',
    autoStart: true,
    kiosk: true,
    noCloud: true,
    onEvent: (event, ci) => {
      if (event === 'ci-ready') {
        korvanix.ci = ci;
        setStatus('Running. Click the screen to give it the keys.');
      }
    },
  });
}

// Restarts with text as the menu (null: the demo menu).
function restartWith(text) {
  if (text === null) sessionStorage.removeItem(SAVED_MENU);
  else sessionStorage.setItem(SAVED_MENU, text);
  location.reload();
}
korvanix.restart = restartWith;

restartButton.addEventListener('click', () => restartWith(menuBox.value));
resetButton.addEventListener('click', () => restartWith(null));

(async () => {
  try {
    driveFiles = await loadDrive();
    const menu = driveFiles.find((f) => f.path === MENU_PATH);
    if (!menu) throw new Error(`the drive has no ${MENU_PATH}`);
    const saved = sessionStorage.getItem(SAVED_MENU);
    menuBox.value = saved === null ? fromDosText(menu.contents) : saved;
    const { bytes, replaced } = toDosText(menuBox.value);
    korvanix.menuBytes = bytes;
    start(bytes);
    if (replaced) notes.textContent = `${replaced} character(s) not in code page 437 became "?".`;
  } catch (err) {
    korvanix.errors.push(String(err));
    setStatus(`Could not load the demo drive: ${err.message}`);
  }
})();
