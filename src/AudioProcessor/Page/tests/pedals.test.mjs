// A guitarist at the page: named controls, pedals in the chain, model swaps.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { kDefaultAmp, Session } from './harness.mjs';

const session = new Session();
before(() => session.start());
after(() => session.stop());

const page = () => session.page;
const blocksFolder = () => path.join(process.env.MIVO_PAGE_RESOURCES, 'HTML', 'Config', 'blocks');
const blockDoc = (id) => JSON.parse(readFileSync(path.join(blocksFolder(), `${id}.json`), 'utf8')).data;
const blockIndex = () => JSON.parse(readFileSync(path.join(blocksFolder(), 'index.json'), 'utf8')).blocks;

// A label no player can read: "Knob 3", "Parameter 12", "7" or nothing.
const kUnnamed = /^\s*((knob|parameter)\s*\d+|\d+)?\s*$/i;

const chainIds = () => session.chainIds();

// Names and accessible labels of every control under `selector`.
async function controlLabels(selector) {
  return page().$$eval(`${selector} .knob`, (knobs) => knobs.flatMap((knob) => {
    const control = knob.querySelector('input, button, select');
    return [knob.querySelector('.knob-name').textContent, control ? control.getAttribute('aria-label') : ''];
  }));
}

async function openEditor(id) {
  await page().locator(`#chain li[data-id="${id}"] .block-name`).click();
  await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
}

async function facePanel() {
  await page().locator('#amp-face .panel-knobs[data-state="named"]').waitFor();
  return page().$$eval('#amp-face .knob', (knobs) => knobs.map((knob) => ({
    block: knob.dataset.block, index: Number(knob.dataset.index), state: knob.dataset.state,
    name: knob.querySelector('.knob-name').textContent,
  })));
}

// Turns a rotary knob to its end with the keyboard.
async function turnToEnd(knob) {
  await knob.locator('input').focus();
  await page().keyboard.press('End');
}

describe('named controls', () => {
  test('no control of the default amp face, the noise gate or any block editor is unnamed', async () => {
    const face = await facePanel();
    assert.ok(face.length > 0);
    for (const knob of face) {
      assert.doesNotMatch(knob.name, kUnnamed, JSON.stringify(knob));
      assert.equal(knob.state, 'ready', JSON.stringify(knob));
    }
    for (const label of await controlLabels('#amp-face')) {
      assert.doesNotMatch(label, kUnnamed);
    }
    await page().locator('#noise-gate .gate-params[data-state="named"]').waitFor();
    const gate = await controlLabels('#noise-gate');
    assert.ok(gate.length > 0);
    for (const label of gate) {
      assert.doesNotMatch(label, kUnnamed);
    }
    for (const id of await chainIds()) {
      if (blockIndex().find((b) => b.id === id).placeholder) {
        continue;
      }
      await openEditor(id);
      for (const label of await controlLabels('#block-editor')) {
        assert.doesNotMatch(label, kUnnamed, `${id}: "${label}"`);
      }
      assert.equal(await page().textContent('#block-editor-title'), blockDoc(id).name);
    }
  });

  test('every control name shows whole on a pedal face and in a block editor, on two lines at most', async () => {
    const faceNames = new Set();
    const editorNames = new Set();
    for (const entry of blockIndex()) {
      const doc = blockDoc(entry.id);
      doc.controls.filter((c) => !c.hidden).forEach((c) => editorNames.add(c.name));
      if (entry.offered) {
        doc.face.forEach((pid) => faceNames.add(doc.controls.find((c) => c.pid === pid).name));
      }
    }
    // Each name in a knob as the chain's pedals and the editor lay it out.
    const cut = await page().evaluate(([lists]) => lists.flatMap(([holderClass, names]) => {
      const holder = Object.assign(document.createElement('div'), { className: holderClass });
      const knob = Object.assign(document.createElement('div'), { className: 'knob kind-knob' });
      const name = Object.assign(document.createElement('span'), { className: 'knob-name' });
      const word = Object.assign(document.createElement('span'), { className: 'knob-name' });
      word.style.cssText = 'position: absolute; white-space: nowrap';
      holder.style.cssText = 'position: absolute; visibility: hidden';
      knob.append(name, word);
      holder.append(knob);
      document.querySelector('#amp-view').append(holder);
      const twoLines = 2.5 * Number.parseFloat(getComputedStyle(name).fontSize);
      const wordFits = (w) => { word.textContent = w; return word.getBoundingClientRect().width <= knob.clientWidth; };
      const found = names.filter((text) => {
        name.textContent = text;
        return name.scrollWidth > name.clientWidth || name.getBoundingClientRect().height > twoLines
          || !text.split(/\s+/).every(wordFits);
      }).map((text) => `${holderClass}: ${text}`);
      holder.remove();
      return found;
    }), [[['pedal-knobs', [...faceNames]], ['param-group', [...editorNames]]]]);
    assert.deepEqual(cut, []);

    // In each editor of the chain every control stays inside its own box,
    // so no name or control runs into its neighbour.
    for (const id of await chainIds()) {
      if (blockIndex().find((b) => b.id === id).placeholder) {
        continue;
      }
      await openEditor(id);
      const spilled = await page().$$eval('#block-editor .knob', (knobs) => knobs.flatMap((knob) => {
        const box = knob.getBoundingClientRect();
        return [...knob.querySelectorAll('.knob-name, button, select')].filter((part) => {
          const r = part.getBoundingClientRect();
          return r.left < box.left - 0.5 || r.right > box.right + 0.5;
        }).map((part) => `${knob.querySelector('.knob-name').textContent}: ${part.tagName}`);
      }));
      assert.deepEqual(spilled, [], id);
    }
  });

  test('the chain shows every block by its display name and empty slots as slots', async () => {
    for (const id of await chainIds()) {
      const doc = blockDoc(id);
      const item = page().locator(`#chain li[data-id="${id}"]`);
      if (doc.placeholder) {
        assert.equal(await item.getAttribute('class'), 'block slot');
        await item.getByRole('button', { name: /^Add a pedal/ }).waitFor();
      } else {
        assert.equal(await item.locator('.block-name').textContent(), doc.name);
      }
    }
  });

  test('every offered effect is in the pedal browser under its category, and nothing else', async () => {
    const offered = blockIndex().filter((b) => b.offered && !b.placeholder);
    await page().locator('#chain li.slot .slot-add').first().click();
    const browser = page().locator('#pedal-browser');
    await browser.waitFor();
    const listed = await browser.locator('.browser-pedal').evaluateAll((buttons) => buttons.map((b) => ({
      id: b.dataset.id, name: b.textContent, category: b.closest('.browser-group').dataset.category,
    })));
    assert.deepEqual(listed.map((b) => b.id).sort(), offered.map((b) => b.id).sort());
    for (const entry of listed) {
      const known = offered.find((b) => b.id === entry.id);
      assert.equal(entry.name, known.name);
      assert.equal(entry.category, known.category);
    }
    await browser.getByRole('button', { name: 'Close' }).click();
    await browser.waitFor({ state: 'hidden' });
  });
});

describe('pedal browser', () => {
  const browser = () => page().locator('#pedal-browser');

  async function openBrowser() {
    await page().locator('#chain li.slot .slot-add').first().click();
    await browser().waitFor();
  }

  async function closeBrowser() {
    await browser().getByRole('button', { name: 'Close' }).click();
    await browser().waitFor({ state: 'hidden' });
  }

  // Whether the heading of a category lies inside the visible part of the
  // pedal list (run in the page).
  const headingInView = (key) => {
    const list = document.querySelector('#pedal-browser .browser-groups').getBoundingClientRect();
    const heading = document.querySelector(`#pedal-browser .browser-group[data-category="${key}"] h3`)
      .getBoundingClientRect();
    return heading.top >= list.top - 1 && heading.bottom <= list.bottom + 1;
  };
  const headingShown = (key) => page().evaluate(headingInView, key);

  test('the wheel over the pedals reaches the last category, nothing needs sideways scrolling, '
    + 'and the category list shows each category', async () => {
    await openBrowser();
    const keys = await browser().locator('.browser-group').evaluateAll((sections) => sections.map((s) => s.dataset.category));
    const offered = new Set(blockIndex().filter((b) => b.offered && !b.placeholder).map((b) => b.category));
    assert.deepEqual(new Set(keys), offered);
    assert.ok(keys.length >= 16, JSON.stringify(keys));
    const last = keys[keys.length - 1];
    assert.equal(await headingShown(last), false);
    const sideways = await browser().locator('.browser-groups').evaluate((list) => list.scrollWidth - list.clientWidth);
    assert.ok(sideways <= 1, `the pedal list is ${sideways} px wider than its box`);

    const box = await browser().locator('.browser-groups').boundingBox();
    await page().mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (let turn = 0; turn < 80 && !(await headingShown(last)); turn += 1) {
      await page().mouse.wheel(0, 240);
    }
    await page().waitForFunction(headingInView, last, { timeout: 20000 });
    await session.screenshot('pedal-browser-scrolled');

    const listed = await browser().locator('.browser-category').evaluateAll((buttons) => buttons.map((b) => b.dataset.category));
    assert.deepEqual(listed, keys);
    for (const key of [keys[0], keys[Math.floor(keys.length / 2)], last, keys[1]]) {
      await browser().locator(`.browser-category[data-category="${key}"]`).click();
      assert.ok(await headingShown(key), key);
      assert.equal(await browser().locator(`.browser-category[data-category="${key}"]`).getAttribute('aria-current'), 'true');
    }
    await closeBrowser();
  });

  test('the search box finds pedals by name and whole categories by their name', async () => {
    await openBrowser();
    const filter = browser().getByRole('searchbox');
    const shown = () => browser().locator('.browser-pedal').evaluateAll((buttons) => buttons.map((b) => b.dataset.id));
    const offered = blockIndex().filter((b) => b.offered && !b.placeholder);

    await filter.fill('compressor & dynamics');
    assert.deepEqual((await shown()).sort(), offered.filter((b) => b.category === 'dynamics').map((b) => b.id).sort());
    await filter.fill('Klon');
    const klon = offered.filter((b) => b.name.toLowerCase().includes('klon')).map((b) => b.id).sort();
    assert.ok(klon.length > 0);
    assert.deepEqual((await shown()).sort(), klon);
    // Chorus, flanger, phaser and tremolo pedals go by "modulation".
    await filter.fill('modulation');
    const modulation = ['chorus', 'flanger-phaser', 'tremolo-rotary', 'modulation-designer'];
    assert.deepEqual((await shown()).sort(),
      offered.filter((b) => modulation.includes(b.category)).map((b) => b.id).sort());
    await filter.fill('designer');
    const designers = ['distortion-designer', 'modulation-designer', 'delay-designer'];
    assert.deepEqual((await shown()).sort(),
      offered.filter((b) => designers.includes(b.category)).map((b) => b.id).sort());
    await filter.fill('no such pedal');
    assert.deepEqual(await shown(), []);
    assert.match(await browser().locator('.browser-status').textContent(), /No pedal or category matches/);
    await closeBrowser();
  });
});

describe('pedals', () => {
  const drive = 'ORBA.TS9';
  const delay = () => (blockIndex().find((b) => b.id === 'ORBA.Delay' && b.offered)
    || blockIndex().find((b) => b.offered && b.category === 'delay')).id;
  let savedId = '';
  let delayTime = null;

  async function addPedal(slot, id) {
    await page().locator(`#chain li.slot[data-id="${slot}"] .slot-add`).click();
    const browser = page().locator('#pedal-browser');
    await browser.waitFor();
    await browser.locator(`.browser-pedal[data-id="${id}"]`).click();
    await browser.waitFor({ state: 'hidden' });
    await page().locator(`#chain li.pedal[data-id="${id}"]`).waitFor();
  }

  test('a drive before the preamp and a delay after the cabinet play in the chain with named knobs', async () => {
    const before = await chainIds();
    const front = before.indexOf('mivo.predistortion');
    const back = before.indexOf('mivo.postdistortion');
    assert.ok(front >= 0 && front < before.indexOf('mivo.preamp'), JSON.stringify(before));
    assert.ok(back > before.indexOf('mivo.cab2'), JSON.stringify(before));

    await page().locator('#chain li.slot[data-id="mivo.predistortion"] .slot-add').click();
    await page().locator('#pedal-browser').waitFor();
    await session.screenshot('pedal-browser');
    await page().locator(`#pedal-browser .browser-pedal[data-id="${drive}"]`).click();
    await page().locator(`#chain li.pedal[data-id="${drive}"]`).waitFor();
    await addPedal('mivo.postdistortion', delay());

    const now = await chainIds();
    assert.equal(now[front], drive);
    assert.equal(now[back], delay());
    for (const id of [drive, delay()]) {
      const pedal = page().locator(`#chain li.pedal[data-id="${id}"]`);
      assert.equal(await pedal.locator('.block-name').textContent(), blockDoc(id).name);
      await pedal.locator('.pedal-knobs .knob').first().waitFor();
      for (const label of await controlLabels(`#chain li.pedal[data-id="${id}"]`)) {
        assert.doesNotMatch(label, kUnnamed);
      }
    }

    // The delay chosen last is open in the editor: its time knob.
    await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
    assert.equal(await page().textContent('#block-editor-title'), blockDoc(delay()).name);
    const time = blockDoc(delay()).controls.find((c) => !c.hidden && /time/i.test(c.name));
    assert.ok(time, 'the delay has a time knob');
    const knob = page().locator(`#block-editor .knob[data-index="${time.pid}"]`);
    assert.equal(await knob.locator('.knob-name').textContent(), time.name);
    const textBefore = await knob.locator('output').textContent();
    await turnToEnd(knob);
    const textAfter = await knob.locator('output').textContent();
    assert.notEqual(textAfter, textBefore);
    assert.equal(textAfter, await session.command('Fx.GetParameterText', { id: delay(), index: time.pid }));
    // The pedal's own time knob in the chain moved with it.
    const onPedal = page().locator(`#chain li.pedal[data-id="${delay()}"] .knob[data-index="${time.pid}"] output`);
    assert.equal(await onPedal.textContent(), textAfter);
    delayTime = await session.command('Fx.GetParameter', { id: delay(), index: time.pid });
    assert.equal(delayTime, 1);
    await session.screenshot('pedal-editor');
    await page().evaluate(() => { document.querySelector('main').scrollTop = 0; });
    await session.screenshot('amp-with-pedals');
  });

  test('a rotary knob turns by drag, wheel and keys, and a double-click brings its default back', async () => {
    const control = blockDoc(delay()).controls.filter((c) => !c.hidden && c.kind === 'knob')[1];
    const knob = page().locator(`#block-editor .knob[data-index="${control.pid}"]`);
    const value = () => session.command('Fx.GetParameter', { id: delay(), index: control.pid });
    const input = knob.locator('input');
    assert.equal(await input.getAttribute('aria-label'), control.name);
    await session.command('Fx.SetParameter', { id: delay(), index: control.pid, value: 0.2 });
    await page().locator(`#block-editor .knob[data-index="${control.pid}"] input`).evaluate((node) => node.blur());

    await knob.scrollIntoViewIfNeeded();
    const box = await knob.locator('.knob-dial').boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page().mouse.move(x, y);
    await page().mouse.down();
    await page().mouse.move(x, y - 40, { steps: 4 });
    await page().mouse.up();
    const dragged = await value();
    assert.ok(dragged > 0.4 && dragged < 0.5, `dragged up to ${dragged}`);
    assert.equal(await input.getAttribute('aria-valuetext'),
      await session.command('Fx.GetParameterText', { id: delay(), index: control.pid }));

    await page().mouse.move(x, y);
    await page().mouse.wheel(0, -100);
    await page().waitForFunction(([id, index, was]) => {
      const answer = JSON.parse(window.ObjCCallBack.nativeCommand('Fx.GetParameter', JSON.stringify({ id, index })));
      return answer > was;
    }, [delay(), control.pid, dragged]);
    const wheeled = await value();
    assert.ok(Math.abs(wheeled - dragged - 0.02) < 1e-6, `wheel ${dragged} -> ${wheeled}`);

    await page().keyboard.press('ArrowLeft');
    assert.ok(await value() < wheeled);

    await knob.locator('.knob-dial').dblclick();
    assert.ok(Math.abs(await value() - control.default) < 1e-3, `default ${control.default}`);
  });

  test('saving the amp and loading it again keeps both pedals and their settings', async () => {
    const icon = (await session.command('AudioProcessorManager.DataUrlOfAmpIcon',
      { id: await session.command('AudioProcessorManager.idOfCurrentPreset') })).replace(/^data:image\/png;base64,/, '');
    savedId = await session.command('AudioProcessorManager.SaveAsPreset',
      { name: 'Pedal Amp', category: 'custom', smallIconData: icon });
    assert.ok(typeof savedId === 'string' && savedId !== '');
    const [other] = (await session.command('AudioProcessorManager.GetFactoryDefaultAmps')).slice(-1);
    await session.command('AudioProcessorManager.LoadPreset', { id: other });
    assert.ok(!(await chainIds()).includes(drive));
    await session.command('AudioProcessorManager.LoadPreset', { id: savedId });
    await session.reload();
    const ids = await chainIds();
    assert.ok(ids.includes(drive) && ids.includes(delay()), JSON.stringify(ids));
    const time = blockDoc(delay()).controls.find((c) => !c.hidden && /time/i.test(c.name));
    assert.equal(await session.command('Fx.GetParameter', { id: delay(), index: time.pid }), delayTime);
    await page().locator(`#chain li.pedal[data-id="${drive}"]`).waitFor();
    await page().locator(`#chain li.pedal[data-id="${delay()}"]`).waitFor();
  });

  test('removing a pedal puts its empty slot back, and the pedal brings its settings when it returns', async () => {
    const before = await chainIds();
    const at = before.indexOf(drive);
    const level = blockDoc(drive).controls.find((c) => !c.hidden && c.kind === 'knob');
    await session.command('Fx.SetParameter', { id: drive, index: level.pid, value: 0.123 });
    await page().getByRole('button', { name: `Remove ${blockDoc(drive).name}` }).click();
    await page().locator('#chain li.slot[data-id="mivo.predistortion"]').waitFor();
    const after = await chainIds();
    assert.equal(after[at], 'mivo.predistortion');
    assert.ok(!after.includes(drive));
    await addPedal('mivo.predistortion', drive);
    assert.ok(Math.abs(await session.command('Fx.GetParameter', { id: drive, index: level.pid }) - 0.123) < 1e-6);
  });

  test('a pedal comes out while the three empty slots are all in the chain', async () => {
    await session.loadAmp(kDefaultAmp);
    const before = await chainIds();
    const slots = blockIndex().filter((b) => b.placeholder).map((b) => b.id);
    assert.ok(['mivo.predistortion', 'mivo.postdistortion', 'mivo.filter'].every((id) => before.includes(id)));
    const at = before.indexOf('mivo.reverb');
    assert.ok(at >= 0, JSON.stringify(before));

    await page().getByRole('button', { name: `Remove ${blockDoc('mivo.reverb').name}` }).click();
    await page().locator('#chain li.pedal[data-id="mivo.reverb"]').waitFor({ state: 'detached' });
    const after = await chainIds();
    assert.ok(slots.includes(after[at]), `an empty slot at ${at}: ${JSON.stringify(after)}`);
    assert.equal(after.length, before.length);
    await page().locator(`#chain li.slot[data-id="${after[at]}"] .slot-add`).waitFor();
    await addPedal(after[at], 'mivo.reverb');
    assert.deepEqual(await chainIds(), before);
  });
});

// The root mean square of `samples` from `from` to `to` seconds.
function level({ sampleRate, channels }, from, to) {
  const part = channels[0].subarray(Math.round(from * sampleRate), Math.round(to * sampleRate));
  return Math.sqrt(part.reduce((sum, x) => sum + x * x, 0) / part.length);
}

// How much of `heard` is not in `reference` from `from` to `to` seconds,
// against the reference's level there.
function change(heard, reference, from, to) {
  const rate = heard.sampleRate;
  const a = heard.channels[0].subarray(Math.round(from * rate), Math.round(to * rate));
  const b = reference.channels[0].subarray(Math.round(from * rate), Math.round(to * rate));
  const difference = Math.sqrt(a.reduce((sum, x, i) => sum + (x - b[i]) ** 2, 0) / a.length);
  return difference / level(reference, from, to);
}

describe('pedal designers and second ids', () => {
  const browser = () => page().locator('#pedal-browser');

  async function choose(slot, id) {
    await page().locator(`#chain li.slot[data-id="${slot}"] .slot-add`).click();
    await browser().waitFor();
    await browser().locator(`.browser-pedal[data-id="${id}"]`).click();
    await browser().waitFor({ state: 'hidden' });
    await page().locator(`#chain li.pedal[data-id="${id}"]`).waitFor();
  }

  const pid = (id, name) => blockDoc(id).controls.find((c) => !c.hidden && c.name === name).pid;

  // The default amp, its three pedal slots empty (the page follows a load).
  async function freshAmp() {
    await session.command('AudioProcessorManager.LoadPreset', { id: kDefaultAmp });
    await page().locator('#chain li.slot[data-id="mivo.predistortion"]').waitFor();
  }

  // The default amp with pedal `id` in `slot`: the controls of its face in the chain.
  async function freshPedalFace(slot, id) {
    await freshAmp();
    await choose(slot, id);
    const face = page().locator(`#chain li.pedal[data-id="${id}"] .pedal-knobs .knob`);
    await face.first().waitFor();
    return face;
  }

  test('a delay engine and the distortion designer\'s stages, chosen by their designer, play through the engine',
    async () => {
      await freshAmp();
      await page().locator('#chain li.slot[data-id="mivo.predistortion"] .slot-add').click();
      await browser().waitFor();
      await browser().locator('.browser-category[data-category="distortion-designer"]').click();
      const stages = await browser().locator('.browser-group[data-category="distortion-designer"] .browser-pedal')
        .evaluateAll((buttons) => buttons.map((b) => b.dataset.id));
      assert.deepEqual(stages.sort(), ['ZR.EQ', 'ZR.Filter', 'ZR.GEQ', 'ZR.PostDist', 'ZR.Power', 'ZR.PreDist']);
      await session.screenshot('pedal-browser-designers');
      await browser().locator('.browser-pedal[data-id="ZR.PreDist"]').click();
      await page().locator('#chain li.pedal[data-id="ZR.PreDist"]').waitFor();
      const engine = 'MivoDelay.StandardDelay';
      await choose('mivo.postdistortion', 'ZR.PostDist');
      await choose('mivo.filter', engine);
      for (const id of ['ZR.PreDist', 'ZR.PostDist', engine]) {
        assert.equal(await page().locator(`#chain li.pedal[data-id="${id}"] .block-name`).textContent(),
          blockDoc(id).name);
      }

      // One echo, a third of a second after the burst.
      await session.command('Fx.SetParameter', { id: engine, index: pid(engine, 'Feedback'), value: 0 });
      await session.command('Fx.SetParameter', { id: engine, index: pid(engine, 'Time'), value: 0.35 });
      const echo = Number.parseFloat(
        await session.command('Fx.GetParameterText', { id: engine, index: pid(engine, 'Time') })) / 1000;
      assert.ok(echo > 0.2 && echo < 0.5, `echo after ${echo} s`);
      // The amp's reverb rings as loud as an echo: it rests while we listen.
      await session.command('Fx.Deactivate', { id: 'mivo.reverb' });
      // The engine's delay glides to its time as it plays: two seconds bring it there.
      await session.listen(2);
      const seconds = 0.2 + echo + 0.1;
      const heard = [await session.listen(seconds)];
      for (const id of [engine, 'ZR.PostDist', 'ZR.PreDist']) {
        await session.command('Fx.Deactivate', { id });
        heard.push(await session.listen(seconds));
      }
      const [all, distorted, preOnly, none] = heard;
      for (const sound of heard) {
        assert.ok(sound.channels.every((channel) => channel.every(Number.isFinite)));
      }
      assert.ok(level(none, 0.1, 0.14) > 1e-3, 'the amp plays the burst');
      // Each stage changes the burst as it passes, by far more than rounding.
      assert.ok(change(preOnly, none, 0.1, 0.14) > 0.1, 'the pre-distortion stage is heard');
      assert.ok(change(distorted, preOnly, 0.1, 0.14) > 0.1, 'the post-distortion stage is heard');
      // The echo: as loud as the burst, where the amp alone has long gone quiet.
      const at = [0.1 + echo, 0.14 + echo];
      assert.ok(level(all, ...at) > 0.3 * level(all, 0.1, 0.14), 'the echo is heard');
      assert.ok(level(distorted, ...at) < 0.01 * level(all, ...at), 'the echo is the engine\'s');
      for (const id of [engine, 'ZR.PostDist', 'ZR.PreDist', 'mivo.reverb']) {
        await session.command('Fx.Activate', { id });
      }

      // Every module the browser offers under a designer plays as a block of
      // the chain: in the last slot in turn, it gives sound and no NaN.
      let slot = engine;
      for (const { id } of blockIndex().filter((b) => b.offered && b.category.endsWith('-designer'))) {
        if (id !== slot) {
          assert.ok(await session.command('AudioProcessorManager.ChangeBlockFxWithId', { fromId: slot, toId: id }) >= 0);
          slot = id;
        }
        const sound = await session.listen(0.3);
        assert.ok(sound.channels.every((channel) => channel.every(Number.isFinite)), id);
        assert.ok(level(sound, 0.1, 0.3) > 1e-6, `${id} is silent`);
      }
    });

  test('a band of Parametric EQ 8 turned in its editor travels in hertz and moves the cut it makes', async () => {
    const eq = 'mivo.eq';
    await freshAmp();
    await choose('mivo.filter', eq);
    await openEditor(eq);
    const knob = (name) => page().locator(`#block-editor .knob[data-index="${pid(eq, name)}"]`);
    const stored = (name) => session.command('Fx.GetParameter', { id: eq, index: pid(eq, name) });
    const shown = async (name) => {
      const text = await knob(name).locator('output').textContent();
      assert.equal(text, await session.command('Fx.GetParameterText', { id: eq, index: pid(eq, name) }), name);
      return text;
    };
    // The knobs start where the block does: 100 Hz, 0 dB, Q 0.7.
    assert.equal(await shown('Band 2 Freq'), '100Hz');
    assert.equal(await shown('Band 2 Gain'), '0.0dB');
    assert.equal(await shown('Band 2 Q'), '0.70');
    const position = async (name) => Number(await knob(name).locator('input').inputValue());
    // A log travel: 100 Hz is log(5) / log(1000) of the way from 20 Hz to 20 kHz.
    assert.ok(Math.abs(await position('Band 2 Freq') - Math.log(5) / Math.log(1000)) < 0.01);
    await page().evaluate(() => { document.querySelector('#block-editor').scrollIntoView(); });
    await session.screenshot('parametric-eq-editor');

    // Band 2 on and cut all the way, then turned to the burst's 220 Hz: a
    // third of a log turn from 20 Hz to 20 kHz is 200 Hz, each key 1/100 more.
    await knob('Band 2 On').locator('button').click();
    await knob('Band 2 Gain').locator('input').focus();
    await page().keyboard.press('Home');
    assert.equal(await stored('Band 2 Gain'), -24);
    assert.equal(await shown('Band 2 Gain'), '-24.0dB');
    await knob('Band 2 Freq').locator('input').focus();
    await page().keyboard.press('Home');
    assert.equal(await stored('Band 2 Freq'), 20);
    for (let i = 0; i < 35; i += 1) {
      await page().keyboard.press('ArrowUp');
    }
    const hz = await stored('Band 2 Freq');
    assert.ok(Math.abs(hz - 224) < 1, `the band at ${hz} Hz`);
    assert.equal(await shown('Band 2 Freq'), `${Math.round(hz)}Hz`);
    await session.command('Fx.Deactivate', { id: 'mivo.reverb' });
    const cut = await session.listen(0.3);
    // Turned to the top of its travel, the band leaves the burst alone.
    await page().keyboard.press('End');
    assert.equal(await stored('Band 2 Freq'), 20000);
    const open = await session.listen(0.3);
    await session.command('Fx.Activate', { id: 'mivo.reverb' });
    assert.ok(level(open, 0.1, 0.14) > 1e-3, 'the amp plays the burst');
    // The knob's deepest cut, 24 dB about an octave wide at the burst's pitch, takes most of it.
    assert.ok(level(cut, 0.1, 0.14) < 0.3 * level(open, 0.1, 0.14),
      `cut ${level(cut, 0.1, 0.14)}, open ${level(open, 0.1, 0.14)}`);
  });

  test('Parametric EQ 8 shows its low shelf\'s switch beside its gain on its face, and the gain is heard', async () => {
    const eq = 'mivo.eq';
    const face = await freshPedalFace('mivo.filter', eq);
    assert.deepEqual(await face.locator('.knob-name').allTextContents(), ['Low Shelf On', 'Low Shelf Gain', 'Level']);
    const control = (name) => face.filter({ has: page().locator('.knob-name', { hasText: name }) });
    assert.equal(await control('Low Shelf On').locator('button').textContent(), 'Off');
    await session.command('Fx.Deactivate', { id: 'mivo.reverb' });
    await session.listen(1); // the pedal's and the reverb's switching fades pass
    const flat = await session.listen(0.3);
    // The band starts off: its gain alone changes nothing, and the switch beside it says why.
    await turnToEnd(control('Low Shelf Gain'));
    assert.equal(await session.command('Fx.GetParameter', { id: eq, index: pid(eq, 'Low Shelf Gain') }), 24);
    assert.equal(await control('Low Shelf Gain').locator('output').textContent(), '24.0dB');
    const off = await session.listen(0.3);
    // (Two hearings of the amp differ by up to a tenth: its state moves on between them.)
    const [offLevel, flatLevel] = [level(off, 0.1, 0.14), level(flat, 0.1, 0.14)];
    assert.ok(Math.abs(offLevel / flatLevel - 1) < 0.25,
      `a band switched off is not heard: ${offLevel} against ${flatLevel}`);
    // Switched on from the face, the shelf's 24 dB below 100 Hz lifts the burst.
    await control('Low Shelf On').locator('button').click();
    assert.equal(await session.command('Fx.GetParameter', { id: eq, index: pid(eq, 'Low Shelf On') }), 1);
    assert.equal(await control('Low Shelf On').locator('button').textContent(), 'On');
    await session.screenshot('parametric-eq-face');
    const lifted = await session.listen(0.3);
    await session.command('Fx.Activate', { id: 'mivo.reverb' });
    // Measured: three times as loud.
    assert.ok(level(lifted, 0.1, 0.14) > 2 * Math.max(flatLevel, offLevel),
      `shelf on ${level(lifted, 0.1, 0.14)}, off ${offLevel}`);
  });

  test('Pattern Delay\'s length and tap times read in their units, and follow its grid', async () => {
    const delay = 'TRV.TimeModeler';
    await freshAmp();
    await choose('mivo.filter', delay);
    await openEditor(delay);
    const shown = async (name) => {
      const text = await page().locator(`#block-editor .knob[data-index="${pid(delay, name)}"] output`).textContent();
      assert.equal(text, await session.command('Fx.GetParameterText', { id: delay, index: pid(delay, name) }), name);
      return text;
    };
    // On the note grid the pattern is one bar whatever Length holds, and the
    // tap times count quarter notes in sixteenths.
    assert.equal(await shown('Length'), '1 bar (1/4)');
    assert.equal(await shown('Tap 1 Time'), '2 0.0/4');
    // The fixed grid plays Length in ms: the other controls read again at once.
    await page().locator(`#block-editor .knob[data-index="${pid(delay, 'Grid')}"] select`)
      .selectOption({ label: 'Fixed Length' });
    const grid = await session.command('Fx.GetParameter', { id: delay, index: pid(delay, 'Grid') });
    assert.ok(Math.abs(grid - 0.002) < 1e-6, `grid ${grid}`);
    assert.equal(await shown('Length'), '4000ms');
    assert.equal(await shown('Tap 1 Time'), '1000 ms');
  });

  test('Wah HD shows its Pedal on its face in the chain, and that knob rocks the pedal', async () => {
    const wah = 'TRV.WahHD';
    const knobs = await freshPedalFace('mivo.predistortion', wah);
    assert.equal(await knobs.first().locator('.knob-name').textContent(), 'Pedal');
    assert.equal(Number(await knobs.first().getAttribute('data-index')), pid(wah, 'Pedal'));
    await turnToEnd(knobs.first());
    assert.equal(await session.command('Fx.GetParameter', { id: wah, index: pid(wah, 'Pedal') }), 1);
  });

  test('a sound is offered once; its second id still comes into the chain with its name, '
    + 'over the socket and from a stored amp', async () => {
    const first = 'ORBA.TS9';
    const second = 'TRV.TS9';
    await page().locator('#chain li.slot[data-id="mivo.postdistortion"] .slot-add').click();
    await browser().waitFor();
    await browser().getByRole('searchbox').fill(blockDoc(first).name);
    assert.deepEqual(await browser().locator('.browser-pedal').evaluateAll((b) => b.map((x) => x.dataset.id)), [first]);
    await browser().getByRole('button', { name: 'Close' }).click();

    assert.ok(await session.socketCommand('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.postdistortion', toId: second }) >= 0);
    const pedal = () => page().locator(`#chain li.pedal[data-id="${second}"]`);
    const named = async () => {
      await pedal().locator('.pedal-knobs .knob').first().waitFor();
      assert.equal(await pedal().locator('.block-name').textContent(), blockDoc(first).name);
      for (const label of await controlLabels(`#chain li.pedal[data-id="${second}"]`)) {
        assert.doesNotMatch(label, kUnnamed);
      }
    };
    await named();

    const icon = (await session.command('AudioProcessorManager.DataUrlOfAmpIcon',
      { id: await session.command('AudioProcessorManager.idOfCurrentPreset') })).replace(/^data:image\/png;base64,/, '');
    const stored = await session.command('AudioProcessorManager.SaveAsPreset',
      { name: 'Second Id Amp', category: 'custom', smallIconData: icon });
    assert.ok(typeof stored === 'string' && stored !== '');
    await session.command('AudioProcessorManager.LoadPreset', { id: kDefaultAmp });
    await pedal().waitFor({ state: 'detached' });
    await session.command('AudioProcessorManager.LoadPreset', { id: stored });
    assert.ok((await chainIds()).includes(second));
    await named();
  });
});

describe('model swaps', () => {
  test('swapping the preamp keeps the amp face playing and swapping back restores the first model', async () => {
    const from = 'mivo.preamp';
    const to = 'mivo.crunchpreamp';
    const face = await facePanel();
    const onPreamp = face.filter((knob) => knob.block === from);
    assert.ok(onPreamp.length > 0);
    const gain = onPreamp[0];
    await session.command('Fx.SetParameter', { id: from, index: gain.index, value: 0.321 });

    await openEditor(from);
    await page().getByRole('combobox', { name: 'Model' }).selectOption(to);
    await page().locator(`#chain li[data-id="${to}"]`).waitFor();
    assert.equal(await page().locator(`#chain li[data-id="${to}"] .block-name`).textContent(), blockDoc(to).name);
    assert.ok(!(await chainIds()).includes(from));

    const swapped = await facePanel();
    const ids = await chainIds();
    for (const [slot, knob] of swapped.entries()) {
      assert.ok(ids.includes(knob.block), `knob ${slot} (${knob.name}) maps ${knob.block}`);
      assert.equal(knob.state, 'ready');
    }
    for (const slot of onPreamp.map((knob) => face.indexOf(knob))) {
      const knob = swapped[slot];
      assert.equal(knob.block, to, `knob ${slot} follows the new preamp`);
      // The parameter of the same name, or one whose name ends alike ("Gain": "Normal Gain").
      const control = blockDoc(to).controls.find((c) => c.pid === knob.index);
      assert.equal(knob.name, control.name);
      assert.equal(knob.name.split(' ').pop(), face[slot].name.split(' ').pop());
      const node = page().locator(`#amp-face .knob[data-slot="${slot}"]`);
      await node.locator('input').focus();
      await page().keyboard.press('Home');
      const low = await session.command('Fx.GetParameter', { id: to, index: knob.index });
      await page().keyboard.press('End');
      const high = await session.command('Fx.GetParameter', { id: to, index: knob.index });
      assert.ok(high > low, `${knob.name}: ${low} -> ${high}`);
    }

    await openEditor(to);
    await page().getByRole('combobox', { name: 'Model' }).selectOption(from);
    await page().locator(`#chain li[data-id="${from}"]`).waitFor();
    assert.ok(Math.abs(await session.command('Fx.GetParameter', { id: from, index: gain.index }) - 0.321) < 1e-6);
    const back = await facePanel();
    assert.deepEqual(back.map((k) => [k.block, k.index]), face.map((k) => [k.block, k.index]));
  });

  test('a swap the application refuses is told to the player and changes nothing', async () => {
    await openEditor('mivo.poweramp');
    // The chain changes behind the open editor: its block is gone.
    await session.command('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.poweramp', toId: 'mivo.crunchpoweramp' });
    const before = await chainIds();
    const model = page().getByRole('combobox', { name: 'Model' });
    await model.selectOption('mivo.metalpoweramp');
    await page().locator('#block-editor .block-status', { hasText: /could not be put in place/ }).waitFor();
    assert.deepEqual(await chainIds(), before);
    assert.equal(await model.inputValue(), 'mivo.poweramp');
    await session.command('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.crunchpoweramp', toId: 'mivo.poweramp' });
    await session.reload();
  });

  test('a panel knob whose block left the chain behind the page is shown unavailable, not dead', async () => {
    await session.command('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.poweramp', toId: 'mivo.crunchpoweramp' });
    await session.reload();
    const face = await facePanel();
    const orphans = face.filter((knob) => knob.block === 'mivo.poweramp');
    assert.ok(orphans.length > 0);
    for (const knob of orphans) {
      assert.equal(knob.state, 'unavailable');
      const node = page().locator(`#amp-face .knob[data-block="mivo.poweramp"][data-index="${knob.index}"]`);
      assert.equal(await node.locator('input').isDisabled(), true);
      assert.match(await node.locator('output').textContent(), /not in the chain/);
    }
    await session.command('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.crunchpoweramp', toId: 'mivo.poweramp' });
    await session.reload();
    assert.ok((await facePanel()).every((knob) => knob.state === 'ready'));
  });

  test('a block a local program exchanges takes over the face knobs, which move it', async () => {
    await session.loadAmp(kDefaultAmp);
    const from = 'mivo.preamp';
    const to = 'mivo.crunchpreamp';
    const slots = (await facePanel()).flatMap((knob, slot) => (knob.block === from ? [slot] : []));
    assert.ok(slots.length > 0);
    assert.ok(await session.socketCommand('AudioProcessorManager.ChangeBlockFxWithId', { fromId: from, toId: to }) >= 0);
    const knob = page().locator(`#amp-face .knob[data-slot="${slots[0]}"][data-block="${to}"]`);
    await knob.waitFor();
    assert.ok((await facePanel()).every((k) => k.state === 'ready'));
    const index = Number(await knob.getAttribute('data-index'));
    await knob.locator('input').focus();
    await page().keyboard.press('Home');
    const low = await session.command('Fx.GetParameter', { id: to, index });
    await page().keyboard.press('End');
    assert.ok(await session.command('Fx.GetParameter', { id: to, index }) > low);

    await session.socketCommand('AudioProcessorManager.ChangeBlockFxWithId', { fromId: to, toId: from });
    await page().locator(`#amp-face .knob[data-slot="${slots[0]}"][data-block="${from}"]`).waitFor();
  });

  // The model list stays under the pointer, the page scrolled to its end:
  // neither a shorter model, nor the face nor a status line moves it.
  test('every entry of every model list swaps the block, and the list stays where it was', async () => {
    for (const start of ['mivo.preamp', 'mivo.poweramp', 'mivo.cab2']) {
      let current = start;
      await openEditor(current);
      const list = page().getByRole('combobox', { name: 'Model' });
      await page().locator('main').evaluate((main) => { main.scrollTop = main.scrollHeight; });
      const place = await list.boundingBox();
      const models = await list.locator('option').evaluateAll((options) => options.map((o) => o.value));
      assert.ok(models.length >= 3);
      for (const model of [...models.filter((m) => m !== start), start]) {
        await list.selectOption(model);
        await page().locator(`#chain li[data-id="${model}"]`).waitFor();
        assert.ok((await chainIds()).includes(model), `${current} -> ${model}`);
        assert.ok(!(await chainIds()).includes(current), `${current} left`);
        assert.doesNotMatch(await page().textContent('.block-status'), /could not/);
        current = model;
        await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
        await page().locator('#amp-face .panel-knobs[data-state="named"]').waitFor();
        assert.deepEqual(await list.boundingBox(), place, `the list after ${model}`);
      }
    }
  });

  test('a face knob follows a swap to the new model\'s control of its role, or says the model has none', async () => {
    const knobAt = (slot, block, index) => page().locator(
      `#amp-face .knob[data-slot="${slot}"][data-block="${block}"][data-index="${index}"]`);
    const entry = async (slot) => (await session.command('AudioProcessorManager.PanelOfCurrentAmp')).elements.items[slot];
    // A fresh load: no model of this amp was swapped away yet (the page
    // reads the amp again at the first exchange).
    assert.equal((await session.command('AudioProcessorManager.LoadPreset', { id: kDefaultAmp })).response, 0);
    const face = (await session.command('AudioProcessorManager.PanelOfCurrentAmp')).elements.items
      .map((item) => ({ block: item.indexID, index: Number(item.paramID) }));
    const slot = face.findIndex((k) => k.block === 'mivo.poweramp' && k.index === 13);
    assert.ok(slot >= 0, JSON.stringify(face));

    // From the socket, the last knob put on a control the blues model
    // lacks: the presence goes to the blues model's bright shelf, which
    // stands where a presence does; the other knob says what is missing, in
    // the room the knob had.
    const last = face.length - 1;
    await session.command('AudioProcessorManager.SetKnobsOfCurrentAmp', { id: 'paramID', value: 6, index: last });
    const height = (await page().locator('#amp-face').boundingBox()).height;
    assert.equal(await page().locator('#amp-face .knob').count(), face.length);
    await session.socketCommand('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.poweramp', toId: 'mivo.bluespoweramp' });
    await knobAt(slot, 'mivo.bluespoweramp', 9).waitFor();
    assert.deepEqual([(await entry(slot)).indexID, (await entry(slot)).paramID], ['mivo.bluespoweramp', '9']);
    const lacking = page().locator(`#amp-face .knob[data-slot="${last}"][data-state="unavailable"]`,
      { hasText: 'has no' });
    await lacking.waitFor();
    assert.deepEqual([await lacking.getAttribute('data-block'), await lacking.getAttribute('data-index')],
      ['mivo.poweramp', '6']);
    assert.equal(await lacking.locator('output').textContent(), 'Blues Power Amp has no Driver Level');
    assert.equal(await lacking.locator('input').isDisabled(), true);
    assert.equal((await page().locator('#amp-face').boundingBox()).height, height);
    // A swap back restores the face.
    const swapBack = async () => {
      await session.socketCommand('AudioProcessorManager.ChangeBlockFxWithId',
        { fromId: 'mivo.bluespoweramp', toId: 'mivo.poweramp' });
      await knobAt(slot, 'mivo.poweramp', 13).waitFor();
      assert.deepEqual((await facePanel()).map((k) => [k.block, k.index, k.state]),
        face.map((k) => [k.block, k.index, 'ready']));
    };
    await swapBack();

    // From the page, and the knob plays the new control.
    await openEditor('mivo.poweramp');
    await page().getByRole('combobox', { name: 'Model' }).selectOption('mivo.bluespoweramp');
    const bright = knobAt(slot, 'mivo.bluespoweramp', 9);
    await bright.waitFor();
    assert.ok((await facePanel()).every((k) => k.state === 'ready' && k.block !== 'mivo.poweramp'));
    await bright.locator('input').focus();
    await page().keyboard.press('Home');
    const low = await session.command('Fx.GetParameter', { id: 'mivo.bluespoweramp', index: 9 });
    await page().keyboard.press('End');
    assert.ok(await session.command('Fx.GetParameter', { id: 'mivo.bluespoweramp', index: 9 }) > low);
    await swapBack();
  });
});
