'use strict';
// The studio page's speed in headless Chromium, from the page's own
// performance marks: navigation to the first preview (kvx-first-preview),
// and for keys typed into a 75-item menu, key down to findings and preview
// updated (kvx-key-to-update) and the update alone (kvx-update).
//   node bench/web.js [--keys N] [--runs N]
// KVX_BUILD_DIR: the build folder with web/ (default ../build).

const path = require('node:path');

const root = path.resolve(__dirname, '..');
const { serveAndLaunch } = require(path.join(root, 'web', 'screenshot.js'));

const build = path.resolve(process.env.KVX_BUILD_DIR || path.join(root, 'build'));
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const KEYS = arg('--keys', 60);
const RUNS = arg('--runs', 5);

const bigMenu = ['A menu of 75 items', ...Array.from({ length: 75 }, (_, i) => [`Program ${i + 1}`, `cd \\games^prog${i + 1}.exe`]).flat()].join('\n');

function stats(values) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return `n ${String(v.length).padStart(3)}  median ${at(0.5).toFixed(1).padStart(6)} ms  p90 ${at(0.9).toFixed(1).padStart(6)} ms  max ${v[v.length - 1].toFixed(1).padStart(6)} ms`;
}

(async () => {
  const { site, browser } = await serveAndLaunch(build);
  try {
    const first = [];
    const key = [];
    const update = [];
    for (let run = 0; run < RUNS; run++) {
      // A fresh profile each run: nothing cached, nothing stored.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1400, height: 1000 });
      await page.goto(site.url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.korvanix.studio, { timeout: 30000 });
      first.push(await page.evaluate(() => performance.getEntriesByName('kvx-first-preview', 'measure')[0].duration));
      await page.evaluate((text) => window.korvanix.studio.open({ 'MENU.DAT': text }), bigMenu);
      await page.click('[data-kvx=editor]');
      await page.keyboard.down('Control');
      await page.keyboard.press('End');
      await page.keyboard.up('Control');
      await page.evaluate(() => performance.clearMeasures());
      for (let i = 0; i < KEYS; i++) await page.keyboard.press(i % 2 ? 'Backspace' : 'KeyX');
      const measures = await page.evaluate(() => performance.getEntriesByType('measure').map((m) => [m.name, m.duration]));
      for (const [name, ms] of measures) (name === 'kvx-key-to-update' ? key : name === 'kvx-update' ? update : []).push(ms);
      await context.close();
    }
    console.log(`studio page, ${RUNS} runs, ${KEYS} keys a run into a 75-item menu (Chromium ${await browser.version()})`);
    console.log(`navigation to first preview  ${stats(first)}   target 300 ms`);
    console.log(`key down to findings+preview ${stats(key)}   target 16 ms`);
    console.log(`update alone                 ${stats(update)}`);
  } finally {
    await browser.close();
    site.server.close();
  }
})().catch((err) => {
  console.error(err);
  process.exit(1);
});
