'use strict';
// The studio: menu files in editor panes, the checker's findings and the
// menu screen from the WebAssembly core on every change, the set kept in
// the browser's storage, and DOS one click away. Every menu rule, the code
// page and the drawing come from the core and the build; this file only
// arranges them on the page.

/* global loadStudioCore, makeZip, MenuPane, DosPane, toDosText, fromDosText */

// In a function of its own: js-dos, loaded later, declares short global
// names of its own.
(() => {

const STORE_KEY = 'korvanix.studio.set';
// The largest file the studio opens: a full menu of 75 items with long
// command fields is under 20 KB, and the program's command pool is 64 KB.
const MAX_FILE_BYTES = 256 * 1024;
// Above this size a file is checked and drawn once typing pauses, not on
// every key, so that the page stays quick.
const LIVE_LIMIT = 32 * 1024;
// The core's codes (programs/korvanix-studio/studio.hpp).
const NO_SUCH_ITEM = -3;

const byId = (id) => document.getElementById(id);
const korvanix = { ci: null, studio: null, errors: [] };
window.korvanix = korvanix;

const ui = {
  tabs: byId('tabs'),
  panes: byId('panes'),
  findings: byId('findings'),
  editorNotes: byId('editor-notes'),
  switches: byId('switches'),
  preview: byId('preview'),
  previewNotes: byId('preview-notes'),
};
const context = ui.preview.getContext('2d');

const state = {
  core: null,
  files: [], // {id, name, pane, tab, bytes}
  active: null,
  item: 1, // the preview's highlight
  findings: [],
  frame: null,
  nextId: 1,
  saveTimer: 0,
  slowTimer: 0,
};

const upper = (name) => name.toUpperCase();
const findFile = (name) => state.files.find((f) => upper(f.name) === upper(name));

function note(element, text, kind = '') {
  element.textContent = text;
  element.className = kind;
}

// The file the program starts with: MENU.DAT, else the first one.
function startFile() {
  return findFile('MENU.DAT') || state.files[0] || null;
}

// ---- the set --------------------------------------------------------------

function tooLarge(name, size) {
  return size <= MAX_FILE_BYTES ? '' : `${name} is ${size.toLocaleString('en')} bytes; the studio opens menu files ` +
    `of up to ${MAX_FILE_BYTES / 1024} KB (a full menu of 75 items is a few KB).`;
}

// Why bytes cannot be a menu file of the set, or '' when they can.
function refusal(name, bytes) {
  if (tooLarge(name, bytes.length)) return tooLarge(name, bytes.length);
  const nul = bytes.indexOf(0);
  if (nul >= 0) return `${name} is not a text file (a zero byte at offset ${nul}): it is not opened.`;
  return '';
}

// Adds a file to the set, or replaces the one of that name. -> the file,
// or null with the reason in the editor's notes.
function addFile(name, bytes) {
  name = upper(name.trim());
  const why = refusal(name, bytes);
  if (why) {
    note(ui.editorNotes, why, 'error');
    return null;
  }
  if (state.core.addFile(name, bytes) !== 0) {
    note(ui.editorNotes, state.core.text(), 'error');
    return null;
  }
  let file = findFile(name);
  if (file) {
    file.pane.replaceText(fromDosText(bytes));
    // The bytes as they came, not as the editor would write its text.
    file.bytes = bytes;
    state.core.addFile(name, bytes);
    return file;
  }
  const id = state.nextId++;
  file = { id, name, bytes };
  file.pane = new MenuPane(id, name, fromDosText(bytes), () => edited(file));
  file.pane.element.hidden = true;
  ui.panes.append(file.pane.element);
  file.tab = document.createElement('div');
  file.tab.className = 'tab';
  const select = document.createElement('button');
  select.type = 'button';
  select.id = `tab-${id}`;
  select.setAttribute('role', 'tab');
  select.setAttribute('aria-controls', `pane-${id}`);
  select.textContent = name;
  select.addEventListener('click', () => activate(file));
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'close';
  close.setAttribute('aria-label', `Close ${name}`);
  close.textContent = '\u00d7';
  close.addEventListener('click', () => closeFile(file));
  file.tab.append(select, close);
  ui.tabs.append(file.tab);
  state.files.push(file);
  return file;
}

function closeFile(file) {
  state.files = state.files.filter((f) => f !== file);
  file.pane.element.remove();
  file.tab.remove();
  state.core.clearFiles();
  for (const f of state.files) state.core.addFile(f.name, f.bytes);
  note(ui.editorNotes, `${file.name} closed.`);
  activate(state.active === file ? startFile() : state.active);
  save();
}

function activate(file, item = 1) {
  state.active = file;
  state.item = item;
  for (const f of state.files) {
    const on = f === file;
    f.pane.element.hidden = !on;
    const select = f.tab.firstChild;
    select.setAttribute('aria-selected', String(on));
    select.tabIndex = on ? 0 : -1;
    f.tab.classList.toggle('active', on);
    if (on) f.pane.textarea.setAttribute('data-kvx', 'editor');
    else f.pane.textarea.removeAttribute('data-kvx');
  }
  refresh();
}

// The tabs as one stop of the Tab key: arrows, Home and End move along them.
ui.tabs.addEventListener('keydown', (e) => {
  const at = state.files.findIndex((f) => f.tab.firstChild === e.target);
  if (at < 0) return;
  const n = state.files.length;
  const to = { ArrowRight: at + 1, ArrowLeft: at - 1 + n, Home: 0, End: n - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  const file = state.files[to % n];
  activate(file);
  file.tab.firstChild.focus();
});

// Replaces the set. files: {name: text or Uint8Array}.
function openSet(files) {
  for (const f of state.files) {
    f.pane.element.remove();
    f.tab.remove();
  }
  state.files = [];
  state.core.clearFiles();
  note(ui.editorNotes, '');
  const refused = [];
  for (const [name, value] of Object.entries(files)) {
    const bytes = typeof value === 'string' ? toDosText(value).bytes : new Uint8Array(value);
    if (!addFile(name, bytes)) refused.push(ui.editorNotes.textContent);
  }
  if (!state.files.length) addFile('MENU.DAT', toDosText('My menu\nFirst item\necho hello\n').bytes);
  activate(startFile());
  if (refused.length) note(ui.editorNotes, refused.join(' '), 'error');
  save();
}

// ---- changes --------------------------------------------------------------

function edited(file) {
  const { bytes, replaced } = toDosText(file.pane.text);
  file.bytes = bytes;
  note(ui.editorNotes, replaced
    ? `${replaced} character(s) that code page 437 lacks are saved as "?".`
    : '');
  if (bytes.length > LIVE_LIMIT) {
    clearTimeout(state.slowTimer);
    state.slowTimer = setTimeout(() => update(file), 250);
    file.pane.renderGutter();
  } else {
    update(file);
  }
}

// After a change of file: the core's copy, the findings, the preview.
function update(file) {
  performance.mark('kvx-update-start');
  const why = refusal(file.name, file.bytes);
  if (why) {
    note(ui.editorNotes, `${why} Shorten it to see the menu.`, 'error');
  } else if (state.core.addFile(file.name, file.bytes) !== 0) {
    note(ui.editorNotes, state.core.text(), 'error');
  }
  refresh();
  performance.mark('kvx-update-end');
  performance.measure('kvx-update', 'kvx-update-start', 'kvx-update-end');
  if (file.pane.keyAt) {
    performance.measure('kvx-key-to-update', { start: file.pane.keyAt, end: 'kvx-update-end' });
    file.pane.keyAt = 0;
  }
  save();
}

// Findings and preview of the set as it is in the core. A failure of the
// core is shown, not thrown: the editors keep working and keep the text.
function refresh() {
  try {
    state.findings = checkSet();
    showFindings();
    drawPreview();
  } catch (err) {
    korvanix.errors.push(String(err));
    note(ui.previewNotes, `The studio's core failed on this set (${err.message}); your text is kept. ` +
      'Download it, and reload the page to start the core again.', 'error');
  }
}

// The checker on every file of the set: from the start file first (its
// switch items lead to further menus), then each file no check reached.
function checkSet() {
  const done = new Set();
  const all = [];
  const start = startFile();
  const order = start ? [start, ...state.files.filter((f) => f !== start)] : [];
  for (const file of order) {
    if (done.has(upper(file.name))) continue;
    const { report } = state.core.check(file.name);
    for (const f of report.findings) {
      if (!done.has(upper(f.file))) all.push({ file: f.file, line: f.line, severity: f.severity, message: f.message });
    }
    for (const m of report.menus) done.add(upper(m.file));
    done.add(upper(file.name));
  }
  return all;
}

function showFindings() {
  const items = [];
  for (const file of state.files) {
    const own = state.findings.filter((f) => upper(f.file) === upper(file.name));
    file.pane.showFindings(own);
    file.tab.classList.toggle('has-errors', own.some((f) => f.severity === 'error'));
  }
  for (const f of state.findings) {
    const li = document.createElement('li');
    li.className = f.severity;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = `${f.file}:${f.line}: ${f.severity}: ${f.message}`;
    button.addEventListener('click', () => {
      const file = findFile(f.file);
      if (!file) return;
      if (state.active !== file) activate(file);
      file.pane.goToLine(f.line);
    });
    li.append(button);
    items.push(li);
  }
  if (!items.length) {
    const li = document.createElement('li');
    li.className = 'clean';
    li.textContent = state.files.length ? 'No findings: the checker passes every file of the set.' : 'No files.';
    items.push(li);
  }
  ui.findings.replaceChildren(...items);
}

// ---- the preview ----------------------------------------------------------

function drawPreview() {
  const file = state.active;
  state.frame = null;
  if (!file) return;
  let result = state.core.draw(file.name, state.item);
  if (result.code === NO_SUCH_ITEM) {
    state.item = 1;
    result = state.core.draw(file.name, 1);
  }
  if (result.code !== 0) {
    context.fillStyle = '#333';
    context.fillRect(0, 0, 640, 480);
    note(ui.previewNotes, result.code > 0
      ? `The program stops on this menu with error ${result.code}: ${result.message}`
      : result.message, 'error');
    showSwitches([]);
    return;
  }
  blit();
  note(ui.previewNotes, `${file.name}, as the program draws it. Arrow keys or a click move the highlight; ` +
    'Enter or a second click chooses the item.');
  const targets = [];
  for (let item = 1; ; item++) {
    const choice = state.core.choose(item);
    if (choice.kind === 'none') break;
    if (choice.kind === 'switch' && !targets.includes(upper(choice.target))) targets.push(upper(choice.target));
  }
  showSwitches(targets);
}

// Copies the core's screen to the canvas.
function blit() {
  const view = state.core.frameView();
  if (!view) return;
  state.frame = new Uint8ClampedArray(view);
  context.putImageData(new ImageData(state.frame, 640, 480), 0, 0);
}

// Buttons that open, or create, the menus the active file switches to.
function showSwitches(targets) {
  const key = targets.map((t) => `${t}${findFile(t) ? '' : '*'}`).join(',');
  if (ui.switches.dataset.key === key) return;
  ui.switches.dataset.key = key;
  const buttons = targets.map((t) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = findFile(t) ? `Open ${t}` : `Create ${t}`;
    button.addEventListener('click', () => openSwitch(t));
    return button;
  });
  ui.switches.replaceChildren(...buttons);
}

// Opens the menu file a switch item names, made first when the set lacks it.
function openSwitch(name) {
  let file = findFile(name);
  if (!file) {
    file = addFile(name, toDosText(`${name.replace(/\..*$/, '')} menu\nBack\nkorvanix ${state.active ? state.active.name.toLowerCase() : 'menu.dat'}\n`).bytes);
    if (!file) return;
    note(ui.editorNotes, `${file.name} created.`);
    save();
  }
  activate(file);
}

// Enter in the preview, or a click on the selected item.
function chooseItem() {
  const choice = state.core.choose(0);
  if (choice.kind === 'switch') {
    const target = upper(choice.target);
    if (findFile(target)) {
      openSwitch(target);
      ui.preview.focus();
    } else {
      note(ui.previewNotes, `This item switches to ${target}, which the set lacks: ` +
        `"Create ${target}" below the editor makes it.`, 'error');
    }
  } else if (choice.kind === 'launch') {
    note(ui.previewNotes, `In DOS this item runs: ${choice.target.split('^').join(', then ')}. Run in DOS to try it.`);
  } else if (choice.kind === 'heading') {
    note(ui.previewNotes, 'This item has no command of its own: Enter does nothing here.');
  }
}

const ARROWS = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };
ui.preview.addEventListener('keydown', (e) => {
  if (!state.frame) return;
  if (ARROWS[e.key]) {
    e.preventDefault();
    state.item = state.core.arrow(ARROWS[e.key]);
    blit();
  } else if (e.key === 'Enter') {
    e.preventDefault();
    chooseItem();
  }
});
ui.preview.addEventListener('click', (e) => {
  if (!state.frame) return;
  const box = ui.preview.getBoundingClientRect();
  const x = Math.floor(((e.clientX - box.left) * 640) / box.width);
  const y = Math.floor(((e.clientY - box.top) * 480) / box.height);
  const { item, chosen } = state.core.click(x, y);
  if (item > 0) state.item = item;
  blit();
  if (chosen) chooseItem();
});

// ---- storage --------------------------------------------------------------

function latin1(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return s;
}

function save() {
  clearTimeout(state.saveTimer);
  state.saveTimer = setTimeout(saveNow, 300);
}

// -> true when the set is stored
function saveNow() {
  clearTimeout(state.saveTimer);
  const set = {
    version: 1,
    active: state.active ? state.active.name : '',
    files: state.files.map((f) => ({ name: f.name, bytes: latin1(f.bytes) })),
  };
  try {
    localStorage.setItem(STORE_KEY, JSON.stringify(set));
    ui.editorNotes.classList.remove('storage');
    return true;
  } catch (err) {
    note(ui.editorNotes, 'The browser\'s storage is full, so this set is not kept for your next visit. ' +
      'Your open files are untouched: download the ZIP to keep them.', 'error storage');
    return false;
  }
}

// -> {files, active} or null when nothing (readable) is stored
function restore() {
  let text = null;
  try {
    text = localStorage.getItem(STORE_KEY);
  } catch (err) {
    return null;
  }
  if (text === null) return null;
  try {
    const set = JSON.parse(text);
    const files = {};
    for (const f of set.files) files[f.name] = Uint8Array.from(f.bytes, (ch) => ch.charCodeAt(0));
    if (!Object.keys(files).length) return null;
    return { files, active: set.active };
  } catch (err) {
    // Kept aside, not overwritten: it may be someone's work.
    try {
      localStorage.setItem(`${STORE_KEY}.unreadable`, text);
    } catch (ignored) {
      // Nothing more can be done for it.
    }
    return null;
  }
}

// ---- files to and from the computer ---------------------------------------

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

const READ_ME = `Korvanix menu files
===================
Unpack these files into the menu directory: the directory that holds
KORVANIX.COM (for example C:\\MENU), or the directory named by the
environment variable MenuDir when it is set. Korvanix reads MENU.DAT
first; KORVANIX OTHER.DAT starts it with another of these files.
KVXCHECK MENU.DAT checks a menu on DOS before you start it.
`;

function zipOfSet() {
  const entries = state.files.map((f) => ({ name: f.name, bytes: f.bytes }));
  if (!findFile('READ.ME')) entries.push({ name: 'READ.ME', bytes: toDosText(READ_ME).bytes });
  return makeZip(entries);
}

async function openFromComputer(fileList) {
  let opened = 0;
  const notes = [];
  let last = null;
  for (const f of fileList) {
    // Not read at all when too large.
    if (tooLarge(f.name, f.size)) {
      notes.push(tooLarge(f.name, f.size));
      continue;
    }
    const file = addFile(f.name, new Uint8Array(await f.arrayBuffer()));
    if (file) {
      opened++;
      last = file;
    } else {
      notes.push(ui.editorNotes.textContent);
    }
  }
  if (last) activate(last);
  save();
  note(ui.editorNotes, [opened ? `${opened} file(s) opened.` : '', ...notes].filter(Boolean).join(' '),
    notes.length ? 'error' : '');
}

// A dropped folder, as the scanner's core takes it: each entry's path
// (the folder's own name first), whether it is a folder, its size, and the
// bytes of each FILE_ID.DIZ.
async function collectFolder(entry, out = []) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    const item = { path: entry.fullPath.replace(/^\//, ''), folder: false, size: file.size };
    if (upper(entry.name) === 'FILE_ID.DIZ') item.diz = new Uint8Array(await file.arrayBuffer());
    out.push(item);
  } else if (entry.isDirectory) {
    out.push({ path: entry.fullPath.replace(/^\//, ''), folder: true, size: 0 });
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (!batch.length) break;
      for (const child of batch) await collectFolder(child, out);
    }
  }
  return out;
}

// The same from a folder chooser, which lists the files alone.
async function collectChosen(fileList) {
  const out = [];
  for (const file of fileList) {
    const item = { path: file.webkitRelativePath || file.name, folder: false, size: file.size };
    if (upper(file.name) === 'FILE_ID.DIZ') item.diz = new Uint8Array(await file.arrayBuffer());
    out.push(item);
  }
  return out;
}

const drop = byId('drop');
const dropNotes = byId('drop-notes');
const scanPlace = byId('scan-place');
const scanReport = byId('scan-report');
// The folder scanned last, scanned again when its place is changed.
let dropped = null;

// The hand-over to the scanner's core: menus for the folder, or why not.
// -> {files: {name: Uint8Array}, place, lines} or {error, lines}
function scanFolder(entries) {
  const result = state.core.scan(entries, scanPlace.value);
  if (result.code) return { error: result.message, lines: [] };
  if (result.status === 2) {
    return { error: 'The scanner wrote no menus for this folder (its report says why); the set is unchanged.', lines: result.lines };
  }
  return result;
}

function makeMenus(entries) {
  dropped = entries;
  let result;
  try {
    result = scanFolder(entries);
  } catch (err) {
    korvanix.errors.push(String(err));
    result = { error: `The studio's core failed on this folder (${err.message}); the set is unchanged.`, lines: [] };
  }
  scanReport.textContent = result.lines.join('\n');
  scanReport.hidden = !result.lines.length;
  if (result.error) {
    note(dropNotes, result.error, 'error');
    return;
  }
  openSet(result.files);
  const names = Object.keys(result.files);
  note(dropNotes, `Menus for ${result.place}: ${names.join(', ')} opened` +
    (result.status === 1 ? '; the scanner left some folders out (its report says which).' : '.'));
}

drop.addEventListener('dragover', (e) => {
  e.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', async (e) => {
  e.preventDefault();
  drop.classList.remove('over');
  const entries = [...e.dataTransfer.items].map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
  if (!entries.some((x) => x.isDirectory)) {
    await openFromComputer(e.dataTransfer.files);
    return;
  }
  note(dropNotes, 'Reading the folder\u2026');
  try {
    const collected = [];
    for (const entry of entries) await collectFolder(entry, collected);
    makeMenus(collected);
  } catch (err) {
    note(dropNotes, `The folder could not be read: ${err.message}`, 'error');
  }
});
byId('open-folder').addEventListener('change', async (e) => {
  try {
    if (e.target.files.length) makeMenus(await collectChosen(e.target.files));
    else note(dropNotes, 'The chosen folder holds no files.', 'error');
  } catch (err) {
    note(dropNotes, `The folder could not be read: ${err.message}`, 'error');
  }
  e.target.value = '';
});
scanPlace.addEventListener('change', () => {
  if (dropped) makeMenus(dropped);
});

// ---- the toolbar ----------------------------------------------------------

byId('open-files').addEventListener('change', async (e) => {
  await openFromComputer(e.target.files);
  e.target.value = '';
});

byId('new-file').addEventListener('click', () => {
  let n = 1;
  while (findFile(`MENU${n}.DAT`)) n++;
  const file = addFile(`MENU${n}.DAT`, toDosText(`Menu ${n}\nFirst item\necho hello\n`).bytes);
  if (!file) return;
  activate(file);
  save();
  file.pane.goToLine(1);
});

byId('fix').addEventListener('click', () => {
  const file = state.active;
  if (!file) return;
  const result = state.core.fix(file.name);
  if (result.code !== 0) {
    note(ui.editorNotes, result.message, 'error');
    return;
  }
  const before = state.findings.filter((f) => upper(f.file) === upper(file.name)).length;
  const oldLines = latin1(file.bytes).split('\n');
  const newLines = latin1(result.bytes).split('\n');
  const changed = [];
  const kinds = new Set();
  for (let i = 0; i < Math.max(oldLines.length, newLines.length); i++) {
    const was = oldLines[i] || '';
    const now = newLines[i] || '';
    if (was === now) continue;
    changed.push(i + 1);
    // What the fix did to the line, told from the bytes alone.
    const quotes = (t) => t.split('"').length;
    if (now.endsWith('\r') && !was.endsWith('\r')) kinds.add('line ends made CR LF');
    if (quotes(now) > quotes(was)) kinds.add('command fields put in quotes');
    if (now.replace(/\r$/, '').length < was.replace(/\r$/, '').length) kinds.add('UTF-8 letters made code page 437');
  }
  if (!changed.length) {
    note(ui.editorNotes, `Fix: nothing in ${file.name} is the fix's to change.`);
    return;
  }
  file.pane.replaceText(fromDosText(result.bytes));
  file.bytes = result.bytes; // the fix's bytes, whatever the editor made of them
  update(file);
  const after = state.findings.filter((f) => upper(f.file) === upper(file.name)).length;
  const lacking = result.report.findings.length;
  const shown = changed.length > 8 ? `${changed.slice(0, 8).join(', ')} and ${changed.length - 8} more` : changed.join(', ');
  note(ui.editorNotes, `Fix changed line${changed.length > 1 ? 's' : ''} ${shown} of ${file.name} ` +
    `(${[...kinds].join(', ') || 'bytes changed'}); findings: ${before} before, ${after} now.` +
    (lacking ? ` ${lacking} character(s) have no place in code page 437 and are left as they were.` : '') +
    ' Undo (Ctrl+Z) in the editor takes it back.');
});

byId('download-file').addEventListener('click', () => {
  if (state.active) download(state.active.name, state.active.bytes, 'application/octet-stream');
});
byId('download-zip').addEventListener('click', () => download('MENUS.ZIP', zipOfSet(), 'application/zip'));

let dos = null;
byId('run-dos').addEventListener('click', async () => {
  if (!state.files.length) return;
  if (dos.needsReload()) {
    if (!saveNow()) {
      note(ui.editorNotes, 'DOS restarts by reloading the page, and the set cannot be stored for that: ' +
        'download the ZIP first, or close files to make room.', 'error');
      return;
    }
    DosPane.reloadToRun();
    return;
  }
  runDos();
});

function runDos() {
  const start = startFile();
  dos.start(state.files.map((f) => ({ name: f.name, bytes: f.bytes })), start.name).catch((err) => {
    korvanix.errors.push(String(err));
    dos.setStatus(`DOS could not start: ${err.message}`);
  });
}

// ---- start ----------------------------------------------------------------

async function demoSet() {
  const list = await (await fetch('drive.json')).json();
  const paths = list.filter((p) => /^MENU\/[^/]*\.DAT$/i.test(p));
  const bytes = await Promise.all(paths.map(async (p) => new Uint8Array(await (await fetch(`drive/${p}`)).arrayBuffer())));
  return Object.fromEntries(paths.map((p, i) => [p.slice(5), bytes[i]]));
}

(async () => {
  performance.mark('kvx-start');
  dos = new DosPane(byId('dos'), {
    status: byId('dos-status'),
    again: byId('dos-again'),
    againButton: byId('start-again'),
    keyRow: byId('dos-keys'),
    onCi: (ci) => {
      korvanix.ci = ci;
    },
  });
  const stored = restore();
  // Fetched while the core loads; the demo's menus only for a first visit.
  const demo = stored ? null : demoSet();
  try {
    state.core = await loadStudioCore('korvanix.wasm', 'font.bin');
  } catch (err) {
    korvanix.errors.push(String(err));
    note(ui.previewNotes, `The studio's core could not be loaded: ${err.message}`, 'error');
    return;
  }
  try {
    openSet(stored ? stored.files : await demo);
  } catch (err) {
    korvanix.errors.push(String(err));
    note(ui.editorNotes, `The demo menus could not be loaded: ${err.message}`, 'error');
    openSet({});
  }
  if (stored && stored.active && findFile(stored.active)) activate(findFile(stored.active));
  performance.mark('kvx-first-preview');
  // From navigation on, as a visitor waits for it.
  performance.measure('kvx-first-preview', { start: 0, end: 'kvx-first-preview' });
  korvanix.studio = {
    files: () => Object.fromEntries(state.files.map((f) => [f.name, f.pane.text])),
    bytes: () => Object.fromEntries(state.files.map((f) => [f.name, Uint8Array.from(f.bytes)])),
    findings: () => state.findings.map((f) => ({ ...f })),
    frame: () => (state.frame ? new Uint8ClampedArray(state.frame) : null),
    open: (files) => openSet(files),
    zip: () => zipOfSet(),
  };
  if (DosPane.pendingRun()) runDos();
})();
})();
