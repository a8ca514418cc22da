// Figures of the browser build, for the notes of a change (not a test): the gzip'd size of
// the page, the time from opening the page to the first frame of the city, and the city
// frame's logic and physics (the page's ?headless, which draws nothing and runs its frames
// back to back as the desktop's headless run does) beside the desktop's headless build given
// as the first argument. The page is served cross-origin isolated, so its clock reads to a
// few microseconds rather than a tenth of a millisecond.
//   node measure.mjs build/boulevard
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, openGame, report, serve, waitForReport, webDir} from './harness.mjs';

const native = process.argv[2];
const files = ['index.html', 'boulevard.js', 'boulevard.wasm'].map(f => fs.readFileSync(path.join(webDir, f)));
const gzipped = zlib.gzipSync(Buffer.concat(files), {level: 9}).length;
console.log(`size: ${(gzipped / 1048576).toFixed(2)} MiB gzip'd (page + js + wasm)`);

const site = await serve(webDir, {}, {'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp'});
const browser = await launch();
try {
  // Opening the page on the city: from the start of the navigation to the city's first frame.
  const page = await browser.newPage();
  const t0 = Date.now();
  await page.goto(`${site.url}/?scene=2&seed=1`, {waitUntil: 'load'});
  await page.waitForFunction(() => window.boulevard && window.boulevard.started() &&
    JSON.parse(window.boulevard.report()).frames >= 1, {timeout: 300000, polling: 10});
  console.log(`page load to the first city frame: ${((Date.now() - t0) / 1000).toFixed(2)} s`);
  await page.close();

  // The same through the menu: the tap on PLAY to the city's first frame (the loading overlay's stages).
  const {page: menu} = await openGame(browser, site.url, '?scene=1');
  await waitForReport(menu, r => r.scene === 'Start');
  const [x, y] = await menu.evaluate(() => window.boulevard.widget('Play'));
  const t1 = Date.now();
  await menu.touchscreen.touchStart(x, y);
  await menu.touchscreen.touchEnd();
  await menu.waitForFunction(() => JSON.parse(window.boulevard.report()).scene === 'City', {timeout: 300000, polling: 10});
  console.log(`PLAY to the first city frame: ${((Date.now() - t1) / 1000).toFixed(2)} s`);
  await menu.close();

  const seconds = 20;
  const {page: logic} = await openGame(browser, site.url, `?scene=2&seed=1&headless&frame-time=0.0166667`);
  const r = await waitForReport(logic, r => r.time >= seconds);
  console.log(`city frame, logic + physics, browser: median ${r.frameTime.median.toFixed(3)} ms, p99 ${r.frameTime.p99.toFixed(3)} ms`);
  if (native) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'boulevard-measure-'));
    execFileSync(native, ['--headless', '--scene', '2', '--seed', '1', '--seconds', String(seconds), '--report', path.join(dir, 'r.json'),
      '--config-dir', dir], {env: {...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null'}, stdio: 'ignore'});
    const n = JSON.parse(fs.readFileSync(path.join(dir, 'r.json'))).frameTime;
    console.log(`city frame, logic + physics, native:  median ${n.median.toFixed(3)} ms, p99 ${n.p99.toFixed(3)} ms (browser ${(r.frameTime.median / n.median).toFixed(2)}×)`);
  }
} finally {
  await browser.close();
  site.server.close();
}
