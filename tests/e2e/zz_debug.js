process.env.KVX_BUILD_DIR = '/work/wt-faults/build';
const w = require('/work/wt-faults/tests/e2e/lib/fault_walk');
const dos = require('/work/wt-faults/tests/e2e/lib/dos');
// load WALK from the test file without running tests
const src = require('fs').readFileSync('/work/wt-faults/tests/e2e/faults_menu.test.js', 'utf8');
const m = {}; new Function('require', 'module', src.replace(/\.\/lib\//g, '/work/wt-faults/tests/e2e/lib/').replace(/for \(const emulator[\s\S]*$/, 'module.WALK = WALK;'))(require, m);
const WALK = m.WALK;
const upto = +process.argv[2];
(async () => {
  const [clean] = await w.runBatch('dosbox', WALK, w.runLines(WALK, 1, ''), 1, 60000);
  console.log('clean', clean.log.calls.map((c) => c.ah.toString(16)).join(' '), JSON.stringify(clean.log.ends));
  const calls = clean.log.calls.map((c, i) => ({ index: i + 1, ah: c.ah, fault: w.faultFor(c.ah) })).slice(0, upto);
  const batch = calls.flatMap((c) => w.runLines(WALK, c.index, `/N:${c.index} ${c.fault}`));
  try {
    const results = await w.runBatch('dosbox', WALK, batch, calls.length, 30000);
    results.forEach((r, i) => console.log(i + 1, calls[i].ah.toString(16), calls[i].fault, r.log.calls.length, JSON.stringify(r.log.text), JSON.stringify(r.log.ends)));
  } catch (e) { console.log(e.message.slice(-600)); }
  process.exit(0);
})();
