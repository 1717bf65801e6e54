// Measures a large amp pack import in the application (the page test host
// and its page in Chromium): how long the page and the command road wait
// while the pack is filed, how long the library's refresh takes after it,
// and how long the host takes to end on SIGTERM in the middle of an import.
//
//   cd src/AudioProcessor/Page && MIVO_PAGE_HOST=<build>/tools/pagehost/mivo_page_host \
//     MIVO_PAGE_RESOURCES=<build>/src/AudioProcessor/App/Resources \
//     MIVO_PAGE_SHIM=../../../tools/pagehost/shim/bridge-shim.js \
//     node ../../../scripts/pack-import-measure.mjs [amps, default 10000]
//
// Each amp of the pack is the default factory amp (its data, panel, meta and
// icon) under an id and a name of its own. MIVO_MEASURE_TRACE=1 prints the
// page's state while the list is drawn again.
import { once } from 'node:events';
import { createWriteStream, linkSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { Session, kDefaultAmp } from '../src/AudioProcessor/Page/tests/harness.mjs';

const amps = Number(process.argv[2] || 10000);
const session = new Session();
const command = (name, params) => session.command(`AudioProcessorManager.${name}`, params);
const seconds = (ms) => (ms / 1000).toFixed(1);

async function writePack(file, count, namePrefix) {
  const folder = await command('pathOfAmp', { id: kDefaultAmp });
  const json = (name) => JSON.parse(readFileSync(path.join(folder, name), 'utf8'));
  const [data, panel, meta] = [json('data.json'), json('template.json'), json('meta.json')];
  const icon = readFileSync(path.join(folder, 'icon.png')).toString('base64');
  const out = createWriteStream(file);
  for (let i = 0; i < count; i += 1) {
    const ampId = `${(0x10000000 + i).toString(16).toUpperCase()}-1111-2222-3333-000000000000`;
    const record = { ampId, ampData: data, ampPanel: panel, ampMeta: { ...meta, id: ampId, displayName: `${namePrefix} ${i}` }, ampIcon: icon };
    const line = `----VLMPACKVLMPACKSTART----\n${Buffer.from(JSON.stringify(record)).toString('base64')}\n----VLMPACKVLMPACKEND----\n`;
    if (!out.write(line)) {
      await once(out, 'drain');
    }
  }
  out.end();
  await once(out, 'finish');
}

// Waits `check` true, asking every 50 ms.
async function until(check, limitMs) {
  const end = Date.now() + limitMs;
  while (!(await check())) {
    if (Date.now() > end) {
      throw new Error('not reached');
    }
    await new Promise((resolve) => { setTimeout(resolve, 50); });
  }
}

function summary(name, times) {
  if (times.length === 0) {
    return `${name}: no calls`;
  }
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `${name}: ${times.length} calls, median ${at(0.5).toFixed(0)} ms, 99% ${at(0.99).toFixed(0)} ms, `
    + `longest ${sorted.at(-1).toFixed(0)} ms`;
}

await session.start();
try {
  const page = session.page;
  const docs = await session.command('Application.docPath');
  const file = path.join(docs, 'big.vlmpack');
  await writePack(file, amps, 'BIG');
  console.log(`pack of ${amps} amps written`);
  await page.getByRole('tab', { name: 'Library' }).click();
  await page.waitForSelector('.category[data-category="custom"]');
  const drawnBefore = await page.getAttribute('#library', 'data-loaded');

  await session.chooseNext([file]);
  const started = Date.now();
  await page.getByRole('button', { name: 'Import pack\u2026' }).click();
  const pageCalls = [];
  const roadCalls = [];
  const libraryCalls = [];
  const statuses = new Set();
  for (;;) {
    const status = await page.textContent('.library-status');
    if (!status.startsWith('Importing')) {
      break;
    }
    statuses.add(status.replace(/[0-9,]+/g, 'n'));
    // A command the page itself sends (its synchronous bridge call).
    pageCalls.push(await page.evaluate(() => {
      const t = performance.now();
      window.ObjCCallBack.nativeCommand('AudioProcessorManager.idOfCurrentPreset');
      return performance.now() - t;
    }));
    let t = Date.now();
    await command('idOfCurrentPreset');
    roadCalls.push(Date.now() - t);
    t = Date.now();
    await command('GetAmpIdWithPos', { category: 'custom', pos: 0 });
    libraryCalls.push(Date.now() - t);
    await new Promise((resolve) => { setTimeout(resolve, 100); });
  }
  const imported = Date.now();
  console.log(`import: ${seconds(imported - started)} s; progress lines seen: ${[...statuses].slice(0, 3).join(' | ')}`);
  console.log(`final line: ${(await page.textContent('.library-status')).slice(0, 200)}`);
  console.log(summary('the page\'s own call during the import', pageCalls));
  console.log(summary('a command through the host during the import', roadCalls));
  console.log(summary('a library command during the import', libraryCalls));
  const refreshCalls = [];
  await until(async () => {
    const t = Date.now();
    const drawn = await page.evaluate(() => document.getElementById('library').dataset.loaded);
    refreshCalls.push(Date.now() - t);
    if (process.env.MIVO_MEASURE_TRACE) {
      console.log(`${seconds(Date.now() - imported)} s: drawn ${drawn}, ${await page.textContent('.library-status')}`);
    }
    return drawn !== drawnBefore;
  }, 600000);
  console.log(`refresh after the import (promise resolved to list drawn): ${seconds(Date.now() - imported)} s,`
    + ` ${await page.locator('.category[data-category="custom"] .amp').count()} rows`);
  console.log(summary('the page asked meanwhile (a script run in it)', refreshCalls));

  // The pack again, in a fresh application, ended by SIGTERM once it is
  // under way. No browser there: a page call waiting in the test host when
  // its loop stops would hold the host's own HTTP server (the application
  // has none), and a fresh home keeps the host's removal of it short.
  const second = new Session();
  await second.start();
  try {
    await second.context.close();
    second.context = null;
    const secondDocs = await second.command('Application.docPath');
    linkSync(file, path.join(secondDocs, 'big.vlmpack'));
    const listFile = path.join(secondDocs, 'GlobalPresets', 'cate.json');
    const listed = readFileSync(listFile, 'utf8').length;
    const started = second.command('AudioProcessorManager.ImportPackFile',
      { filePath: path.join(secondDocs, 'big.vlmpack'), promiseId: 'again' }).catch(() => null);
    await until(async () => readFileSync(listFile, 'utf8').length > listed, 120000);
    const signalled = Date.now();
    second.host.kill('SIGTERM');
    await once(second.host, 'exit');
    console.log(`SIGTERM during an import: the host ended after ${Date.now() - signalled} ms`);
    await started;
  } finally {
    await second.stop();
  }
} finally {
  await session.stop();
}
