'use strict';
// The DOS pane: KORVANIX.COM on the demo drive in js-dos, started with the
// studio's menu set. js-dos listens for keys on the whole window and takes
// every one it sees, so the page keeps key events from reaching the window
// unless the DOS pane has the focus; Tab and Shift+Tab always move the
// focus on (the key row below the pane sends Tab to DOS).

/* global Dos */
/* exported DosPane */

// The same quiet SVGA machine as the emulator tests. The menu starts from
// C:\WORK through KORVANIX.BAT there (see startBatch), which a launch's
// restart line runs too, because KORVANIX names C:\WORK as the directory
// a launch returns to.
const DOS_CONF = (startName) => `[sdl]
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
set KORVANIX=C:\\WORK
cd \\work
korvanix ${startName}
`;

// Runs the program and notes in ENDED.TXT when it ended without a launch:
// a launch leaves batch1.bat (in \KVXDATA, TEMP being unset), a quit does
// not. The batch file of the last launch is gone before the program starts,
// as this batch file was started from its last line.
const START_BATCH = [
  '@echo off',
  'if exist C:\\KVXDATA\\BATCH1.BAT del C:\\KVXDATA\\BATCH1.BAT',
  'C:\\MENU\\KORVANIX.COM %1 %2 %3 %4 %5',
  'if not exist C:\\KVXDATA\\BATCH1.BAT echo ended>>C:\\WORK\\ENDED.TXT',
  '',
].join('\r\n');

const ENDED_FILE = 'WORK/ENDED.TXT';
const RUN_FLAG = 'korvanix.studio.run';

// js-dos's key codes for simulateKeyPress.
const DOS_KEYS = { enter: 257, esc: 256, tab: 258, right: 262, left: 263, down: 264, up: 265, space: 32, period: 46 };

class DosPane {
  constructor(holder, { status, again, againButton, keyRow, onCi }) {
    this.holder = holder;
    this.status = status;
    this.again = again;
    this.onCi = onCi;
    this.ci = null;
    this.started = false;
    this.endedSeen = 0;
    this.startName = 'MENU.DAT';

    // Bubbling listeners on the document run before js-dos's on the window.
    for (const type of ['keydown', 'keyup', 'keypress']) {
      document.addEventListener(type, (e) => {
        if (!this.hasFocus() || e.key === 'Tab') e.stopPropagation();
      });
    }
    holder.addEventListener('focusin', () => this.showFocus());
    holder.addEventListener('focusout', (e) => {
      // A key held as the focus leaves (Shift of a Shift+Tab) would stay
      // down in DOS: js-dos lets all keys go when the window loses the focus.
      if (!holder.contains(e.relatedTarget)) window.dispatchEvent(new Event('blur'));
      this.showFocus();
    });
    holder.addEventListener('pointerdown', () => holder.focus());
    this.keyButtons = [...keyRow.querySelectorAll('button[data-key]')];
    for (const button of this.keyButtons) {
      // Of use only while DOS runs.
      button.disabled = true;
      button.addEventListener('click', () => this.press(DOS_KEYS[button.dataset.key]));
    }
    againButton.addEventListener('click', () => this.startAgain());
  }

  hasFocus() {
    return this.holder.contains(document.activeElement);
  }

  setStatus(text) {
    this.status.textContent = text;
  }

  showFocus() {
    if (!this.ci) return;
    this.holder.classList.toggle('has-keys', this.hasFocus());
    this.setStatus(this.hasFocus()
      ? 'Running: DOS has the keys. Tab leaves the DOS screen.'
      : 'Running. Click the DOS screen or Tab to it to give it the keys.');
  }

  press(code) {
    if (this.ci && code) this.ci.simulateKeyPress(code);
  }

  // True when the page must reload to run DOS again (a second js-dos on one
  // page never reached ci-ready in this Chromium).
  needsReload() {
    return this.started;
  }

  static pendingRun() {
    const run = sessionStorage.getItem(RUN_FLAG) !== null;
    sessionStorage.removeItem(RUN_FLAG);
    return run;
  }

  static reloadToRun() {
    sessionStorage.setItem(RUN_FLAG, '1');
    location.reload();
  }

  async loadJsDos() {
    if (typeof Dos === 'function') return;
    const css = document.createElement('link');
    css.rel = 'stylesheet';
    css.href = 'js-dos.css';
    // Before the page's own style sheet, which restores what js-dos's resets.
    document.head.insertBefore(css, document.querySelector('link[href="page.css"]'));
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'js-dos.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('js-dos.js could not be loaded'));
      document.head.append(script);
    });
  }

  // menuFiles: [{name, bytes}] for C:\MENU in place of the demo's menus.
  async start(menuFiles, startName) {
    this.started = true;
    this.startName = startName;
    this.setStatus('Starting DOS\u2026');
    // On a narrow screen the DOS pane is far below the button.
    this.holder.scrollIntoView({ block: 'nearest' });
    await this.loadJsDos();
    const list = await (await fetch('drive.json')).json();
    const initFs = [];
    for (const path of list) {
      if (/^MENU\/[^/]*\.DAT$/i.test(path)) continue;
      const response = await fetch(`drive/${path}`);
      if (!response.ok) throw new Error(`drive/${path}: ${response.status}`);
      initFs.push({ path, contents: new Uint8Array(await response.arrayBuffer()) });
    }
    for (const f of menuFiles) initFs.push({ path: `MENU/${f.name}`, contents: new Uint8Array(f.bytes) });
    initFs.push({ path: 'WORK/KORVANIX.BAT', contents: new TextEncoder().encode(START_BATCH) });
    // There from the start: reading a missing file makes js-dos report an
    // error of its own.
    initFs.push({ path: ENDED_FILE, contents: new Uint8Array(0) });
    this.holder.replaceChildren();
    Dos(this.holder, {
      dosboxConf: DOS_CONF(startName),
      initFs,
      pathPrefix: 'emulators/',
      autoStart: true,
      kiosk: true,
      noCloud: true,
      onEvent: (event, ci) => {
        if (event !== 'ci-ready') return;
        this.ci = ci;
        this.onCi(ci);
        for (const button of this.keyButtons) button.disabled = false;
        this.holder.focus();
        this.showFocus();
        this.watchForEnd();
      },
    });
  }

  // Polls the drive for the note that the menu ended without a launch.
  watchForEnd() {
    const poll = async () => {
      if (!this.ci) return;
      let count = this.endedSeen;
      try {
        count = new TextDecoder().decode(await this.ci.fsReadFile(ENDED_FILE)).split('ended').length - 1;
      } catch (err) {
        this.setStatus(`The DOS drive cannot be read: ${err.message}`);
        return;
      }
      if (count > this.endedSeen) {
        this.endedSeen = count;
        this.again.hidden = false;
      }
      setTimeout(poll, 1000);
    };
    setTimeout(poll, 1000);
  }

  // Types the start command at the DOS prompt.
  startAgain() {
    this.again.hidden = true;
    const name = /^[A-Za-z0-9]{1,8}\.[A-Za-z0-9]{1,3}$/.test(this.startName) ? this.startName : '';
    const codes = [];
    for (const ch of `korvanix ${name}`.trim().toUpperCase()) {
      if (ch === ' ') codes.push(DOS_KEYS.space);
      else if (ch === '.') codes.push(DOS_KEYS.period);
      else codes.push(ch.charCodeAt(0));
    }
    codes.push(DOS_KEYS.enter);
    let i = 0;
    // Keys sent in one burst can be lost at the DOS prompt.
    const next = () => {
      if (i >= codes.length) {
        this.holder.focus();
        return;
      }
      this.press(codes[i++]);
      setTimeout(next, 120);
    };
    next();
  }
}

if (typeof module !== 'undefined') module.exports = { DosPane };
