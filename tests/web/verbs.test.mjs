// The headless verbs built for node print byte for byte what the native build prints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { root } from './support.mjs';

const run = promisify(execFile);
const native = process.env.KESTRUN_NATIVE || join(root, 'build', 'ci', 'kestrun');
const nodeBuild = join(root, 'build', 'web-build', 'kestrun-node.js');

async function both(args) {
  const dirs = [mkdtempSync(join(tmpdir(), 'kestrun-native-')), mkdtempSync(join(tmpdir(), 'kestrun-node-'))];
  try {
    const withDir = (d) => (args[0] === 'play' ? [...args, '--data-dir', d] : args);
    const opts = { maxBuffer: 64 << 20, encoding: 'buffer' };
    const [a, b] = await Promise.all([
      run(native, withDir(dirs[0]), opts),
      run(process.execPath, ['--no-experimental-fetch', nodeBuild, ...withDir(dirs[1])], opts),
    ]);
    return [a.stdout, b.stdout];
  } finally {
    dirs.forEach((d) => rmSync(d, { recursive: true, force: true }));
  }
}

test('the builds to compare are there', () => {
  assert.ok(existsSync(native), `native build at ${native} (bash scripts/test.sh builds it)`);
  assert.ok(existsSync(nodeBuild), `node build at ${nodeBuild} (bash scripts/web.sh builds it)`);
});

const cases = [['road', '--from', '-200', '--to', '2000']];
for (const bot of ['best', 'left', 'right', 'idle']) cases.push(['play', '--headless', '--levels', '30', '--bot', bot]);
for (const args of cases) {
  test(`kestrun ${args.join(' ')}`, async () => {
    const [fromNative, fromNode] = await both(args);
    assert.ok(fromNative.length > 0, 'the native build printed something');
    const lines = (b) => b.toString('utf8').split('\n');
    // Compare line by line first, so a difference is shown where it starts.
    assert.deepEqual(lines(fromNode), lines(fromNative));
    assert.ok(fromNode.equals(fromNative), 'byte for byte');
  });
}
