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
// running emulator (null while it starts), and how many starts have
// reached it.
const korvanix = { ci: null, starts: 0, restart: null, errors: [] };
window.korvanix = korvanix;

const statusLine = document.getElementById('status');
const menuBox = document.getElementById('menu-text');
const restartButton = document.getElementById('restart');
const resetButton = document.getElementById('reset-menu');
const holder = document.getElementById('emulator');

let driveFiles = null; // [{path, contents: Uint8Array}]
let demoMenu = '';
let running = null; // what Dos() returned for the machine on screen
let busy = Promise.resolve();

function setStatus(text) {
  statusLine.textContent = text;
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function loadDrive() {
  const list = await (await fetch('drive.json')).json();
  const files = [];
  for (const path of list) files.push({ path, contents: await fetchBytes(`drive/${path}`) });
  return files;
}

// Stops the machine on screen, if any, and starts a new one whose
// MENU.DAT holds menuBytes.
async function start(menuBytes) {
  if (running) {
    const old = running;
    running = null;
    korvanix.ci = null;
    try {
      await old.stop();
    } catch (err) {
      console.warn('stopping the emulator:', err);
    }
  }
  // js-dos takes over the element it is given: a fresh one for each start.
  const screen = document.createElement('div');
  holder.replaceChildren(screen);
  const initFs = driveFiles.map((f) => ({
    path: f.path,
    contents: f.path === MENU_PATH ? menuBytes : new Uint8Array(f.contents),
  }));
  setStatus('Starting DOS\u2026');
  running = Dos(screen, {
    dosboxConf: DOSBOX_CONF,
    initFs,
    pathPrefix: 'emulators/',
    autoStart: true,
    kiosk: true,
    noCloud: true,
    onEvent: (event, ci) => {
      if (event === 'ci-ready') {
        korvanix.ci = ci;
        korvanix.starts++;
        setStatus('Running. Click the screen to give it the keys.');
      }
    },
  });
}

function restartWith(text) {
  const { bytes, replaced } = toDosText(text);
  busy = busy
    .then(() => start(bytes))
    .then(() => {
      if (replaced) setStatus(`${statusLine.textContent} ${replaced} character(s) not in code page 437 became "?".`);
    })
    .catch((err) => {
      korvanix.errors.push(String(err));
      setStatus(`Could not start: ${err.message}`);
    });
  return busy;
}
korvanix.restart = restartWith;

restartButton.addEventListener('click', () => restartWith(menuBox.value));
resetButton.addEventListener('click', () => {
  menuBox.value = demoMenu;
  restartWith(demoMenu);
});

(async () => {
  try {
    driveFiles = await loadDrive();
    const menu = driveFiles.find((f) => f.path === MENU_PATH);
    if (!menu) throw new Error(`the drive has no ${MENU_PATH}`);
    demoMenu = fromDosText(menu.contents);
    menuBox.value = demoMenu;
    await restartWith(demoMenu);
  } catch (err) {
    korvanix.errors.push(String(err));
    setStatus(`Could not load the demo drive: ${err.message}`);
  }
})();
