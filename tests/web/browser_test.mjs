// The browser test: the real page (build-web/ui) in headless Chromium,
// driven as a pupil drives it, with the windows' texts read through the
// program's probe (ui/WebProbe.cpp). Its closing line is "N passed, N failed".
//
//   node tests/web/browser_test.mjs PAGE_DIR LINUX_TEXTS [SHOTS_DIR]
//
// LINUX_TEXTS: the output of web_linux_texts for cases.txt with "." (the
// page runs in an English locale, whose separator is "."). CHROMIUM: the
// browser (default: chromium on PATH).
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFileSync, mkdirSync, existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join, extname, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const [pageDir, linuxTextsFile, shotsDir] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
let passed = 0, failed = 0;
const check = (name, ok, detail = '') => {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
};
const skip = (name, reason) => console.log(`skip ${name}: ${reason}`);

// The page's files, with the types a server must give them.
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((req, res) => {
  const path = join(pageDir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!path.startsWith(pageDir) || !existsSync(path)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
  res.end(readFileSync(path));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/varenko.html`;

const executablePath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--lang=en-US'],
});

const linux = new Map(readFileSync(linuxTextsFile, 'utf8').trim().split('\n').map((l) => {
  const [name, ...texts] = l.split('\t');
  return [name, texts];
}));
const cases = readFileSync(join(here, 'cases.txt'), 'utf8').split('\n')
  .filter((l) => l.trim() && !l.startsWith('#')).map((l) => l.trim().split(/\s+/));

async function open(viewport, touch = false) {
  const context = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch, locale: 'en-US' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.varenko.shownAt !== null || window.varenko.error, null, { timeout: 60000 });
  const shown = await page.evaluate(() => window.varenko.shownAt);
  // The first frame after the windows were shown, from the page's start.
  await page.waitForTimeout(300);
  return { context, page, errors, paintMs: shown, wallMs: Date.now() - started };
}

const probe = (page, fn, ...args) => page.evaluate(([fn, args]) => window.varenko.module()[fn](...args), [fn, args]);
const text = (page, name) => probe(page, 'varenkoText', name);
const box = (page) => probe(page, 'varenkoMessageBox');
async function centre(page, name) {
  const p = await probe(page, 'varenkoPlace', name);
  if (!p) throw new Error(`${name} is not shown`);
  const [x, y, w, h] = p.split(' ').map(Number);
  return { x: x + w / 2, y: y + h / 2, left: x, top: y, w, h };
}
async function click(page, name) {
  const c = await centre(page, name);
  await page.mouse.click(c.x, c.y);
  await page.waitForTimeout(60);
}
async function type(page, name, value) {
  await click(page, name);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  if (value !== '') await page.keyboard.type(value);
}
// The longest gap between the page's animation frames while work runs.
const startStallWatch = (page) => page.evaluate(() => {
  window.varenko.stall = { last: performance.now(), longest: 0, on: true };
  const tick = () => {
    const s = window.varenko.stall;
    const now = performance.now();
    s.longest = Math.max(s.longest, now - s.last);
    s.last = now;
    if (s.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});
const stopStallWatch = (page) => page.evaluate(() => { window.varenko.stall.on = false; return window.varenko.stall.longest; });

const fields = ['Text1', 'Text2', 'Text3', 'Text4', 'Text5', 'Text6', 'Text8', 'Text7'];
const results = ['Label15', 'Label20', 'Label34', 'Label35', 'Label32', 'Label13', 'Label14'];

// --- the desktop page, 1280 x 800 ---
{
  const { context, page, errors, paintMs } = await open({ width: 1280, height: 800 });
  check('the page paints the main window within 2 s of loading', paintMs !== null && paintMs < 2000,
        `${Math.round(paintMs)} ms`);
  console.log(`load to paint: ${Math.round(paintMs)} ms`);
  check('the main window is the one window shown', (await probe(page, 'varenkoWindows')) === 'Form1\n');

  const defaults = ['0', '0', '50', '0', '100', '1', '50', '0.25'];
  const got = [];
  for (const f of fields) got.push(await text(page, `Form1/${f}`));
  check('the fields hold the data at start', got.join(' ') === defaults.join(' '), got.join(' '));
  check('N is 1000 at start', (await text(page, 'Form1/Text9')) === '1000');

  const presets = [
    ['Option1', ['50', '0', '50', '0', '100', '1', '50', '0.32']],
    ['Option2', ['0', '0', '50', '0', '100', '1', '50', '0.25']],
    ['Option3', ['1E8', '0', '50', '0', '100', '1', '50', '0.25']],
    ['Option4', ['', '', '', '', '', '', '', '']],
  ];
  for (const [option, want] of presets) {
    await click(page, `Form1/${option}`);
    const now = [];
    for (const f of fields) now.push(await text(page, `Form1/${f}`));
    check(`the preset ${option} fills the fields`, now.join('|') === want.join('|'), now.join('|'));
  }

  for (const [name, ...values] of cases) {
    for (let i = 0; i < fields.length; i++) await type(page, `Form1/${fields[i]}`, values[i]);
    await type(page, 'Form1/Text9', values[8]);
    await click(page, 'Form1/Command1');
    await click(page, 'Form1/Command2');
    await page.waitForTimeout(100);
    const shown = [];
    for (const r of results) shown.push(await text(page, `Form1/${r}`));
    const want = linux.get(name) || [];
    check(`the case ${name} shows the Linux texts`, shown.join(' ') === want.join(' '),
          `page ${shown.join(' ')} / linux ${want.join(' ')}`);
  }

  // A fault: one box titled "Varenko"; OK returns to the window.
  const before = await text(page, 'Form1/Label15');
  await type(page, 'Form1/Text1', 'abc');
  await click(page, 'Form1/Command1');
  const message = await box(page);
  check('a field that is not a number opens one box titled "Varenko"', message.startsWith('Varenko\n'),
        JSON.stringify(message.slice(0, 60)));
  check('the fault stopped the command: the results are as they were', (await text(page, 'Form1/Label15')) === before);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(150);
  check('OK closes the box', (await box(page)) === '');
  await type(page, 'Form1/Text1', '0');
  check('the window takes input again after OK', (await text(page, 'Form1/Text1')) === '0');

  // A plot of the defaults, drawn in the picture.
  await click(page, 'Form1/Option2');
  await type(page, 'Form1/Text9', '1000');
  await click(page, 'Form1/Command2');
  await page.waitForTimeout(200);
  check('a plot writes the maxima', (await text(page, 'Form1/Label13')) === linux.get('short_circuit_quarter')[5]);
  if (shotsDir) await page.screenshot({ path: join(shotsDir, 'web-form1-1280x800.png') });

  // The enlarged view and its readout.
  await click(page, 'Form1/Command6');
  await page.waitForTimeout(300);
  check('"Visualizza grafico ingrandito" opens the enlarged view', (await probe(page, 'varenkoWindows')).includes('Form2'));
  const picture = await centre(page, 'Form2/Picture1').catch(() => null);
  if (picture) {
    await page.mouse.move(picture.left + picture.w * 0.25, picture.top + picture.h * 0.5);
    await page.waitForTimeout(100);
    const first = await text(page, 'Form2/Label36');
    await page.mouse.move(picture.left + picture.w * 0.75, picture.top + picture.h * 0.5);
    await page.waitForTimeout(100);
    const second = await text(page, 'Form2/Label36');
    check('the readout follows the mouse over the enlarged plot', first !== '' && second !== '' && first !== second,
          `${first} then ${second}`);
  } else {
    check('the enlarged view has its picture', false);
  }
  if (shotsDir) await page.screenshot({ path: join(shotsDir, 'web-form2-1280x800.png') });
  await click(page, 'Form2/Command1');
  await page.waitForTimeout(200);
  check('"Chiudi" closes the enlarged view', (await probe(page, 'varenkoWindows')) === 'Form1\n');

  // Memory: N = 2E9 asks for more than the page may take.
  await type(page, 'Form1/Text9', '2E9');
  await click(page, 'Form1/Command2');
  const memory = await box(page);
  check('N = 2E9 is refused with a message', memory.startsWith('Varenko\n'), JSON.stringify(memory.slice(0, 80)));
  await page.keyboard.press('Enter');
  await page.waitForTimeout(100);

  // A long plot: the page keeps answering (its longest stall between two
  // frames), the plot ends with its maxima; a second one, cancelled with
  // Escape, leaves the window as it was.
  await type(page, 'Form1/Text9', '1E8');
  const untilIdle = () => page.waitForFunction(() => !window.varenko.module().varenkoBusy(), null,
                                               { timeout: 180000, polling: 50 });
  await startStallWatch(page);
  let plotStarted = Date.now();
  await click(page, 'Form1/Command2');
  await untilIdle();
  const plotMs = Date.now() - plotStarted;
  const stall = await stopStallWatch(page);
  console.log(`plot of 1E8: ${plotMs} ms, longest stall of the page ${Math.round(stall)} ms`);
  check('the page answers within 100 ms during a plot of 1E8', stall <= 100, `longest stall ${Math.round(stall)} ms`);
  check('the plot of 1E8 writes the maxima', (await text(page, 'Form1/Label13')) === linux.get('short_circuit_quarter')[5]);
  await click(page, 'Form1/Option1');  // the matched line: other maxima
  const shownBefore = await text(page, 'Form1/Label13');
  plotStarted = Date.now();
  await click(page, 'Form1/Command2');
  await page.waitForTimeout(Math.min(500, plotMs / 4));
  await page.keyboard.press('Escape');
  await untilIdle();
  const cancelMs = Date.now() - plotStarted;
  console.log(`plot of 1E8 cancelled with Escape: ended after ${cancelMs} ms`);
  check('Escape cancels a plot of 1E8 and leaves the window as it was',
        cancelMs < plotMs && (await text(page, 'Form1/Label13')) === shownBefore, `${cancelMs} ms`);
  check('the long plots leave no box and no fault', (await box(page)) === '' && errors.length === 0, errors.join('; '));

  // "Esci": the page says that Varenko has ended, with no error.
  await click(page, 'Form1/Command5');
  await page.waitForTimeout(300);
  const ended = await page.evaluate(() => ({ ended: window.varenko.ended, error: window.varenko.error,
                                            status: document.getElementById('status').textContent }));
  check('"Esci" ends Varenko and the page says so', ended.ended && ended.status === 'Varenko è terminato.',
        JSON.stringify(ended));
  check('no error was shown or logged', ended.error === null && errors.length === 0, errors.join('; '));
  await context.close();
}

// --- a phone, 412 x 915, touch ---
{
  const { context, page, errors } = await open({ width: 412, height: 915 }, true);
  const c = await centre(page, 'Form1/Command2');
  await page.touchscreen.tap(c.x, c.y);
  await page.waitForTimeout(200);
  check('on a phone, a tap on "Grafico" plots', (await text(page, 'Form1/Label13')) !== '');
  if (shotsDir) await page.screenshot({ path: join(shotsDir, 'web-form1-412x915-touch.png') });
  const v = await centre(page, 'Form1/Command6');
  await page.touchscreen.tap(v.x, v.y);
  await page.waitForTimeout(300);
  check('on a phone, a tap opens the enlarged view', (await probe(page, 'varenkoWindows')).includes('Form2'));
  if (shotsDir) await page.screenshot({ path: join(shotsDir, 'web-form2-412x915-touch.png') });
  check('on a phone, no error', errors.length === 0, errors.join('; '));
  await context.close();
}

await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
