// What the page tests share: a static server for the browser build on 127.0.0.1 (port 0),
// Debian's chromium driven by puppeteer-core with WebGL 2 on SwiftShader, a phone's screen
// with touch, and helpers that read the game's report through window.boulevard.
import {createRequire} from 'node:module';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(path.resolve(process.env.BOULEVARD_WEB_NODE || '.', 'node_modules', 'x.js'));
const puppeteer = require('puppeteer-core');

export const webDir = process.env.BOULEVARD_WEB_DIR;

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json', '.txt': 'text/plain'};

// Serves `dir`, and `extra` (a map of path to [type, body]) for the documents a test makes;
// `headers` go with every file of `dir`.
export function serve(dir, extra = {}, headers = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (extra[url.pathname]) {
      const [type, body, own] = extra[url.pathname];
      res.writeHead(200, {'Content-Type': type, 'Access-Control-Allow-Origin': '*', ...(own || {})});
      res.end(body);
      return;
    }
    const file = path.join(dir, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store', ...headers});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({server, url: `http://127.0.0.1:${server.address().port}`})));
}

export function findChromium() {
  if (process.env.BOULEVARD_CHROMIUM) return process.env.BOULEVARD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  throw new Error('no chromium on PATH (set BOULEVARD_CHROMIUM to the browser to use)');
}

// The browser's profile is a fresh folder of its own, removed when the browser closes: a test run
// leaves nothing behind in the temporary folder.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'boulevard-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    '--autoplay-policy=user-gesture-required',
    // Every page a test opens keeps its frames coming, in front or not.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args, protocolTimeout: 180000});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      fs.rmSync(profile, {recursive: true, force: true});
    }
  };
  return browser;
}

export const phone = {viewport: {width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true},
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36'};

// Opens the page with the query, on a phone's screen; the console's errors are gathered, and
// its warnings. `beforeLoad(page)` may set up the page (a script for every document) first.
export async function openGame(browser, url, query = '', beforeLoad = null) {
  const page = await browser.newPage();
  const errors = [], warnings = [];
  page.on('console', m => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text());
    if (process.env.BOULEVARD_WEB_VERBOSE) console.log('page:', m.type(), m.text());
  });
  page.on('pageerror', e => errors.push(String(e)));
  consoles.set(page, {errors, warnings});
  await page.emulate(phone);
  if (beforeLoad) await beforeLoad(page);
  await page.bringToFront();
  await page.goto(`${url}/${query}`, {waitUntil: 'load'});
  await page.waitForFunction(() => window.boulevard && window.boulevard.started(), {timeout: 300000});
  return {page, errors, warnings};
}

// What each open page's console said, for the message of a wait that never ends.
const consoles = new WeakMap();

export async function report(page) {
  return JSON.parse(await page.evaluate(() => window.boulevard.report()));
}

// Waits until test(report) holds, reading the report every few frames.
export async function waitForReport(page, test, timeoutMs = 300000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await report(page);
    if (test(last)) return last;
    await new Promise(r => setTimeout(r, 100));
  }
  const said = consoles.get(page);
  throw new Error('the report never showed what was waited for; last: ' + JSON.stringify(last).slice(0, 2000) +
    (said ? '\nthe console: ' + JSON.stringify([...said.errors, ...said.warnings]).slice(-3000) : ''));
}

// Several fingers on the screen at once: each event names every finger still down, as a
// phone's touch events do (puppeteer's touchscreen has one finger only).
export async function fingers(page) {
  const cdp = await page.createCDPSession();
  const down = new Map();
  const send = type => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: [...down].map(([id, [x, y]]) => ({id, x, y}))});
  return {
    async press(id, x, y) { down.set(id, [x, y]); await send('touchStart'); },
    async move(id, x, y) { down.set(id, [x, y]); await send('touchMove'); },
    // A touchEnd naming one finger lifts that one alone (an empty one lifts them all).
    async lift(id) {
      const [x, y] = down.get(id);
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: down.size ? [{id, x, y}] : []});
    },
  };
}
