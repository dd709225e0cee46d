'use strict';
// Writes doc/studio.png, the README's picture of the studio: the page from
// BUILD_DIR/web in Debian's headless Chromium, at a fixed window size,
// with pictureSet open and the highlight moved once. The page's text
// depends on the fonts installed, the menu screen does not: the web test
// (tests/e2e/web.test.js) finds korvanix-sim's screen of the same set in
// the picture, pixel for pixel.
//   node web/screenshot.js [BUILD_DIR]     (default: build)

const path = require('node:path');

const root = path.resolve(__dirname, '..');

// The demo's menus, with one item the checker has a word for.
const pictureSet = {
  'MENU.DAT': [
    'Korvanix demo drive', 'Directory of C:\\WORK', 'cd \\work^dir /w^pause', 'DOS version',
    'echo DOS version:^ver^pause', 'Demo program', 'cd \\demo^kvxdemo', 'More tools', 'korvanix tools.dat',
    'Read me', 'type \\readme.txt^pause', 'Memory', 'echo Free memory:^mem^pause', 'Games for the weekend',
    'cd \\games^menu', '',
  ].join('\n'),
  'TOOLS.DAT': 'Tools\nBack to the main menu\nkorvanix menu.dat\n',
};
// The keys pressed in the preview before the picture is taken.
const pictureKeys = ['ArrowRight'];

// BUILD_DIR/web served on 127.0.0.1 and Debian's headless Chromium, as
// the web test runs them: {site, browser}; also used by bench/web.js.
async function serveAndLaunch(build) {
  const { serveFolder } = require(path.join(root, 'tests', 'e2e', 'lib', 'static_server'));
  const puppeteer = require(path.join(root, 'tests', 'e2e', 'node_modules', 'puppeteer-core'));
  const site = await serveFolder(path.join(build, 'web'));
  const browser = await puppeteer.launch({
    executablePath: process.env.KVX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader'],
  });
  return { site, browser };
}

async function render(build, out) {
  const { site, browser } = await serveAndLaunch(build);
  try {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport({ width: 1400, height: 900, deviceScaleFactor: 1 });
    await page.goto(site.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.korvanix.studio, { timeout: 30000 });
    await page.evaluate((set) => window.korvanix.studio.open(set), pictureSet);
    await page.focus('[data-kvx=preview]');
    for (const key of pictureKeys) await page.keyboard.press(key);
    const box = await (await page.$('#studio')).boundingBox();
    await page.screenshot({ path: out, clip: { x: 0, y: 0, width: 1400, height: Math.ceil(box.y + box.height) } });
  } finally {
    await browser.close();
    site.server.close();
  }
}

if (require.main === module) {
  const build = path.resolve(process.argv[2] || path.join(root, 'build'));
  const out = path.join(root, 'doc', 'studio.png');
  render(build, out).then(() => console.log(`written ${out}`), (err) => {
    console.error(err);
    process.exit(1);
  });
}

module.exports = { pictureSet, pictureKeys, serveAndLaunch };
