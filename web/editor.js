'use strict';
// One editor pane per menu file: a plain textarea, so that typing,
// selection, undo, copy and paste are the browser's own, with a gutter of
// line numbers and, behind the text, a layer that marks each line the
// checker has findings for and shows their messages after the line's text.
// Both follow the textarea's scrolling. Lines have one fixed height (the
// style sheet's --line), which is what keeps the three aligned.

/* exported MenuPane */

const LINE_PX = 20;

class MenuPane {
  // onInput(pane) is called on every change of the text.
  constructor(id, name, text, onInput) {
    this.name = name;
    this.element = document.createElement('div');
    this.element.className = 'pane';
    this.element.id = `pane-${id}`;
    this.element.setAttribute('role', 'tabpanel');
    this.element.setAttribute('aria-labelledby', `tab-${id}`);

    this.gutter = document.createElement('div');
    this.gutter.className = 'gutter';
    this.gutter.setAttribute('aria-hidden', 'true');
    this.gutterInner = document.createElement('div');
    this.gutter.append(this.gutterInner);

    const code = document.createElement('div');
    code.className = 'code';
    this.marks = document.createElement('div');
    this.marks.className = 'marks';
    this.marks.setAttribute('aria-hidden', 'true');
    this.marksInner = document.createElement('div');
    this.marks.append(this.marksInner);

    this.textarea = document.createElement('textarea');
    this.textarea.wrap = 'off';
    this.textarea.spellcheck = false;
    this.textarea.autocapitalize = 'off';
    this.textarea.setAttribute('autocomplete', 'off');
    this.textarea.setAttribute('aria-label', `Menu file ${name}`);
    this.textarea.setAttribute('aria-describedby', 'editor-notes findings');
    this.textarea.value = text;
    code.append(this.marks, this.textarea);
    this.element.append(this.gutter, code);

    this.lineCount = 0;
    // When the key that changes the text went down, for the benchmark's
    // key-to-screen time.
    this.keyAt = 0;
    this.textarea.addEventListener('keydown', (e) => {
      this.keyAt = e.timeStamp;
    });
    this.textarea.addEventListener('input', () => onInput(this));
    this.textarea.addEventListener('scroll', () => this.followScroll());
    this.renderGutter();
  }

  get text() {
    return this.textarea.value;
  }

  rename(name) {
    this.name = name;
    this.textarea.setAttribute('aria-label', `Menu file ${name}`);
  }

  followScroll() {
    const { scrollTop, scrollLeft } = this.textarea;
    this.gutterInner.style.transform = `translateY(${-scrollTop}px)`;
    this.marksInner.style.transform = `translate(${-scrollLeft}px, ${-scrollTop}px)`;
  }

  renderGutter() {
    const count = this.text.split('\n').length;
    if (count === this.lineCount) return;
    this.lineCount = count;
    const numbers = new Array(count);
    for (let i = 0; i < count; i++) numbers[i] = i + 1;
    this.gutterInner.textContent = numbers.join('\n');
  }

  // findings: [{line, severity, message}] of this file; lines past the
  // text are marked on its last line.
  showFindings(findings) {
    this.renderGutter();
    const lines = this.text.split('\n');
    const byLine = new Map();
    for (const f of findings) {
      const line = Math.min(Math.max(f.line, 1), lines.length);
      if (!byLine.has(line)) byLine.set(line, []);
      byLine.get(line).push(f);
    }
    const fragment = document.createDocumentFragment();
    for (const [line, list] of byLine) {
      const mark = document.createElement('div');
      const worst = list.some((f) => f.severity === 'error') ? 'error' : list[0].severity;
      mark.className = `mark ${worst}`;
      mark.style.top = `${(line - 1) * LINE_PX}px`;
      const ghost = document.createElement('span');
      ghost.className = 'ghost';
      ghost.textContent = lines[line - 1];
      const message = document.createElement('span');
      message.className = 'message';
      message.textContent = list.map((f) => `${f.severity === 'error' ? '\u2716' : '\u26a0'} ${f.message}`).join('   ');
      mark.append(ghost, message);
      fragment.append(mark);
    }
    this.marksInner.replaceChildren(fragment);
    this.followScroll();
  }

  // Puts the caret on the line (1 = first), selects the line and scrolls
  // it into view.
  goToLine(line) {
    const lines = this.text.split('\n');
    const n = Math.min(Math.max(line, 1), lines.length);
    let start = 0;
    for (let i = 0; i < n - 1; i++) start += lines[i].length + 1;
    this.textarea.focus();
    this.textarea.setSelectionRange(start, start + lines[n - 1].length);
    const top = (n - 1) * LINE_PX;
    const { scrollTop, clientHeight } = this.textarea;
    if (top < scrollTop || top + LINE_PX > scrollTop + clientHeight) {
      this.textarea.scrollTop = Math.max(0, top - clientHeight / 2);
    }
    this.followScroll();
  }

  // Replaces the whole text, as one step the browser's undo can take back
  // when the pane is on show (the browser edits only the focused field).
  replaceText(text) {
    this.textarea.focus();
    if (document.activeElement === this.textarea) {
      this.textarea.select();
      if (document.execCommand('insertText', false, text)) return;
    }
    this.textarea.value = text;
    this.renderGutter();
  }
}

if (typeof module !== 'undefined') module.exports = { MenuPane };
