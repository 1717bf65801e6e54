// The player's amps and block presets through a factory reset and the
// "Save as" / "Save" flow, in the real application (test host), through the
// commands the page sends; then what the library view decides about the open
// amp, names already taken, the order of the rows and an imported pack.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Session } from './harness.mjs';

const session = new Session();
before(() => session.start());
after(() => session.stop());

const command = (name, params) => session.command(`AudioProcessorManager.${name}`, params);

async function loaded(id) {
  const answer = await command('LoadPreset', { id });
  assert.equal(answer.response, 0, JSON.stringify(answer));
}

test('a factory reset keeps the player\'s amp and block preset, and the lists agree with the files', async () => {
  const docs = await session.command('Application.docPath');
  const defaultAmp = await command('IdOfFirstAvailablePreset');
  assert.ok((await command('GetFactoryDefaultAmps')).includes(defaultAmp), 'the default amp is a factory amp');
  await loaded(defaultAmp);
  const mine = await command('SaveAsPreset', { name: 'My Amp', category: 'custom', smallIconData: '' });
  assert.ok(typeof mine === 'string' && mine !== '');
  await command('SaveLocalPreset', { id: 'mivo.preamp', name: 'My Preamp' });
  const myPreset = path.join(docs, 'ModulePresets', 'mivo.preamp', 'My Preamp.json');
  const myFolder = await command('pathOfAmp', { id: mine });
  assert.ok(existsSync(path.join(myFolder, 'data.json')) && existsSync(myPreset));

  await session.command('ResetToFactoryDefault');
  await session.open(); // the reset reloads the page: let that settle

  assert.ok(existsSync(path.join(myFolder, 'data.json')), 'the saved amp is still on disk');
  assert.ok(existsSync(myPreset), 'the block preset is still on disk');
  for (const restart of [false, true]) {
    if (restart) {
      await session.restartApplication();
    }
    const listed = await command('GetCustomAmps');
    assert.ok(listed.includes(mine), `the amp list names the saved amp (restart: ${restart})`);
    for (const id of listed) {
      assert.equal(await command('PresetExists', { id }), true, `${id} is listed and on disk`);
    }
    for (const id of await command('GetFactoryDefaultAmps')) {
      assert.equal(await command('PresetExists', { id }), true, `factory amp ${id} is back`);
    }
    assert.ok((await command('GetLocalPresets', { id: 'mivo.preamp' })).content.includes('My Preamp'));
  }
  await command('DeletePreset', { id: mine });
  await command('DeleteLocalPreset', { id: 'mivo.preamp', name: 'My Preamp' });
});

test('"Save" after "Save as" writes the new amp, and never a factory amp', async () => {
  const factory = (await command('GetFactoryDefaultAmps'))[0];
  await loaded(factory);
  const factoryData = path.join(await command('pathOfAmp', { id: factory }), 'data.json');
  const before = readFileSync(factoryData, 'utf8');

  const refused = await command('SavePreset', { smallIconData: '' });
  assert.equal(refused.response, -1, JSON.stringify(refused));
  assert.equal(typeof refused.description, 'string');

  const mine = await command('SaveAsPreset', { name: 'My Crunch', category: 'custom', smallIconData: '' });
  assert.equal(await command('idOfCurrentPreset'), mine);
  assert.equal(await command('DisplayNameOfCurrentAmp'), 'My Crunch');
  const block = await session.command('Fx.Id', { index: 0 });
  const value = (await session.command('Fx.GetParameter', { id: block, index: 0 })) > 0.5 ? 0.125 : 0.875;
  assert.equal(await session.command('Fx.SetParameter', { id: block, index: 0, value }), true);
  assert.equal(await command('SavePreset', { smallIconData: '' }), true);

  assert.equal(readFileSync(factoryData, 'utf8'), before, 'the factory amp is untouched');
  const saved = JSON.parse(readFileSync(path.join(await command('pathOfAmp', { id: mine }), 'data.json'), 'utf8'));
  const item = saved.sigPath.blocks.items.find((entry) => entry.id === block);
  assert.ok(Math.abs(item.params.find((p) => p.id === 0).value - value) < 1e-6);
  await loaded(factory);
  await command('DeletePreset', { id: mine });
});

describe('the library view', () => {
  const page = () => session.page;
  const showView = (name) => session.showView(name);
  const saveButton = () => page().getByRole('button', { name: 'Save', exact: true });
  const rowIds = (category) => page().$$eval(`.category[data-category="${category}"] .amp`,
    (rows) => rows.map((row) => row.dataset.id));

  async function customNames() {
    await showView('Library');
    await page().waitForSelector('.category[data-category="custom"]');
    return page().$$eval('.category[data-category="custom"] .amp-list-name', (names) => names.map((n) => n.textContent));
  }

  // Runs the action and waits until the list was drawn again.
  async function waitForListing(action) {
    const before = await page().getAttribute('#library', 'data-loaded');
    await action();
    await page().waitForFunction((n) => document.getElementById('library').dataset.loaded !== n, before);
  }

  // A stage of the chain, not one of its pedal slots (those may be empty).
  async function stageBlock() {
    const pedalSlots = ['mivo.predistortion', 'mivo.postdistortion', 'mivo.filter'];
    return (await session.chainIds()).find((id) => !pedalSlots.includes(id));
  }

  // The ids of a category as the application stores them.
  async function storedIds(category) {
    const ids = [];
    for (let pos = 0; ; pos += 1) {
      const id = await command('GetAmpIdWithPos', { category, pos });
      if (id === '') {
        return ids;
      }
      ids.push(id);
    }
  }

  test('the open amp deleted stays open to keep with Save as, also after a restart', async () => {
    await loaded((await command('GetFactoryDefaultAmps'))[0]);
    await command('SaveAsPreset', { name: 'Solo', category: 'custom', smallIconData: '' });
    await session.reload();
    await customNames();
    const block = await stageBlock();
    const value = (await session.command('Fx.GetParameter', { id: block, index: 0 })) > 0.5 ? 0.125 : 0.875;
    await session.command('Fx.SetParameter', { id: block, index: 0, value });
    await page().getByRole('button', { name: 'Delete Solo' }).click();
    await waitForListing(() => page().locator('.inline-form').getByRole('button', { name: 'Delete' }).click());
    // Its changes are kept nowhere else: loading another amp asks first.
    await page().locator('.amp .amp-actions button').first().click();
    const guard = page().getByRole('alertdialog', { name: 'Unsaved changes' });
    await guard.getByRole('button', { name: 'Cancel' }).click();
    for (const restart of [false, true]) {
      if (restart) {
        await session.restartApplication();
        await showView('Library');
      }
      await session.textIs('.library-open-name', 'Solo');
      await session.textIs('.library-hint', 'This amp is not in the library: keep it with Save as.');
      assert.equal(await saveButton().count(), 0, `no Save (restart: ${restart})`);
    }
    await page().getByRole('textbox', { name: 'New amp name' }).fill('Solo');
    await page().getByRole('combobox', { name: 'Category for the new amp' }).selectOption('custom');
    await waitForListing(() => page().getByRole('button', { name: 'Save as' }).click());
    assert.deepEqual((await customNames()).filter((name) => name === 'Solo'), ['Solo']);
    await saveButton().waitFor();
    const kept = await command('pathOfAmp', { id: await command('idOfCurrentPreset') });
    const stored = JSON.parse(readFileSync(path.join(kept, 'data.json'), 'utf8')).sigPath.blocks.items.find((i) => i.id === block);
    assert.ok(Math.abs(stored.params.find((p) => p.id === 0).value - value) < 1e-6, 'the changes went into the new amp');
  });

  test('an amp without an icon opens under its own name; one that cannot be read is refused and left alone', async () => {
    const [factory] = await command('GetFactoryDefaultAmps');
    await loaded(factory);
    const icon = readFileSync(path.join(await command('pathOfAmp', { id: factory }), 'icon.png')).toString('base64');
    const alpha2 = await command('SaveAsPreset', { name: 'Alpha2', category: 'custom', smallIconData: icon });
    const charlie = await command('SaveAsPreset', { name: 'Charlie', category: 'custom', smallIconData: '' });
    const broken = await command('SaveAsPreset', { name: 'Broken', category: 'custom', smallIconData: '' });
    const brokenData = path.join(await command('pathOfAmp', { id: broken }), 'data.json');
    writeFileSync(brokenData, readFileSync(brokenData, 'utf8').slice(0, 200));
    const cutShort = readFileSync(brokenData, 'utf8');
    const charlieFolder = await command('pathOfAmp', { id: charlie });
    assert.ok(!existsSync(path.join(charlieFolder, 'icon.png')));
    await session.reload();
    await customNames();
    const loadRow = async (name) => {
      await page().getByRole('button', { name: `Load ${name}`, exact: true }).click();
      const guard = page().getByRole('alertdialog', { name: 'Unsaved changes' });
      if (await guard.isVisible()) {
        await guard.getByRole('button', { name: 'Discard changes' }).click();
      }
    };

    await loadRow('Alpha2');
    await session.textIs('.library-open-name', 'Alpha2');
    await loadRow('Charlie');
    await session.textIs('.library-status', 'Loaded Charlie.');
    await session.textIs('.library-open-name', 'Charlie');
    await waitForListing(() => saveButton().click());
    assert.equal(JSON.parse(readFileSync(path.join(charlieFolder, 'meta.json'), 'utf8')).displayName, 'Charlie');
    assert.deepEqual((await customNames()).filter((n) => ['Alpha2', 'Charlie'].includes(n)).sort(), ['Alpha2', 'Charlie']);

    await loadRow('Alpha2');
    await loadRow('Broken');
    await session.textIs('.library-status', 'Load preset fail, wrong file format');
    await session.textIs('.library-open-name', 'Alpha2');
    assert.equal(await command('idOfCurrentPreset'), alpha2);
    assert.equal(await command('SavePreset', { smallIconData: '' }), true);
    assert.equal(readFileSync(brokenData, 'utf8'), cutShort, 'the damaged amp is left as it was');
    for (const id of [alpha2, charlie, broken]) {
      await command('DeletePreset', { id });
    }
    await loaded(factory);
  });

  test('Save as with a name already in the library asks first', async () => {
    const before = await customNames();
    assert.ok(before.includes('Solo'));
    const name = page().getByRole('textbox', { name: 'New amp name' });
    const question = page().locator('.library-save .inline-form');
    await name.fill('Solo');
    await page().getByRole('button', { name: 'Save as' }).click();
    await question.getByText('An amp named Solo is already in the library. Save another one?').waitFor();
    await question.getByRole('button', { name: 'Cancel' }).click();
    assert.deepEqual(await customNames(), before);
    await page().getByRole('button', { name: 'Save as' }).click();
    await waitForListing(() => question.getByRole('button', { name: 'Save another' }).click());
    assert.equal((await customNames()).filter((n) => n === 'Solo').length, 2);
  });

  test('a block preset of a name already there is replaced only after asking', async () => {
    await showView('Amp');
    const block = await stageBlock();
    await page().locator(`#chain li[data-id="${block}"] .block-name`).click();
    await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
    const file = path.join(await session.command('Application.docPath'), 'ModulePresets', block, 'Twice.json');
    const nameBox = page().getByRole('textbox', { name: 'New block preset name' });
    await nameBox.fill('Twice');
    await page().getByRole('button', { name: 'Save preset' }).click();
    await page().getByRole('combobox', { name: 'Block preset' }).locator('option', { hasText: 'Twice' }).waitFor({ state: 'attached' });
    const first = readFileSync(file, 'utf8');
    const value = (await session.command('Fx.GetParameter', { id: block, index: 0 })) > 0.5 ? 0.125 : 0.875;
    await session.command('Fx.SetParameter', { id: block, index: 0, value });

    const question = page().getByRole('group', { name: 'Replace block preset' });
    await nameBox.fill('Twice');
    await page().getByRole('button', { name: 'Save preset' }).click();
    await question.getByText('A preset named Twice is already there. Replace it?').waitFor();
    await question.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(readFileSync(file, 'utf8'), first, 'kept until the player says so');
    await nameBox.fill('Twice');
    await page().getByRole('button', { name: 'Save preset' }).click();
    await question.getByRole('button', { name: 'Replace' }).click();
    assert.notEqual(readFileSync(file, 'utf8'), first);
    await command('DeleteLocalPreset', { id: block, name: 'Twice' });
  });

  test('the arrows move a row as the application stores it, also after a restart', async () => {
    const [source] = await command('GetFactoryDefaultAmps');
    const category = await command('CategoryOfAmp', { id: source });
    const last = (await storedIds(category)).length;
    assert.equal(await command('CopyPreset', { id: source, toCategory: category, toPos: last }), true);
    const copy = (await storedIds(category)).at(-1);
    await session.reload();
    await customNames();
    assert.deepEqual(await rowIds(category), await storedIds(category), 'the rows in the stored order');
    await waitForListing(() => page().locator(`.amp[data-id="${copy}"]`).getByRole('button', { name: /^Move up/ }).click());
    const moved = await rowIds(category);
    assert.equal(moved.indexOf(copy), moved.length - 2, 'one row up');
    assert.deepEqual(await storedIds(category), moved);
    await session.restartApplication();
    await customNames();
    assert.deepEqual(await rowIds(category), moved);
    await command('DeletePreset', { id: copy });
  });

  test('an imported pack says which amps came in, and one whose id was taken comes in beside it', async () => {
    const factory = await command('GetFactoryDefaultAmps');
    const folder = await command('pathOfAmp', { id: factory[0] });
    const json = (name) => JSON.parse(readFileSync(path.join(folder, name), 'utf8'));
    const group = (ampId, displayName) => ['----VLMPACKVLMPACKSTART----', Buffer.from(JSON.stringify({
      ampId, ampData: json('data.json'), ampPanel: json('template.json'), ampMeta: { ...json('meta.json'), id: ampId, displayName },
      ampIcon: readFileSync(path.join(folder, 'icon.png')).toString('base64'),
    })).toString('base64'), '----VLMPACKVLMPACKEND----'];
    const file = path.join(await session.command('Application.docPath'), 'two.vlmpack');
    writeFileSync(file, [...group('0F0F0F0F-1111-2222-3333-444444444444', 'Pack Fresh'),
      ...group(factory[0], 'Pack Taken'), ''].join('\n'));
    await customNames();
    await session.chooseNext([file]);
    await waitForListing(() => page().getByRole('button', { name: 'Import pack\u2026' }).click());
    await session.textIs('.library-status', 'Imported Pack Fresh and Pack Taken. Pack Taken came with'
      + ' the id of an amp already in the library and was added as a new amp beside it.');
    const names = await customNames();
    assert.deepEqual(names.filter((n) => n.startsWith('Pack ')), ['Pack Fresh', 'Pack Taken']);
    assert.equal(await page().locator(`.amp[data-id="${factory[0]}"]`).count(), 1, 'the factory amp once');
    for (const id of await command('GetCustomAmps')) {
      if (['Pack Fresh', 'Pack Taken'].includes(await command('NameOfAmp', { id }))) {
        await command('DeletePreset', { id });
      }
    }
  });

  test('a pack\'s amps that would not load or show are named with the reason, in one bounded line', async () => {
    const factory = await command('GetFactoryDefaultAmps');
    const folder = await command('pathOfAmp', { id: factory[0] });
    const json = (name) => JSON.parse(readFileSync(path.join(folder, name), 'utf8'));
    const group = (ampId, displayName, spoil = {}) => ['----VLMPACKVLMPACKSTART----', Buffer.from(JSON.stringify({
      ampId, ampData: json('data.json'), ampPanel: json('template.json'), ampMeta: { ...json('meta.json'), id: ampId, displayName },
      ampIcon: readFileSync(path.join(folder, 'icon.png')).toString('base64'), ...spoil,
    })).toString('base64'), '----VLMPACKVLMPACKEND----'];
    const longName = 'L'.repeat(100000);
    const file = path.join(await session.command('Application.docPath'), 'spoilt.vlmpack');
    writeFileSync(file, [...group('1A1A1A1A-1111-2222-3333-444444444444', 'Pack Sound'),
      ...group('2A2A2A2A-1111-2222-3333-444444444444', 'Pack Hollow', { ampData: 'nothing' }),
      ...group('3A3A3A3A-1111-2222-3333-444444444444', longName),
      ...group('4A4A4A4A-1111-2222-3333-444444444444', 'Pack Noise', { ampIcon: Buffer.alloc(4096, 7).toString('base64') }),
      ...group('5A5A5A5A-1111-2222-3333-444444444444', 'Pack Last', { ampData: {} }), ''].join('\n'));
    await customNames();
    await session.chooseNext([file]);
    await waitForListing(() => page().getByRole('button', { name: 'Import pack\u2026' }).click());
    // One line holds a count and where the reasons are, however many were refused.
    const refusals = path.join(await session.command('Application.docPath'), 'packImportRefused.txt');
    const said = `Imported Pack Sound. 4 amps were not imported; each is named with the reason in ${refusals}.`;
    await session.textIs('.library-status', said);
    assert.equal(readFileSync(refusals, 'utf8'), 'Pack Hollow: it holds no amp chain\n'
      + `${'L'.repeat(64)}\u2026: its name is longer than 64 characters\n`
      + 'Pack Noise: its icon is not a PNG picture\nPack Last: it holds no amp chain\n');
    assert.equal(await page().getAttribute('.library-status', 'title'), said, 'the whole line on pointing at it');
    assert.ok(await page().getByRole('button', { name: 'Import pack\u2026' }).isEnabled(), 'ready for the next pack');
    const names = (await customNames()).filter((n) => n.startsWith('Pack ') || n.startsWith('LLL'));
    assert.deepEqual(names, ['Pack Sound']);
    for (const id of await command('GetCustomAmps')) {
      if (await command('NameOfAmp', { id }) === 'Pack Sound') {
        await command('DeletePreset', { id });
      }
    }
  });
});
