// The page with 1,000,000 records, in headless Chromium: how long opening
// each form and saving each takes, whether the page stays responsive
// meanwhile (the longest gap between two animation frames), and the
// library's reading in the browser beside the native library's.  Prints
// figures; it is no test.
//   node bench/page_benchmark.mjs PAGE PROGRAM TEXT_FORM_SPEED PLAYWRIGHT_CORE_DIR CHROMIUM
// (PROGRAM: the chtconv of a release build, for the export of the file;
// TEXT_FORM_SPEED: bench/text_form_speed.cc of the same build.)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { resolve } from 'node:path';

const [pagePath, program, textFormSpeed, playwright, chromiumPath] = process.argv.slice(2).map((path) => resolve(path));
const count = 1000000;
const folder = mkdtempSync(join(tmpdir(), 'chtconv-bench-'));

// A VER1 cheat file of `count` records.
const bytes = new Uint8Array(16 + count * 48);
const view = new DataView(bytes.buffer);
view.setInt32(0, 1, true);
view.setInt32(4, count, true);
for (let i = 0; i < count; ++i) {
  const at = 16 + i * 48;
  const name = `Cheat ${i}`;
  for (let j = 0; j < name.length; ++j) bytes[at + j] = name.charCodeAt(j);
  view.setInt32(at + 36, 0x1000 + i * 4, true);
  view.setInt32(at + 40, i % 200, true);  // fits every width: no findings
  bytes[at + 45] = i % 2;
  bytes[at + 46] = i % 3;
}
writeFileSync(join(folder, 'big.cht'), bytes);
execFileSync(program, ['big.cht'], { cwd: folder, stdio: ['ignore', 'ignore', 'ignore'] });
const files = { cht: join(folder, 'big.cht'), wrk: join(folder, 'big__1.wrk'), txt: join(folder, 'big__1.txt') };

const { chromium } = createRequire(join(playwright, 'package.json'))('./index.js');
const browser = await chromium.launch({ executablePath: chromiumPath });
const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1100, height: 700 } });
const page = await context.newPage();
await page.goto(pathToFileURL(pagePath).href);
await page.waitForSelector('body[data-ready=true]');

// The longest gap between animation frames from now until stopped.
const watchFrames = () => page.evaluate(() => {
  window.frameGap = 0;
  let last = performance.now();
  window.watching = true;
  const tick = (now) => {
    window.frameGap = Math.max(window.frameGap, now - last);
    last = now;
    if (window.watching) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});
const stopWatching = () => page.evaluate(() => { window.watching = false; return window.frameGap; });
const ms = (value) => `${value.toFixed(0)} ms`;
const mb = (path) => `${(statSync(path).size / 1e6).toFixed(1)} MB`;

for (const [form, path] of Object.entries(files)) {
  await watchFrames();
  const started = Date.now();
  await page.setInputFiles('#open', path);
  await page.waitForFunction((name) => document.getElementById('status').textContent.startsWith(name + ':'),
                             path.replace(/.*\//, ''), { timeout: 120000 });
  const took = Date.now() - started;
  const gap = await stopWatching();
  const worker = await page.evaluate(() => state.timing.read);
  console.log(`open .${form} (${mb(path)}): ${ms(took)}, of which the worker ${ms(worker)}; longest frame gap ${ms(gap)}`);
}

// Scrolling to the end, and an edit there.
await watchFrames();
let started = Date.now();
await page.evaluate(() => { document.getElementById('viewport').scrollTop = 1e9; });
await page.waitForSelector(`.row[data-row="${count - 1}"]`);
console.log(`scroll to the last row: ${ms(Date.now() - started)}`);
await page.click(`.row[data-row="${count - 1}"] .cell[data-column="3"]`);
await page.keyboard.press('Enter');
await page.keyboard.insertText('7');
await page.keyboard.press('Enter');
console.log(`longest frame gap scrolling and editing: ${ms(await stopWatching())}`);

for (const form of ['cht', 'wrk', 'txt']) {
  await watchFrames();
  started = Date.now();
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), page.click(`#save-${form}`)]);
  await download.path();
  const took = Date.now() - started;
  const gap = await stopWatching();
  const worker = await page.evaluate(() => state.timing.write);
  console.log(`save .${form}: ${ms(took)}, of which the worker ${ms(worker)}; longest frame gap ${ms(gap)}`);
}

// Reading alone: the library in the page's module (the bytes placed in its
// memory, the records copied out), best of 3, beside the native library.
for (const form of ['wrk', 'txt']) {
  const path = files[form];
  // The file handed to the page as a person's file is, through an input of
  // the benchmark's own.
  await page.evaluate(() => {
    if (document.getElementById('bench')) return;
    const input = document.createElement('input');
    input.type = 'file';
    input.id = 'bench';
    input.hidden = true;
    document.body.appendChild(input);
  });
  await page.setInputFiles('#bench', path);
  const handle = await page.evaluateHandle(async () =>
    new Uint8Array(await document.getElementById('bench').files[0].arrayBuffer()));
  const best = await page.evaluate(({ target, isWork }) => {
    let best = Infinity;
    for (let run = 0; run < 3; ++run) {
      const start = performance.now();
      const library = state.library;
      const pointer = library.place(target);
      library.withScratch(16, (read) => {
        library.m._chtconv_web_read_text_form(isWork ? 0 : 1, pointer, target.length, read);
        const v = library.view();
        library.m._free(v.getUint32(read, true));
        library.m._free(v.getUint32(read + 8, true));
      });
      library.m._free(pointer);
      best = Math.min(best, performance.now() - start);
    }
    return best;
  }, { target: handle, isWork: form === 'wrk' });
  const native = execFileSync(textFormSpeed, [path]).toString().trim();
  console.log(`read .${form} in the browser: ${ms(best)}; native: ${native}`);
}

await browser.close();
rmSync(folder, { recursive: true, force: true });
