// Shared pieces of the browser tests: a static file server on 127.0.0.1, Chromium through
// puppeteer-core, and PNG decoding for checking screenshots.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const root = resolve(new URL('../..', import.meta.url).pathname);
export const webDir = join(root, 'build', 'web');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

/** Serves build/web on 127.0.0.1 at a free port; resolves to { url, close }. */
export async function serve(dir = webDir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    try {
      const body = await readFile(join(dir, path));
      res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((ok) => server.close(ok)) };
}

/** Debian's Chromium, headless, with WebGL 2 from SwiftShader and a fresh profile. */
export async function launch() {
  const executablePath = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
    '--disable-background-timer-throttling'];
  // Chromium refuses to start its sandbox as root; anyone else keeps it.
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath, headless: true, args, userDataDir: mkdtempSync(join(tmpdir(), 'kestrun-chromium-')),
    defaultViewport: { width: 405, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: true },
  });
}

/** Opens the game and collects the page's console errors and uncaught exceptions in `errors`. */
export async function open(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.logs = [];
  page.on('console', (m) => {
    page.logs.push(m.text());
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  // A meter on SDL's audio output: the loudest sample since the last reset.
  await page.evaluateOnNewDocument(() => {
    window.kestrunAudioPeak = 0;
    const create = AudioContext.prototype.createScriptProcessor;
    const native = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
    AudioContext.prototype.createScriptProcessor = function (...args) {
      const node = create.apply(this, args);
      let handler = null;
      Object.defineProperty(node, 'onaudioprocess', {
        get: () => handler,
        set: (h) => {
          handler = h;
          native.set.call(node, (e) => {
            h(e);
            const samples = e.outputBuffer.getChannelData(0);
            for (let i = 0; i < samples.length; i++)
              if (Math.abs(samples[i]) > window.kestrunAudioPeak) window.kestrunAudioPeak = Math.abs(samples[i]);
          });
        },
      });
      return node;
    };
  });
  page.on('requestfailed', (r) => {
    if (!r.url().endsWith('favicon.ico')) page.errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`);
  });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

/** Waits until the game is running its frames (the window mode's start line was printed). */
export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.calledRun && document.getElementById('loading').style.display === 'none', { timeout });
  const start = Date.now();
  while (!page.logs.some((l) => l.startsWith('kestrun: playing in a window'))) {
    if (Date.now() - start > timeout) throw new Error('the game did not start: ' + page.logs.join('\n'));
    await sleep(100);
  }
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

/** A file of the game's save folder, read inside the page (null when missing). */
export function readSaveFile(page, name) {
  return page.evaluate((n) => {
    try { return Module.FS.readFile('/kestrun/' + n, { encoding: 'utf8' }); } catch (e) { return null; }
  }, name);
}

/** The loudest sample the game played over `ms` milliseconds. */
export async function audioPeak(page, ms = 1500) {
  await page.evaluate(() => { window.kestrunAudioPeak = 0; });
  await sleep(ms);
  return page.evaluate(() => window.kestrunAudioPeak);
}

/** Waits until every change to the save folder made so far is in IndexedDB. */
export async function waitForFlush(page) {
  await page.waitForFunction(() => !Module.kestrunStorage.changed && !Module.kestrunStorage.busy, { timeout: 20000 });
}

/** Decodes an 8-bit, non-interlaced RGB or RGBA PNG (what Chromium writes) to { width, height, pixel(x, y) }. */
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit non-interlaced PNGs');
      colourType = data[9];
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const channels = colourType === 6 ? 4 : colourType === 2 ? 3 : 0;
  if (!channels) throw new Error('only RGB or RGBA PNGs');
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 255;
    }
  }
  return {
    width, height,
    pixel: (x, y) => {
      const o = Math.floor(y) * stride + Math.floor(x) * channels;
      return [out[o], out[o + 1], out[o + 2]];
    },
  };
}
