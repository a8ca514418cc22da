// The game in a phone's browser: headless chromium with WebGL 2 on SwiftShader, a phone's
// screen with touch, the page served from 127.0.0.1. Run by tests/web/run (scripts/test).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {fingers, launch, openGame, phone, report, serve, waitForReport, webDir} from './harness.mjs';

// Frames step a fixed time where a test counts frames or times; the touch tests step the
// real time of each frame, so a slow software renderer still plays whole game seconds.
const city = '?scene=2&seed=1&frame-time=0.0166667';
const cityRealTime = '?scene=2&seed=1';
let browser, site;
const extra = {};

before(async () => {
  site = await serve(webDir, extra);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

const pause = ms => new Promise(r => setTimeout(r, ms));

async function widget(page, name, timeoutMs = 60000) {
  const handle = await page.waitForFunction(n => window.boulevard.widget(n), {timeout: timeoutMs, polling: 100}, name);
  return handle.jsonValue();
}

// The finger stays down for two of the game's frames, however slowly the machine draws them.
async function framesPass(page, count = 2) {
  const {frames} = await report(page);
  await waitForReport(page, r => r.frames >= frames + count, 60000);
}

async function tap(page, name) {
  const [x, y] = await widget(page, name);
  await page.touchscreen.touchStart(x, y);
  await framesPass(page);
  await page.touchscreen.touchEnd();
}

// Non-blank: the picture holds more than a few colours.
async function drawnPicture(page) {
  const url = await page.evaluate(() => window.boulevard.screenshot());
  assert.match(url, /^data:image\/png;base64,/);
  return page.evaluate(async u => {
    const img = new Image();
    img.src = u;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) colours.add(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    return colours.size;
  }, url);
}

const moved = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
const heading = (a, b) => Math.atan2(b.x - a.x, b.z - a.z);
const turn = (a, b) => Math.abs(Math.atan2(Math.sin(b - a), Math.cos(b - a)));

// The camera choice in the settings, by taps as a thumb would, then saved.
async function chooseCamera(page, chosen) {
  await tap(page, 'DropCam');
  await tap(page, `DropCam#${chosen}`);
  await tap(page, 'Save');
  await waitForReport(page, r => r.settings.Camera === chosen);
}

describe('the page', () => {
  test('loads with no console error and goes from the intro to the menu to the city by taps', async () => {
    const {page, errors} = await openGame(browser, site.url, '');
    const intro = await report(page);
    assert.equal(intro.scene, 'Intro');
    // The notices pass by themselves; a tap on the menu's play button opens the city.
    await waitForReport(page, r => r.scene === 'Start', 60000);
    await tap(page, 'Play');
    const inCity = await waitForReport(page, r => r.scene === 'City' && r.player && r.player.position);
    assert.ok(inCity.objects.carsFull !== null);
    await waitForReport(page, r => r.time > inCity.time + 1.5);  // past the fade-in
    assert.ok(await drawnPicture(page) > 200, 'the city is drawn');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a query flag out of range is refused with the command line\'s message, on the page', async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(`${site.url}/?density=-3`);
    await page.waitForFunction(() => document.querySelector('#notice').style.display === 'block', {timeout: 60000});
    const shown = await page.$eval('#notice span', e => e.textContent);
    assert.match(shown, /--density/);
    assert.ok(errors.some(e => e.includes('--density')));
    assert.equal(await page.evaluate(() => window.boulevard.started()), false);
    await page.close();
  });

  test('a script that cannot be had or read shows why and the game goes on without it', async () => {
    extra['/broken-script.json'] = ['application/json', '{"actions": [{"at": 0, "do": "fly"}]}'];
    for (const [query, why] of [['&script=/missing-script.json', /could not be loaded \(HTTP status 404\)/],
                                ['&script=http://example.invalid/x.json', /not on this server/],
                                ['&script=/broken-script.json', /fly/]]) {
      const {page} = await openGame(browser, site.url, city + query);
      const shown = await page.$eval('#notice span', e => e.textContent);
      assert.match(shown, why, query);
      await waitForReport(page, r => r.scene === 'City' && r.time > 0.5);
      await page.close();
    }
  });
});

describe('touch in the city', () => {
  let city;
  before(async () => { city = await openGame(browser, site.url, cityRealTime); });
  after(async () => { await city?.page.close(); });

  test('the floating stick walks the player and a drag turns the camera', async () => {
    const {page, errors} = city;
    const start = await waitForReport(page, r => r.player && r.player.position && r.player.door && r.time > 1);
    // A drag on the right of the screen turns the camera: the nearest door seen from it swings round.
    const [cx, cy] = await widget(page, 'CameraArea');
    await page.touchscreen.touchStart(cx - 150, cy);
    for (let i = 1; i <= 15; ++i) {
      await page.touchscreen.touchMove(cx - 150 + i * 20, cy);
      await pause(30);
    }
    await page.touchscreen.touchEnd();
    const turned = await waitForReport(page, r => r.time > start.time + 0.5);
    assert.ok(moved(turned.player.position, start.player.position) < 0.2, 'the drag alone does not walk');
    const before = Math.atan2(start.player.door.right, start.player.door.ahead);
    const now = Math.atan2(turned.player.door.right, turned.player.door.ahead);
    assert.ok(Math.abs(now - before) > 0.1, `the camera turned (${before} → ${now})`);

    // The stick floats: a thumb down anywhere on the lower left, pushed up, walks ahead.
    const [sx, sy] = await widget(page, 'StickArea');
    await page.touchscreen.touchStart(sx, sy);
    for (let i = 1; i <= 5; ++i) await page.touchscreen.touchMove(sx, sy - i * 12);
    const walking = await waitForReport(page, r => r.time > turned.time + 2);
    await page.touchscreen.touchEnd();
    assert.ok(moved(walking.player.position, turned.player.position) > 1, 'the player walked');
    assert.deepEqual(errors, []);
  });

  test('a thumb on the stick, a finger turning the camera and a tap on a button, all at once', async () => {
    const {page, errors} = city;
    const touch = await fingers(page);
    const [sx, sy] = await widget(page, 'StickArea');
    const [cx, cy] = await widget(page, 'CameraArea');
    const start = await waitForReport(page, r => r.player && r.player.position && !r.player.jump);
    await touch.press(1, sx, sy);
    for (let i = 1; i <= 5; ++i) await touch.move(1, sx, sy - i * 12);
    const ahead = await waitForReport(page, r => r.time > start.time + 1);
    // While the thumb walks, a second finger drags the view round and a third taps Jump.
    await touch.press(2, cx - 150, cy);
    for (let i = 1; i <= 15; ++i) {
      await touch.move(2, cx - 150 + i * 20, cy);
      await pause(30);
    }
    const [jx, jy] = await widget(page, 'Jump');
    await touch.press(3, jx, jy);
    await framesPass(page);
    await touch.lift(3);
    const jumped = await waitForReport(page, r => r.player.jump === true, 30000);
    await touch.lift(2);
    const bent = await waitForReport(page, r => r.time > jumped.time + 1.5);
    await touch.lift(1);
    assert.ok(moved(bent.player.position, start.player.position) > 1.5, 'the thumb walked the player all along');
    const before = heading(start.player.position, ahead.player.position), after = heading(jumped.player.position, bent.player.position);
    assert.ok(turn(before, after) > 0.3, `the drag turned the way the stick walks (${before} → ${after})`);
    assert.deepEqual(errors, []);
  });

});

describe('driving', () => {
  test('the door button gets the player into a car and the gas button drives it', async () => {
    extra['/to-the-door.json'] = ['application/json', JSON.stringify({actions: [
      {do: 'wait', until: 'player.position != null', timeout: 30},
      {at: 0.5, do: 'debug', command: 'placePlayerAtDoor'}]})];
    const {page, errors} = await openGame(browser, site.url, cityRealTime + '&script=/to-the-door.json');
    await waitForReport(page, r => r.player && r.player.door && r.player.door.distance < 1.5 && r.time > 1);
    await tap(page, 'DoorButton');
    const seated = await waitForReport(page, r => r.player.driving === true);
    const [gx, gy] = await widget(page, 'Accelerate');
    // The engine starts two game seconds after the door shuts.
    const standing = await waitForReport(page, r => r.time > seated.time + 2.5);
    await page.touchscreen.touchStart(gx, gy);
    const driven = await waitForReport(page, r => r.time > standing.time + 3);
    await page.touchscreen.touchEnd();
    assert.ok(seated.player.car);
    assert.ok(moved(driven.player.position, standing.player.position) > 2, 'the car drove');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the browser\'s rules', () => {
  test('a settings change survives a reload', async () => {
    const {page} = await openGame(browser, site.url, '?scene=1');
    await waitForReport(page, r => r.scene === 'Start');
    const before = (await report(page)).settings.Camera ?? 0;
    const chosen = (before + 1) % 3;
    await chooseCamera(page, chosen);
    await page.waitForFunction(() => window.boulevard.settingsKept(), {timeout: 30000});
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => window.boulevard && window.boulevard.started(), {timeout: 120000});
    const after = await report(page);
    assert.equal(after.settings.Camera, chosen);
    await page.close();
  });

  test('with no storage (private mode) the game runs on the defaults and says so once', async () => {
    const ways = [['no IndexedDB at all', () => Object.defineProperty(window, 'indexedDB', {value: undefined})],
                  ['IndexedDB refuses to open', () => { IDBFactory.prototype.open = () => { throw new DOMException('private', 'InvalidStateError'); }; }]];
    for (const [how, block] of ways) {
      const {page, errors, warnings} = await openGame(browser, site.url, '?scene=1', p => p.evaluateOnNewDocument(block));
      await waitForReport(page, r => r.scene === 'Start');
      const before = (await report(page)).settings.Camera ?? 0;
      await chooseCamera(page, (before + 1) % 3);
      await pause(500);
      const said = warnings.filter(w => /keeps no storage/.test(w));
      assert.equal(said.length, 1, `${how}: said once (${JSON.stringify(warnings)})`);
      assert.deepEqual(errors, [], how);
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.boulevard && window.boulevard.started(), {timeout: 120000});
      assert.equal((await report(page)).settings.Camera ?? 0, before, `${how}: nothing was kept`);
      await page.close();
    }
  });

  test('a write that full storage refuses keeps the previous whole settings file', async () => {
    // The storage fills up between two saves: a record's write is refused at once, or the
    // whole transaction is aborted as the browser does when the quota runs out on commit.
    const full = () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.storageFull === 'refused') throw new DOMException('the quota is used up', 'QuotaExceededError');
        const request = put.apply(this, args);
        if (window.storageFull === 'aborted') this.transaction.abort();
        return request;
      };
    };
    for (const way of ['refused', 'aborted']) {
      const {page, errors, warnings} = await openGame(browser, site.url, '?scene=1', p => p.evaluateOnNewDocument(full));
      await waitForReport(page, r => r.scene === 'Start');
      const kept = (((await report(page)).settings.Camera ?? 0) + 1) % 3;
      await chooseCamera(page, kept);
      await page.waitForFunction(() => window.boulevard.settingsKept(), {timeout: 30000});
      await page.evaluate(w => { window.storageFull = w; }, way);
      await chooseCamera(page, (kept + 1) % 3);
      await waitForReport(page, () => warnings.some(w => /could not be kept/.test(w)), 30000);
      // The game goes on with the new choice; the storage keeps the one before.
      assert.equal((await report(page)).settings.Camera, (kept + 1) % 3);
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.boulevard && window.boulevard.started(), {timeout: 120000});
      assert.equal((await report(page)).settings.Camera, kept, way);
      assert.deepEqual(errors, [], way);
      await page.close();
    }
  });

  test('a phone held upright is asked to turn, over a game that goes on', async () => {
    const {page} = await openGame(browser, site.url, '?scene=1');
    const notice = () => page.$eval('#turn', e => getComputedStyle(e).display === 'none' ? null : e.textContent);
    assert.equal(await notice(), null);
    await page.emulate({...phone, viewport: {...phone.viewport, width: 390, height: 844, isLandscape: false}});
    assert.match(await notice(), /turn your phone/i);
    const upright = await report(page);
    await waitForReport(page, r => r.time > upright.time + 0.5, 30000);
    await page.emulate(phone);
    assert.equal(await notice(), null);
    await page.close();
  });

  test('the version record from a local server brings the update button', async () => {
    const record = await serve(fs.mkdtempSync(path.join(os.tmpdir(), 'boulevard-record-')),
      {'/Informativo.json': ['application/json', JSON.stringify({VersaoQVR: 999, linkUpdate: 'http://127.0.0.1/store'})]});
    try {
      const {page, errors} = await openGame(browser, site.url, `?scene=1&version-url=${encodeURIComponent(record.url)}`);
      await waitForReport(page, r => r.version && r.version.button === true, 30000);
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      record.server.close();
    }
  });

  test('a hidden page stops the game clock and a shown one starts it again', async () => {
    const {page} = await openGame(browser, site.url, city);
    await waitForReport(page, r => r.scene === 'City' && r.time > 0.5);
    const setHidden = hidden => page.evaluate(h => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => h ? 'hidden' : 'visible'});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const hidden = await report(page);
    await pause(1000);
    assert.equal((await report(page)).time, hidden.time);
    await setHidden(false);
    await waitForReport(page, r => r.time > hidden.time + 0.1, 10000);
    await page.close();
  });

  test('a lost WebGL context comes back with the city drawn again', async () => {
    const {page, errors} = await openGame(browser, site.url, city);
    await waitForReport(page, r => r.scene === 'City' && r.time > 1);
    await page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      const lose = gl.getExtension('WEBGL_lose_context');
      window.loseContext = lose;
      lose.loseContext();
    });
    await pause(500);
    await page.evaluate(() => window.loseContext.restoreContext());
    const again = (await report(page)).frames;
    await waitForReport(page, r => r.frames > again + 10);
    assert.ok(await drawnPicture(page) > 200, 'the city is drawn again');
    assert.deepEqual(errors.filter(e => !/context (was )?lost/i.test(e)), []);
    await page.close();
  });
});
