// The page chtconv.html in headless Chromium (Debian's
// chromium-headless-shell, driven by playwright-core): what it opens and
// what it saves, compared byte for byte with what the command-line program
// writes for the same files and edits in a temporary folder.  Opened from
// file://, with every request routed and refused: none may leave.
//
// Set by CTest (cmake/web-page.cmake): CHTCONV_PAGE, CHTCONV_PROGRAM,
// CHTCONV_PLAYWRIGHT, CHTCONV_CHROMIUM, CHTCONV_SOURCE; CHTCONV_SCREENSHOTS,
// where set, is a folder for the screenshots (doc/page.png is one).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const env = process.env;
const source = env.CHTCONV_SOURCE;
const examples = source && join(source, 'examples');
const missing = [
  [env.CHTCONV_PAGE, 'the page (build it with the web preset)'],
  [env.CHTCONV_PROGRAM, 'the command-line program (build the default preset first)'],
  [env.CHTCONV_PLAYWRIGHT, 'playwright-core (npm ci in build/web/npm, from tests/web/package-lock.json)'],
  [env.CHTCONV_CHROMIUM, "chromium-headless-shell (Debian's package)"],
].filter(([path]) => !path || !existsSync(path)).map(([, what]) => what);
const skip = missing.length > 0 ? `not found: ${missing.join(', ')}` : false;

let browser;
let scratch;
const pageUrl = env.CHTCONV_PAGE ? pathToFileURL(env.CHTCONV_PAGE).href : '';

before(async () => {
  if (skip) return;
  const { chromium } = createRequire(join(env.CHTCONV_PLAYWRIGHT, 'package.json'))('./index.js');
  browser = await chromium.launch({ executablePath: env.CHTCONV_CHROMIUM });
  scratch = mkdtempSync(join(tmpdir(), 'chtconv-page-'));
});

after(async () => {
  if (browser) await browser.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// A page of its own, every request but the page's own file refused and
// kept: each test ends with none.
async function openPage(locale = 'en-US', url = pageUrl) {
  const context = await browser.newContext({ locale, acceptDownloads: true, viewport: { width: 1100, height: 640 } });
  const requests = [];
  await context.route('**/*', (route) => {
    const requested = route.request().url();
    if (requested === url) return route.continue();
    requests.push(requested);
    return route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('request', (request) => {
    const requested = request.url();
    if (requested !== url && !requested.startsWith('blob:') && !requested.startsWith('data:')) requests.push(requested);
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready=true]');
  return {
    page,
    async close() {
      await context.close();
      assert.deepEqual(requests, [], 'requests left the page');
      assert.deepEqual(errors, [], 'errors on the page');
    },
  };
}

// Opens a file (a path, or {name, mimeType, buffer}) and waits until the
// page says it opened it.
async function openFile(page, file) {
  const name = typeof file === 'string' ? file.replace(/.*\//, '') : file.name;
  await page.setInputFiles('#open', file);
  await page.waitForFunction((opened) => document.getElementById('status').textContent.startsWith(`${opened}:`), name);
}

async function saved(page, form) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#save-${form}`)]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

async function rowCount(page) {
  return page.evaluate(() => document.querySelectorAll('.row').length);
}

async function cell(page, row, column) {
  return page.textContent(`.row[data-row="${row}"] .cell[data-column="${column}"]`);
}

// Types into a cell as a person would: select it, Enter, the text, Enter.
async function typeInto(page, row, column, text) {
  await page.click(`.row[data-row="${row}"] .cell[data-column="${column}"]`);
  await page.keyboard.press('Enter');
  await page.keyboard.insertText(text);
  await page.keyboard.press('Enter');
}

let runs = 0;
// Runs the program on copies of the files in a folder of their own:
// {folder, stderr}.
function runProgram(files, argument) {
  const folder = join(scratch, `run${++runs}`);
  spawnSync('mkdir', [folder]);
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
  const run = spawnSync(env.CHTCONV_PROGRAM, [argument], { cwd: folder, input: '' });
  return { folder, stderr: run.stderr, read: (name) => readFileSync(join(folder, name)) };
}

const example = (name) => readFileSync(join(examples, name));

// The cheat file the program's import makes of a work file's bytes.
function importedWork(bytes) {
  return runProgram({ 'game__1.wrk': bytes }, 'game__1.wrk').read('game__1.cht');
}

describe('the page', { skip }, () => {
  test('each example opened shows its cheats', async () => {
    const { page, close } = await openPage();
    const cases = [
      ['game.cht', ['Lives', 'Money', 'HP-MAX']], ['game__1.wrk', ['Lives', 'Money', 'HP-MAX']],
      ['game__1.txt', ['Lives', 'Money', 'HP-MAX']], ['classic.cht', ['Infinite time', 'Stage']],
      ['classic__0.wrk', ['Infinite time', 'Stage']], ['classic__0.txt', ['Infinite time', 'Stage']],
    ];
    for (const [name, names] of cases) {
      await openFile(page, join(examples, name));
      assert.equal(await rowCount(page), names.length, name);
      for (let row = 0; row < names.length; ++row) assert.equal(await cell(page, row, 1), names[row], name);
    }
    assert.equal(await cell(page, 0, 2), '00000C20');
    await close();
  });

  test('a file dropped on the page opens, read by its worker', async () => {
    const { page, close } = await openPage();
    assert.equal(await page.getAttribute('body', 'data-worker'), 'true');
    const bytes = [...example('game.cht')];
    await page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], 'game.cht'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes);
    await page.waitForSelector('.row[data-row="2"]');
    assert.equal(await cell(page, 2, 1), 'HP-MAX');
    await close();
  });

  test('served by a web server, the page works the same', async () => {
    const server = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(readFileSync(env.CHTCONV_PAGE));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const { page, close } = await openPage('en-US', `http://127.0.0.1:${server.address().port}/chtconv.html`);
      assert.equal(await page.getAttribute('body', 'data-worker'), 'true');
      await openFile(page, join(examples, 'game.cht'));
      assert.equal(await cell(page, 2, 1), 'HP-MAX');
      assert.ok((await saved(page, 'txt')).bytes.equals(example('game__1.txt')));
      await close();
    } finally {
      server.close();
    }
  });

  test("saving gives the program's outputs byte for byte", async () => {
    const { page, close } = await openPage();
    for (const [cht, stem] of [['game.cht', 'game__1'], ['classic.cht', 'classic__0']]) {
      const exported = runProgram({ [cht]: example(cht) }, cht);
      await openFile(page, join(examples, cht));
      for (const form of ['wrk', 'txt']) {
        const file = await saved(page, form);
        assert.equal(file.name, `${stem}.${form}`);
        assert.ok(file.bytes.equals(exported.read(`${stem}.${form}`)), `${cht} as .${form}`);
      }
      // The cheat file: what importing the export gives; VER0 stays VER0.
      const file = await saved(page, 'cht');
      assert.equal(file.name, cht);
      const expected = cht === 'game.cht' ? importedWork(exported.read(`${stem}.wrk`)) : example(cht);
      assert.ok(file.bytes.equals(expected), cht);
    }
    for (const text of ['game__1.wrk', 'game__1.txt']) {
      await openFile(page, join(examples, text));
      const file = await saved(page, 'cht');
      assert.equal(file.name, 'game__1.cht');
      assert.ok(file.bytes.equals(runProgram({ [text]: example(text) }, text).read('game__1.cht')), text);
    }
    // The work file of a name with capitals, as the program names it.
    const odd = runProgram({ 'Saved Game.Cht': example('game.cht') }, 'Saved Game.Cht');
    await openFile(page, { name: 'Saved Game.Cht', mimeType: 'application/octet-stream', buffer: example('game.cht') });
    const work = await saved(page, 'wrk');
    assert.equal(work.name, 'Saved Game__1.wrk');
    assert.ok(work.bytes.equals(odd.read('Saved Game__1.wrk')));
    // The extension is taken from the first dot, as the program takes it.
    await openFile(page, { name: 'My.Game.cht', mimeType: 'application/octet-stream', buffer: example('game.cht') });
    assert.match(await page.textContent('#status'), /not a file the converter knows/);
    await close();
  });

  // Each edit in the page against the same edit of the exported work file.
  const block = (n, name, address, value, flags) =>
    `#-------------------------------\r\n#cheat ${n}\r\n#-------------------------------\r\n` +
    `${name}\r\n${address}\r\n${value}\r\n${flags}\r\n`;
  const work = (...blocks) => Buffer.from(`#VER1\r\n#cht=game.CHT\r\n${blocks.join('')}` +
                                          '#-------------------------------\r\n#EOF\r\n', 'latin1');
  const lives = block('1/3', 'Lives', 2048, '0x09', '010');
  const money = block('2/3', 'Money', 4096, 9999, '001');
  const hp = block('3/3', 'HP-MAX', 2016, '0x03e7', '011');
  const edits = [
    ['an edited value', (page) => typeInto(page, 0, 3, '63'), work(block('1/3', 'Lives', 2048, '0x63', '010'), money, hp)],
    ['an edited address', (page) => typeInto(page, 1, 2, '1FFF'), work(lives, block('2/3', 'Money', 8191, 9999, '001'), hp)],
    ['a Japanese name', (page) => typeInto(page, 1, 1, 'お金'),
     work(lives, block('2/3', '\x82\xa8\x8b\xe0', 4096, 9999, '001'), hp)],
    ['a half-width katakana name', (page) => typeInto(page, 2, 1, 'ﾗｲﾌ'),
     work(lives, money, block('3/3', '\xd7\xb2\xcc', 2016, '0x03e7', '011'))],
    ['a deleted row', async (page) => {
      await page.click('.row[data-row="1"] .cell[data-column="1"]');
      await page.click('#remove');
    }, work(lives, hp)],
    ['an added row', async (page) => {
      await page.click('.row[data-row="2"] .cell[data-column="1"]');
      await page.click('#add');
      await typeInto(page, 3, 1, 'New');
      await typeInto(page, 3, 2, '2000');
      await typeInto(page, 3, 3, '5');
      await typeInto(page, 3, 4, '2');
    }, work(lives, money, hp, block('4/4', 'New', 8192, 5, '001'))],
    ['a row moved, duplicated, and an edit undone and redone', async (page) => {
      await page.click('.row[data-row="2"] .cell[data-column="1"]');
      await page.click('#up');
      await page.click('#duplicate');
      await typeInto(page, 2, 5, '7');
      await page.click('#undo');
      await page.click('#redo');
    }, work(lives, hp, block('3/4', 'HP-MAX', 2016, '0x03e7', '711'), money)],
  ];
  for (const [what, edit, expected] of edits) {
    test(`${what} gives the cheat file the import of the same edit gives`, async () => {
      const { page, close } = await openPage();
      await openFile(page, join(examples, 'game.cht'));
      await edit(page);
      const file = await saved(page, 'cht');
      assert.ok(file.bytes.equals(importedWork(expected)), what);
      await close();
    });
  }

  test('the keys move, edit, undo and redo as in a spreadsheet', async () => {
    const { page, close } = await openPage();
    await openFile(page, join(examples, 'game.cht'));
    await page.click('.row[data-row="0"] .cell[data-column="1"]');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.type('abc');  // typing starts an edit of the cell
    await page.keyboard.press('Tab');  // takes it and moves right
    assert.equal(await cell(page, 1, 2), '00000ABC');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('F2');
    await page.keyboard.press('Escape');  // drops the edit
    assert.equal(await cell(page, 2, 3), '0x03E7');
    await page.keyboard.press('Control+z');
    assert.equal(await cell(page, 1, 2), '00001000');
    await page.keyboard.press('Control+y');
    assert.equal(await cell(page, 1, 2), '00000ABC');
    // The edited row duplicated below it, the copy moved up above it.
    await page.keyboard.press('Control+d');
    await page.keyboard.press('Alt+ArrowUp');
    assert.equal(await rowCount(page), 4);
    assert.equal(await page.getAttribute('.row.selected', 'data-row'), '1');
    assert.deepEqual([await cell(page, 1, 1), await cell(page, 2, 1), await cell(page, 3, 1)], ['Money', 'Money', 'HP-MAX']);
    assert.equal(await cell(page, 1, 2), '00000ABC');
    await close();
  });

  test('a character CP932 lacks, or a name too long, is refused at its cell', async () => {
    for (const [locale, lacking, tooLong] of [['en-US', /“é”.*no code/, /too long.*“c”/],
                                              ['ja-JP', /「é」/, /長すぎます.*「c」/]]) {
      const { page, close } = await openPage(locale);
      await openFile(page, join(examples, 'game.cht'));
      await typeInto(page, 0, 1, 'Café');
      assert.match(await page.textContent('#message'), lacking);
      assert.equal(await page.isVisible('.cell.refused input'), true);
      await page.keyboard.press('Escape');
      await typeInto(page, 0, 1, 'a'.repeat(34) + 'c');
      assert.match(await page.textContent('#message'), tooLong);
      await page.keyboard.press('Escape');
      assert.equal(await cell(page, 0, 1), 'Lives');
      const file = await saved(page, 'cht');
      assert.ok(file.bytes.equals(importedWork(work(lives, money, hp))));
      await close();
    }
  });

  test("a hand-broken work file lists the program's findings at its lines", async () => {
    const broken = Buffer.from(work(lives, money, hp).toString('latin1').replace('2048', '20x48')
                                 .replace('9999', '').replace('011', '01'), 'latin1');
    const run = runProgram({ 'game__1.wrk': broken }, 'game__1.wrk');
    const told = new TextDecoder('shift_jis').decode(run.stderr).split('\n')
      .map((line) => line.match(/^game__1\.wrk:(\d+): (.*)$/)).filter(Boolean).map((m) => `${m[1]} ${m[2]}`);
    assert.ok(told.length >= 3, told.join('\n'));
    const path = join(scratch, 'game__1.wrk');
    writeFileSync(path, broken);
    const { page, close } = await openPage('ja-JP');
    await openFile(page, path);
    const listed = await page.$$eval('#finding-list button', (buttons) =>
      buttons.map((b) => `${b.dataset.line} ${b.textContent.replace(/^\d+ 行目: /, '').replace(/ \(.*\)$/, '')}`));
    assert.deepEqual(listed, told);
    // A finding leads to its row.
    await page.click('#finding-list li:nth-child(1) button');
    assert.equal(await page.getAttribute('.row.selected', 'data-row'), '0');
    await close();
  });

  test('the table shows its cheats in a screenshot, in English and Japanese', async () => {
    for (const locale of ['en-US', 'ja-JP']) {
      const { page, close } = await openPage(locale);
      await openFile(page, join(examples, 'game.cht'));
      await typeInto(page, 1, 1, 'お金');
      const shot = await page.screenshot();
      if (env.CHTCONV_SCREENSHOTS) writeFileSync(join(env.CHTCONV_SCREENSHOTS, `page-${locale}.png`), shot);
      const table = await page.locator('#viewport').screenshot();
      // The rows' area holds text: dark pixels, which an empty table lacks.
      const dark = await page.evaluate(async (data) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 200) ++count;
        return count;
      }, table.toString('base64'));
      assert.ok(dark > 500, `${dark} dark pixels in the table`);
      await close();
    }
  });
});
