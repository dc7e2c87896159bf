// The web build in Debian's Chromium (headless, WebGL 2 through SwiftShader), played as a player
// would with a finger: start, steer through the right gate, win, continue, reload, go offline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, open, waitForGame, sleep, readSaveFile, waitForFlush, decodePng, audioPeak, root } from './support.mjs';

const W = 405, H = 720;
const shots = process.env.KESTRUN_WEB_SHOTS || join(root, 'build', 'web-shots');
let server, browser, page, player;

before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

function events(outbox) {
  return (outbox || '').split('\n').filter((l) => l.includes('"ReportEvent"')).map((l) => JSON.parse(l));
}
async function waitForEvent(name, count = 1, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const found = events(await readSaveFile(page, 'analytics-outbox.jsonl')).filter((e) => e.name === name);
    if (found.length >= count) return found[count - 1];
    if (Date.now() - start > timeout) throw new Error(`no ${name} event within ${timeout} ms`);
    await sleep(200);
  }
}
function coins(saveText) {
  const values = JSON.parse(saveText).values;
  return values.crncybsDefault?.f;
}
// Game time as the engine counts it: frame times capped at a third of a second.
async function startGameClock() {
  await page.evaluate(() => {
    window.kestrunTestTime = 0;
    let last = performance.now();
    const tick = (now) => {
      window.kestrunTestTime += Math.min((now - last) / 1000, 1 / 3);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}
const gameTime = () => page.evaluate(() => window.kestrunTestTime);
async function drag(dx) {
  const t = page.touchscreen;
  await t.touchStart(W / 2, H * 0.6);
  for (let i = 1; i <= 8; i++) {
    await t.touchMove(W / 2 + (dx * i) / 8, H * 0.6);
    await sleep(30);
  }
  await t.touchEnd();
}
async function screenshot(name) {
  const png = await page.screenshot();
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name + '.png'), png);
  return decodePng(Buffer.from(png));
}
// Share of the pixels in a box (fractions of the screen) that pass `is`.
function share(image, [x0, y0, x1, y1], is) {
  let hits = 0, all = 0;
  for (let y = y0 * image.height; y < y1 * image.height; y += 2)
    for (let x = x0 * image.width; x < x1 * image.width; x += 2, all++) if (is(image.pixel(x, y))) hits++;
  return hits / all;
}
const road = ([r, g, b]) => r > 180 && Math.abs(r - g) < 16 && Math.abs(g - b) < 16;
const sky = ([r, g, b]) => b > 200 && b - r > 60 && g > 190;
const crowd = ([r, g, b]) => b > 180 && b - r > 90 && g < 185; // the figures and the disc under them

// Where the crowd is: its pixels below the top bar and the gates, their centre, and the road's
// middle on the crowd's rows (so a camera that moves keeps the check honest).
function findCrowd(image) {
  let n = 0, sx = 0, sy = 0;
  for (let y = 0.35 * image.height; y < image.height; y += 2)
    for (let x = 0; x < image.width; x += 2)
      if (crowd(image.pixel(x, y))) { n++; sx += x; sy += y; }
  if (!n) return null;
  const cx = sx / n, cy = sy / n;
  let left = image.width, right = -1;
  for (let y = cy - 0.05 * image.height; y < cy + 0.05 * image.height; y += 2)
    for (let x = 0; x < image.width; x++)
      if (road(image.pixel(x, Math.min(y, image.height - 1)))) { left = Math.min(left, x); right = Math.max(right, x); }
  return { share: (4 * n) / (image.width * image.height), x: cx / image.width, y: cy / image.height,
    roadLeft: left / image.width, roadRight: right / image.width };
}

test('the page loads without console errors and draws with WebGL 2', async () => {
  page = await open(browser, server.url + '/kestrun.html');
  await waitForGame(page);
  const webgl2 = await page.evaluate(() => document.getElementById('canvas').getContext('webgl2') !== null);
  assert.equal(webgl2, true, 'the canvas holds a WebGL 2 context');
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [W, H], 'the canvas fills the portrait screen at its pixel ratio');
  assert.deepEqual(page.errors, []);
});

test('the canvas follows rotation and the pixel ratio, capped at 2', async () => {
  const canvasSize = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const waitForSize = (w, h) => page.waitForFunction((w, h) => Module.canvas.width === w && Module.canvas.height === h,
    { timeout: 5000 }, w, h).catch(async () => assert.fail(`canvas ${await canvasSize()} instead of ${w}x${h}`));
  const viewport = (width, height, deviceScaleFactor) =>
    page.setViewport({ width, height, deviceScaleFactor, hasTouch: true, isMobile: true });
  await viewport(720, 405, 1); // turned to landscape: a portrait strip in the middle
  await waitForSize(Math.floor((405 * 9) / 16), 405);
  await viewport(W, H, 3); // a phone of ratio 3 draws at 2
  await waitForSize(2 * W, 2 * H);
  await viewport(360, 640, 1);
  await waitForSize(360, 640);
  await viewport(W, H, 1);
  await waitForSize(W, H);
});

test('the menu shows the road under the sky and the crowd on it', async () => {
  await sleep(500);
  const menu = await screenshot('menu');
  assert.ok(share(menu, [0.4, 0.9, 0.6, 1], road) > 0.6, 'road at the bottom centre');
  assert.ok(share(menu, [0, 0, 0.05, 0.15], sky) > 0.8, 'sky at the top left');
  player = findCrowd(menu);
  assert.ok(player && player.share > 0.001, 'the player is drawn');
  const middle = (player.roadLeft + player.roadRight) / 2;
  assert.ok(player.roadLeft < player.x && player.x < player.roadRight, `on the road: ${JSON.stringify(player)}`);
  assert.ok(Math.abs(player.x - middle) < 0.05, `in its middle: ${JSON.stringify(player)}`);
});

test('the menu plays its music, and the sound switch silences it and brings it back', async () => {
  const soundSwitch = [W * 0.31, H * 0.07];
  assert.ok((await audioPeak(page)) > 0.01, 'music on the menu');
  await page.touchscreen.tap(...soundSwitch);
  await sleep(300);
  assert.equal(await audioPeak(page), 0, 'silent once switched off');
  assert.equal(JSON.parse(await readSaveFile(page, 'save.json')).values.CV_M?.b, true, 'the switch is saved');
  await page.touchscreen.tap(...soundSwitch);
  await sleep(300);
  assert.ok((await audioPeak(page)) > 0.01, 'music again once switched on');
  assert.equal(events(await readSaveFile(page, 'analytics-outbox.jsonl')).length, 0, 'the switch starts no level');
});

test('a tap starts level 1, a drag through the +15 gate wins it, continue counts 60 coins', async () => {
  await startGameClock();
  // (Chromium driven over DevTools counts the page as touched from the start, so the silence
  // before the first touch cannot be seen here; SDL resumes the audio on the first touch.)
  const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state);
  await page.touchscreen.tap(W / 2, H * 0.6);
  const start = await waitForEvent('level_start', 1, 10000);
  assert.equal(start.parameters.level_number, 1);
  assert.equal(await audio(), 'running', 'sound once touched');
  const started = await gameTime();
  // Level 1: "+15" on the left, "x4" on the right, then a giant of 10 in the middle of the road.
  await drag(-80);
  // Past the gates (16 now), back to the middle to meet the giant.
  while ((await gameTime()) - started < 7.5) await sleep(100);
  const run = await screenshot('run');
  const runners = findCrowd(run);
  assert.ok(runners && runners.share > 1.5 * player.share, `a crowd of sixteen: ${JSON.stringify(runners)}`);
  const roadMiddle = (runners.roadLeft + runners.roadRight) / 2;
  assert.ok(runners.roadLeft < runners.x && runners.x < roadMiddle - 0.05,
    `on the road's left half: ${JSON.stringify(runners)}`);
  while ((await gameTime()) - started < 8.5) await sleep(100);
  await drag(80);
  const finish = await waitForEvent('level_finish', 1, 60000);
  assert.equal(finish.parameters.result, 'win');
  await sleep(2500); // the win screen's button comes in
  await page.touchscreen.tap(W / 2, H * 0.7);
  await sleep(3000); // the coins fly into the counter
  assert.deepEqual(page.errors, []);
});

test('a reload comes back at level 2 with 60 coins; a removed save file stays removed', async () => {
  // The in-memory file system of this emscripten brings a file replaced by rename back when the
  // new one is removed; the page script mends that, or a reset save would come back.
  await page.evaluate(() => {
    const FS = Module.FS;
    FS.writeFile('/kestrun/probe.json', 'old');
    FS.writeFile('/kestrun/probe.json.tmp', 'new');
    FS.rename('/kestrun/probe.json.tmp', '/kestrun/probe.json');
    FS.unlink('/kestrun/probe.json');
  });
  assert.equal(await readSaveFile(page, 'probe.json'), null, 'removed at once');
  await waitForFlush(page);
  // The balance is written on the go-to-background notice, which leaving the page gives: the
  // reload finds what was saved and flushed while the old page went away.
  await page.reload({ waitUntil: 'load' });
  page.logs.length = 0;
  await waitForGame(page);
  assert.equal(await readSaveFile(page, 'probe.json'), null, 'still removed after the reload');
  const save = await readSaveFile(page, 'save.json');
  assert.equal(coins(save), 60, save);
  assert.equal(JSON.parse(save).values.crntlvl.i, 2);
  await sleep(500);
  await screenshot('menu-level2');
  await page.mouse.click(W / 2, H * 0.6); // the mouse plays as well as a finger
  
  const start = await waitForEvent('level_start', 2, 10000);
  assert.equal(start.parameters.level_number, 2);
  assert.deepEqual(page.errors, []);
});

test('hidden is the go-to-background notice: saved, flushed, and no frames run until shown', async () => {
  const frames = () => page.evaluate(() => Module.kestrunFrames);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForFlush(page);
  const hiddenAt = await frames();
  await sleep(500);
  assert.equal(await frames(), hiddenAt, 'no frames while hidden');
  const stored = await page.evaluate(() => new Promise((ok) => {
    const request = indexedDB.open('/kestrun');
    request.onsuccess = () => {
      const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/kestrun/save.json');
      get.onsuccess = () => ok(new TextDecoder().decode(get.result.contents));
    };
  }));
  assert.equal(coins(stored), 60, 'the save in IndexedDB itself');
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  assert.ok((await frames()) > hiddenAt, 'frames again once shown');
  assert.deepEqual(page.errors, []);
});

test('the service worker keeps the game: offline, a reload still starts it', async () => {
  const active = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active.state));
  assert.equal(active, 'activated');
  await page.setOfflineMode(true);
  try {
    await page.reload({ waitUntil: 'load' });
    page.logs.length = 0;
    await waitForGame(page);
    const fromWorker = await page.evaluate(() =>
      performance.getEntriesByType('resource').filter((e) => /kestrun\.(wasm|data|js)$/.test(e.name)).map((e) => e.workerStart > 0));
    assert.ok(fromWorker.length >= 2 && fromWorker.every(Boolean), 'the game files came through the worker');
    assert.equal(coins(await readSaveFile(page, 'save.json')), 60);
  } finally {
    await page.setOfflineMode(false);
  }
  assert.deepEqual(page.errors, []);
});

test('the console\'s reset clears the save for good, across the restart it asks for', async () => {
  await page.goto(server.url + '/kestrun.html?debug', { waitUntil: 'load' });
  page.logs.length = 0;
  await waitForGame(page);
  assert.equal(coins(await readSaveFile(page, 'save.json')), 60);
  await sleep(300);
  await page.keyboard.press('F1');
  await sleep(500);
  // "Reset Game" is the console's first button; a page cannot quit, so it starts over.
  const restarted = page.waitForNavigation({ waitUntil: 'load', timeout: 30000 });
  await page.mouse.click(130, 72);
  await restarted;
  page.logs.length = 0;
  await waitForGame(page);
  const save = await readSaveFile(page, 'save.json');
  assert.equal(save === null ? undefined : coins(save), undefined, 'no coins left: ' + save);
  assert.ok(save === null || [undefined, 1].includes(JSON.parse(save).values.crntlvl?.i), 'back at level 1: ' + save);
  assert.deepEqual(page.errors, []);
});

test('a save the database did not get before the page went away comes from the journal', async () => {
  // A fresh profile whose last page wrote its journal on hiding but was closed before the flush.
  const context = await browser.createBrowserContext();
  const fresh = await context.newPage();
  await fresh.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('journal-laid')) return;
    sessionStorage.setItem('journal-laid', '1');
    const save = JSON.stringify({ format: 'kestrun-save-1', values: { crncybsDefault: { f: 123 }, crntlvl: { i: 5 } } });
    localStorage.setItem('kestrun-save-journal', JSON.stringify({ generation: 1, files: { '/kestrun/save.json': save } }));
  });
  fresh.errors = [];
  fresh.on('pageerror', (e) => fresh.errors.push(String(e)));
  await fresh.goto(server.url + '/kestrun.html', { waitUntil: 'load' });
  await fresh.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  const save = await readSaveFile(fresh, 'save.json');
  assert.equal(coins(save), 123, save);
  assert.equal(JSON.parse(save).values.crntlvl.i, 5);
  // Once the database has it, the journal is dropped.
  await fresh.waitForFunction(() => localStorage.getItem('kestrun-save-journal') === null, { timeout: 20000 });
  await fresh.reload({ waitUntil: 'load' });
  await fresh.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  assert.equal(coins(await readSaveFile(fresh, 'save.json')), 123, 'kept after a reload');
  assert.deepEqual(fresh.errors, []);
  await context.close();
});

test('the single file starts on its own', async () => {
  const single = await open(browser, server.url + '/kestrun-single.html');
  await waitForGame(single);
  const requests = await single.evaluate(() =>
    performance.getEntriesByType('resource').map((e) => e.name).filter((n) => !n.endsWith('/favicon.ico')));
  assert.deepEqual(requests, [], 'nothing fetched beside the file');
  assert.deepEqual(single.errors, []);
  await single.close();
});
