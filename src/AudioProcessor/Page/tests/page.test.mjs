// The page in a real browser against the real application (test host).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { kDefaultAmp, Session } from './harness.mjs';
import { writeGuitar, writeNoise, writeWave } from './waves.mjs';

const session = new Session();
before(() => session.start());
after(() => session.stop());

const page = () => session.page;

// Files the tests hand to file dialogs, outside the application's folders.
const pickedFolder = mkdtempSync(path.join(tmpdir(), 'mivo-page-picked-'));
after(() => rmSync(pickedFolder, { recursive: true, force: true }));

const chainIds = () => session.chainIds();

// The empty pedal slots of the factory amps.
const kPedalSlots = ['mivo.predistortion', 'mivo.postdistortion', 'mivo.filter'];

// The chain's blocks without its empty pedal slots.
async function stageIds() {
  return (await chainIds()).filter((id) => !kPedalSlots.includes(id));
}

async function shownChainIds() {
  return page().$$eval('#chain li.block', (items) => items.map((item) => item.dataset.id));
}

const showView = (name) => session.showView(name);

describe('amp face and chain', () => {
  test('a fresh start shows the default amp with its icon and its chain in order', async () => {
    const name = await session.command('AudioProcessorManager.DisplayNameOfCurrentAmp');
    assert.ok(name.length > 0);
    assert.equal(await page().textContent('#amp-name'), name);
    const icon = await page().getAttribute('.amp-icon', 'src');
    assert.match(icon, /^data:image\/png;base64,/);
    assert.deepEqual(await shownChainIds(), await chainIds());
    await session.screenshot('amp');
  });

  test('turning a panel knob sets the block parameter and shows its text', async () => {
    const knob = page().locator('#amp-face .knob').first();
    const block = await knob.getAttribute('data-block');
    const index = Number(await knob.getAttribute('data-index'));
    await knob.locator('input').focus();
    await page().keyboard.press('Home');
    await page().keyboard.press('ArrowRight');
    const stored = await session.command('Fx.GetParameter', { id: block, index });
    // The block keeps a float; the slider shows its own steps.
    assert.ok(Math.abs(stored - 0.01) < 1e-6, `stored ${stored}`);
    assert.ok(Math.abs(Number(await knob.locator('input').inputValue()) - stored) < 1e-6);
    const text = await session.command('Fx.GetParameterText', { id: block, index });
    assert.ok(text.length > 0);
    assert.equal(await knob.locator('output').textContent(), text);
  });

  test('a host automation notice moves the panel knob', async () => {
    await session.nativeScript('Native.onNativeNotify("audioProcessor.mainPanelParamChanged",{"id":0,"value":0.250000})');
    const input = page().locator('#amp-face .knob input').first();
    await page().waitForFunction((node) => node.value === '0.25', await input.elementHandle());
  });

  test('a block switches off and on, and the chain shows it', async () => {
    const [first] = await stageIds();
    const item = page().locator(`#chain li.block[data-id="${first}"]`);
    const before = await session.command('Fx.IsActive', { id: first });
    await item.locator('.block-power').click();
    assert.equal(await session.command('Fx.IsActive', { id: first }), !before);
    assert.equal(await item.locator('.block-power').getAttribute('aria-pressed'), String(!before));
    await item.locator('.block-power').click();
    assert.equal(await session.command('Fx.IsActive', { id: first }), before);
  });

  test('the cabinet browser of a cabinet block sets the cabinet', async () => {
    const cabinet = (await chainIds()).find((id) => id === 'mivo.cab2' || id === 'mivo.cab2celestion');
    assert.ok(cabinet, 'the default amp has a cabinet block');
    await page().locator(`#chain li.block[data-id="${cabinet}"] .block-name`).click();
    const choices = page().locator('.cab-list button[aria-pressed="false"]');
    assert.ok(await choices.count() > 0);
    const picked = await choices.last().textContent();
    await choices.last().click();
    const now = await session.command('Cab.GetCurrentCab');
    assert.equal(now.name, picked);
    const stored = await session.command('Fx.GetParameter', { id: cabinet, index: 0 });
    assert.equal(Math.round(stored * 1000), Math.round(now.value * 1000));
    assert.equal(await page().locator('.cab-list button[aria-pressed="true"]').textContent(), picked);
    assert.match(await page().textContent('.cab-current'), new RegExp(`^Cabinet: ${picked.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`));
    await session.screenshot('cabinets');
  });

  test('the noise gate switches and its parameters reach it', async () => {
    const before = await session.command('NoiseGate.IsActive');
    await page().getByRole('button', { name: 'Noise gate on' }).click();
    assert.equal(await session.command('NoiseGate.IsActive'), !before);
    const first = page().locator('#noise-gate .knob').first().getByRole('slider');
    await first.focus();
    await page().keyboard.press('End');
    const values = await session.command('NoiseGate.GetParameters');
    assert.equal(values.find((entry) => entry.id === 0).value, 1);
    await page().getByRole('button', { name: 'Noise gate on' }).click();
  });

  test('moving a block later swaps it with its neighbour', async () => {
    const [first, second] = await chainIds();
    await page().locator(`#chain li.block[data-id="${first}"] button[aria-label$="later"]`).click();
    const now = await chainIds();
    assert.deepEqual(now.slice(0, 2), [second, first]);
    assert.deepEqual(await shownChainIds(), now);
    await page().locator(`#chain li.block[data-id="${first}"] button[aria-label$="earlier"]`).click();
    assert.deepEqual((await chainIds()).slice(0, 2), [first, second]);
  });

  test('selecting a block opens its editor with every named parameter and its text', async () => {
    const [id] = await stageIds();
    await page().locator(`#chain li.block[data-id="${id}"] .block-name`).click();
    assert.equal(await session.command('Fx.IsSelected', { id }), true);
    await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
    const doc = JSON.parse(readFileSync(path.join(process.env.MIVO_PAGE_RESOURCES, 'HTML', 'Config', 'blocks',
      `${id}.json`), 'utf8'));
    const shown = doc.data.controls.filter((control) => !control.hidden);
    const knobs = page().locator('#block-editor .knob');
    assert.equal(await knobs.count(), shown.length);
    for (const control of shown) {
      const knob = page().locator(`#block-editor .knob[data-index="${control.pid}"]`);
      assert.equal(await knob.locator('.knob-name').textContent(), control.name);
      const text = await session.command('Fx.GetParameterText', { id, index: control.pid });
      assert.equal(await knob.locator('output').textContent(), text);
    }
    await session.screenshot('block-editor');
  });
});

describe('panel style', () => {
  const knobStyles = (panel) => panel.elements.items.map((item) => item.res);

  async function pick(label, value) {
    await page().getByRole('combobox', { name: label }).selectOption(value);
  }

  test('a cancelled panel-style session leaves the panel as it was', async () => {
    await showView('Amp');
    const before = await session.command('AudioProcessorManager.PanelOfCurrentAmp');
    const other = ['knob_chrome', 'knob_gold', 'knob_black'].find((style) => style !== before.elements.items[0].res);
    await page().getByRole('button', { name: 'Panel style\u2026' }).click();
    await pick('Knob style', other);
    const during = await session.command('AudioProcessorManager.PanelOfCurrentAmp');
    assert.deepEqual(knobStyles(during), before.elements.items.map(() => other));
    assert.equal(await page().getAttribute('#amp-face .panel-knobs', 'data-knob-style'), other);
    await page().getByRole('group', { name: 'Panel style' }).getByRole('button', { name: 'Cancel' }).click();
    assert.deepEqual(await session.command('AudioProcessorManager.PanelOfCurrentAmp'), before);
    assert.equal(await page().getAttribute('#amp-face .panel-knobs', 'data-knob-style'), before.elements.items[0].res);
    assert.equal(await page().getByRole('group', { name: 'Panel style' }).isHidden(), true);
  });

  test('an applied panel style stays', async () => {
    const before = await session.command('AudioProcessorManager.PanelOfCurrentAmp');
    const other = ['knob_black', 'knob_gold'].find((style) => style !== before.elements.items[0].res);
    await page().getByRole('button', { name: 'Panel style\u2026' }).click();
    await pick('Knob style', other);
    await pick('Panel', 'panel_knob_gold.png');
    await session.screenshot('panel-style');
    await page().getByRole('group', { name: 'Panel style' }).getByRole('button', { name: 'Apply' }).click();
    const after = await session.command('AudioProcessorManager.PanelOfCurrentAmp');
    assert.deepEqual(knobStyles(after), before.elements.items.map(() => other));
    assert.equal(after.panel, 'panel_knob_gold.png');
    assert.equal(await page().getAttribute('#amp-face .panel-knobs', 'data-knob-style'), other);
  });
});

describe('alerts', () => {
  test('an alert from native code is shown as text and runs nothing', async () => {
    const hostile = '<img src=x onerror=alert(1)>';
    await session.command('Event.showAlertMessage', hostile);
    const text = page().locator('.alert-text').last();
    await text.waitFor();
    assert.equal(await text.textContent(), hostile);
    assert.equal(await page().locator('#alerts img').count(), 0);
    assert.deepEqual(session.dialogs, []);
    await session.screenshot('alert');
    await page().locator('.alert-close').last().click();
    assert.deepEqual(await page().locator('.alert-text').allTextContents(), []);
  });
});

describe('device notices', () => {
  test('a parameter and an on/off change made on the device show on the page', async () => {
    await session.reload();
    const knob = page().locator('#amp-face .knob').first();
    const block = await knob.getAttribute('data-block');
    const index = Number(await knob.getAttribute('data-index'));
    await session.command('Fx.SetParameter', { id: block, index, value: 0.75 });
    await session.nativeScript(`Native.onNativeNotify("Remote.ParamChanged",${JSON.stringify({ block_id: block, param_index: index, value: 0.75 })})`);
    await page().waitForFunction((node) => node.value === '0.75', await knob.locator('input').elementHandle());

    const [first] = await stageIds();
    await session.command('Fx.Deactivate', { id: first });
    await session.nativeScript(`Native.onNativeNotify("Remote.ActiveChanged",${JSON.stringify(first)})`);
    await page().locator(`#chain li.block.off[data-id="${first}"]`).waitFor();
    await session.command('Fx.Activate', { id: first });
  });

  test('an unexpected disconnection is reported', async () => {
    await session.nativeScript('Native.onNativeNotify("Remote.AbnormallyDisconnect","0123456789abcdef")');
    const text = page().locator('.alert-text').last();
    await text.waitFor();
    assert.equal(await text.textContent(), 'The device 0123456789abcdef was disconnected unexpectedly. Check its cable.');
    await page().locator('.alert-close').last().click();
    assert.equal(await page().getAttribute('.device-panel', 'data-state'), 'none');
    assert.equal(await page().textContent('.device-state'), 'The device was disconnected.');
  });
});

describe('device panel', () => {
  const devices = (list) => session.nativeScript(`Native.onNativeNotify("Remote.Devices",${JSON.stringify(list)})`);
  const panel = () => page().locator('.device-panel');
  const state = () => page().locator('.device-state');

  // Each status the application reports: its text, and the one action that fits it.
  const kCases = [
    { status: 'connected', text: 'Connected', action: 'Disconnect' },
    { status: 'connecting', text: 'Connecting\u2026', action: null },
    { status: 'ejected', text: 'Disconnected', action: 'Connect' },
    { status: 'bootloader', text: 'In update mode', action: 'Update firmware' },
    { status: 'app_exp', text: 'Needs a newer application', action: null },
    { status: 'fw_exp', text: 'Firmware out of date', action: 'Update firmware' },
  ];

  test('each device state shows its text and only the action that fits it', async () => {
    for (const { status, text, action } of kCases) {
      // Names from the device are text: markup in one stays visible.
      const name = `Stage <b>${status}</b>`;
      await devices([{ uuid: '0123456789abcdef', name, status, currentFWVer: '1.2.0.0', newerFWVer: '1.4.0.0' },
        { uuid: 'fedcba9876543210', name: 'Second', status: 'ready' }]);
      const row = page().locator(`.device[data-status="${status}"]`);
      await row.waitFor();
      assert.equal(await panel().getAttribute('data-state'), status);
      assert.equal(await row.locator('.device-name').textContent(), name);
      assert.equal(await row.locator('b').count(), 0);
      assert.equal(await row.locator('.device-status').textContent(), text);
      assert.deepEqual(await row.locator('button').allTextContents(), action ? [action] : [], status);
      assert.equal(await page().locator('.device[data-status="ready"] .device-status').textContent(), 'Found');
      if (status === 'fw_exp') {
        assert.equal(await row.locator('.device-versions').textContent(), '1.2.0.0 \u2192 1.4.0.0');
        await session.screenshot('device');
      }
    }
    await devices([]);
    await page().locator('.device-panel[data-state="none"]').waitFor();
    assert.equal(await state().textContent(), 'No device connected.');
  });

  test('connect, disconnect and firmware update go to the application, which refuses without a device', async () => {
    // The test host has no device: the real commands answer false.
    const kRefusals = [
      { status: 'ejected', action: 'Connect', text: 'The device could not be connected.' },
      { status: 'connected', action: 'Disconnect', text: 'The device could not be disconnected.' },
      { status: 'fw_exp', action: 'Update firmware', text: 'The firmware update could not start.' },
    ];
    for (const { status, action, text } of kRefusals) {
      await devices([{ uuid: '0123456789abcdef', name: 'Stage', status }]);
      const button = page().locator(`.device[data-status="${status}"] button`);
      await button.waitFor();
      assert.equal(await button.textContent(), action);
      await button.click();
      assert.equal(await state().textContent(), text);
    }
  });

  test('preset migration and firmware progress on the device are shown', async () => {
    const kNotices = [
      ['Native.onNativeNotify("Remote.PresetMigrationStart")', 'Updating the presets on the device\u2026'],
      ['Native.onNativeNotify("Remote.PresetMigrationEnd")', 'The presets on the device were updated.'],
      ['Native.onNativeNotify("Remote.PresetMigrationStart")', 'Updating the presets on the device\u2026'],
      ['Native.onNativeNotify("Remote.PresetMigrationFailed")', 'The presets on the device could not be updated.'],
      ['Native.onNativeNotify("Remote.FirmwareUpdateProgress",42)', 'Updating the firmware: 42%'],
      ['Native.onNativeNotify("Remote.FirmwareUpdateProgress",-1)', 'The firmware update failed.'],
      ['Native.onNativeNotify("Remote.FirmwareUpdateProgress",7)', 'Updating the firmware: 7%'],
      ['Native.onNativeNotify("Remote.FirmwareUpdateProgress",100)', 'The firmware was updated.'],
    ];
    for (const [script, text] of kNotices) {
      await session.nativeScript(script);
      await page().waitForFunction((expected) => document.querySelector('.device-state').textContent === expected, text);
    }
  });
});

describe('bottom bar and keys', () => {
  test('the input level set on the page reaches the input stage', async () => {
    const slider = page().getByRole('slider', { name: 'Input level' });
    await slider.focus();
    await page().keyboard.press('End');
    assert.equal(await session.command('InputStage.GetLevel'), 12);
    await page().keyboard.press('ArrowLeft');
    assert.equal(await session.command('InputStage.GetLevel'), 11.5);
  });

  test('the over-threshold notice shows and can be dismissed', async () => {
    await session.nativeScript('Native.onNativeNotify("InputStage.overThreshold")');
    const warning = page().locator('.over-threshold');
    await warning.waitFor({ state: 'visible' });
    await warning.getByRole('button').click();
    await warning.waitFor({ state: 'hidden' });
  });

  test('the space bar goes to the application, not to the page', async () => {
    await page().locator('#amp-name').click();
    await page().keyboard.press('Space');
    const records = await session.records();
    assert.ok(records.keys.includes(32), JSON.stringify(records.keys));
  });
});

describe('amp library', () => {
  async function customNames() {
    await showView('Library');
    await page().waitForSelector('.category[data-category="custom"]');
    return page().$$eval('.category[data-category="custom"] .amp-list-name', (names) => names.map((n) => n.textContent));
  }

  async function row(name) {
    return page().locator('.amp', { has: page().locator('.amp-list-name', { hasText: new RegExp(`^${name}$`) }) });
  }

  async function waitForListing(action) {
    const before = await page().getAttribute('#library', 'data-loaded');
    await action();
    await page().waitForFunction((n) => document.getElementById('library').dataset.loaded !== n, before);
  }

  test('save as lists the new amp with its icon in its category', async () => {
    await showView('Library');
    await page().getByRole('textbox', { name: 'New amp name' }).fill('My Amp');
    await page().getByRole('combobox', { name: 'Category for the new amp' }).selectOption('custom');
    await waitForListing(() => page().getByRole('button', { name: 'Save as' }).click());
    assert.deepEqual(await customNames(), ['My Amp']);
    const icon = await (await row('My Amp')).locator('img').getAttribute('src');
    assert.match(icon, /^data:image\/png;base64,/);
    await session.screenshot('library');
  });

  test('rename, reorder and delete survive a reload', async () => {
    await waitForListing(async () => {
      await page().getByRole('textbox', { name: 'New amp name' }).fill('Second');
      await page().getByRole('button', { name: 'Save as' }).click();
    });
    assert.deepEqual(await customNames(), ['My Amp', 'Second']);
    await (await row('My Amp')).getByRole('button', { name: 'Rename My Amp' }).click();
    await page().getByRole('textbox', { name: 'New name for My Amp' }).fill('Renamed');
    await waitForListing(() => page().locator('.inline-form').getByRole('button', { name: 'OK' }).click());
    await waitForListing(() => page().getByRole('button', { name: 'Move down Renamed' }).click());
    await session.reload();
    assert.deepEqual(await customNames(), ['Second', 'Renamed']);
    await page().getByRole('button', { name: 'Delete Second' }).click();
    await waitForListing(() => page().locator('.inline-form').getByRole('button', { name: 'Delete' }).click());
    await session.reload();
    assert.deepEqual(await customNames(), ['Renamed']);
  });

  test('move takes an amp to another category', async () => {
    await customNames();
    await page().getByRole('button', { name: 'Move Renamed' }).click();
    const target = page().getByRole('combobox', { name: 'Move Renamed to' });
    const options = await target.locator('option').allTextContents();
    assert.ok(options.length > 0);
    await target.selectOption(options[0]);
    await waitForListing(() => page().locator('.inline-form').getByRole('button', { name: 'Move' }).click());
    await session.reload();
    assert.deepEqual(await customNames(), []);
    const moved = await page().$$eval(`.category[data-category="${options[0]}"] .amp-list-name`,
      (names) => names.map((n) => n.textContent));
    assert.ok(moved.includes('Renamed'), JSON.stringify(moved));
  });

  test('loading an amp shows it on the amp face', async () => {
    await customNames();
    const factory = await session.command('AudioProcessorManager.GetFactoryDefaultAmps');
    const target = factory[factory.length - 1];
    const name = await session.command('AudioProcessorManager.NameOfAmp', { id: target });
    await page().locator(`.amp[data-id="${target}"]`).getByRole('button', { name: `Load ${name}` }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), target);
    await showView('Amp');
    await page().waitForFunction((n) => document.getElementById('amp-name').textContent === n, name);
    assert.deepEqual(await shownChainIds(), await chainIds());
  });

  // A pack of one amp made from a factory amp's files under a new id and name.
  async function writePack(file, displayName) {
    const [source] = await session.command('AudioProcessorManager.GetFactoryDefaultAmps');
    const library = path.join(await session.command('Application.docPath'), 'GlobalPresets');
    const category = readdirSync(library).find((name) => existsSync(path.join(library, name, source, 'data.json')));
    assert.ok(category, `the factory amp ${source} has a folder`);
    const folder = path.join(library, category, source);
    const json = (name) => JSON.parse(readFileSync(path.join(folder, name), 'utf8'));
    const ampId = createHash('sha256').update(displayName).digest('hex').slice(0, 32).toUpperCase()
      .replace(/^(.{8})(.{4})(.{4})(.{4})(.{12})$/, '$1-$2-$3-$4-$5');
    const meta = { ...json('meta.json'), id: ampId, displayName };
    const record = {
      ampId, ampData: json('data.json'), ampPanel: json('template.json'), ampMeta: meta,
      ampIcon: readFileSync(path.join(folder, 'icon.png')).toString('base64'),
    };
    writeFileSync(file, ['----VLMPACKVLMPACKSTART----', Buffer.from(JSON.stringify(record)).toString('base64'),
      '----VLMPACKVLMPACKEND----', ''].join('\n'));
    return ampId;
  }

  test('a pack picked in the dialog adds its amps to the library', async () => {
    const file = path.join(pickedFolder, 'friends.vlmpack');
    const ampId = await writePack(file, 'Packed Amp');
    await customNames();
    await session.chooseNext([file]);
    await waitForListing(() => page().getByRole('button', { name: 'Import pack\u2026' }).click());
    await session.textIs('.library-status', 'Imported Packed Amp.');
    await page().locator(`.category[data-category="custom"] .amp[data-id="${ampId}"]`).waitFor();
    assert.ok((await customNames()).includes('Packed Amp'));
    const icon = await (await row('Packed Amp')).locator('img').getAttribute('src');
    assert.match(icon, /^data:image\/png;base64,/);
  });

  test('a cancelled pack dialog imports nothing', async () => {
    const before = await customNames();
    await session.chooseNext([]);
    await page().getByRole('button', { name: 'Import pack\u2026' }).click();
    assert.deepEqual(await customNames(), before);
  });

  test('quick snapshots 1 to 8 keep the amp each was stored from', async () => {
    await showView('Amp');
    const knob = page().locator('#amp-face .knob').first();
    const block = await knob.getAttribute('data-block');
    const index = Number(await knob.getAttribute('data-index'));
    await showView('Library');
    const value = (slot) => (slot + 1) / 10;
    for (let slot = 0; slot < 8; slot += 1) {
      await session.command('Fx.SetParameter', { id: block, index, value: value(slot) });
      await page().getByRole('button', { name: `Store snapshot ${slot + 1}`, exact: true }).click();
      assert.equal(await page().textContent('.library-status'), `Snapshot ${slot + 1} stored.`);
    }
    assert.deepEqual(await session.command('FileSystem.GetQuickSnapStatus'), Array(8).fill(true));
    for (const slot of [7, 0, 3, 5, 1, 6, 2, 4]) {
      await page().getByRole('button', { name: `Load snapshot ${slot + 1}`, exact: true }).click();
      // The amp was changed since it was opened: the load asks first.
      const unsaved = page().getByRole('alertdialog', { name: 'Unsaved changes' });
      if (await unsaved.isVisible()) {
        await unsaved.getByRole('button', { name: 'Discard changes' }).click();
      }
      assert.equal(await page().textContent('.library-status'), `Snapshot ${slot + 1} loaded.`);
      const stored = await session.command('Fx.GetParameter', { id: block, index });
      // The block keeps a float.
      assert.ok(Math.abs(stored - value(slot)) < 1e-6, `snapshot ${slot + 1}: ${stored}`);
    }
    await session.screenshot('quick-snapshots');
  });

  // A factory amp whose chain has none of the open chain's amp stages, as a
  // preset file; the file is chosen next.
  async function choosePresetFileUnlike(chain) {
    const factory = path.join(process.env.MIVO_PAGE_RESOURCES, 'HTML', 'FactoryDefaultAmps');
    const folders = readdirSync(factory, { withFileTypes: true }).filter((entry) => entry.isDirectory())
      .flatMap((category) => readdirSync(path.join(factory, category.name)).map((id) => path.join(factory, category.name, id)))
      .filter((folder) => existsSync(path.join(folder, 'data.json')));
    const json = (folder, name) => JSON.parse(readFileSync(path.join(folder, name), 'utf8'));
    const stage = chain.find((id) => !kPedalSlots.includes(id));
    const source = folders.find((folder) => !JSON.stringify(json(folder, 'data.json')).includes(`"${stage}"`));
    assert.ok(source, 'a factory amp with another chain');
    const file = path.join(pickedFolder, 'shared-preset.json');
    writeFileSync(file, JSON.stringify({ meta: json(source, 'meta.json'), data: json(source, 'data.json') }));
    await session.chooseNext([file]);
  }

  test('a previewed preset file plays until the preview stops and the amp comes back', async () => {
    await showView('Library');
    const before = await chainIds();
    await choosePresetFileUnlike(before);
    await page().getByRole('button', { name: 'Preview a preset file\u2026' }).click();
    const stop = page().getByRole('button', { name: 'Stop preview' });
    await stop.waitFor();
    const during = await chainIds();
    assert.notDeepEqual(during, before);
    assert.equal(await page().textContent('.library-status'), 'Previewing a preset.');
    await session.screenshot('preset-preview');
    await stop.click();
    await stop.waitFor({ state: 'hidden' });
    assert.deepEqual(await chainIds(), before);
    await showView('Amp');
    assert.deepEqual(await shownChainIds(), before);
  });

  test('another amp loaded during a preview ends it, and a late stop leaves that amp alone', async () => {
    await showView('Library');
    await choosePresetFileUnlike(await chainIds());
    await page().getByRole('button', { name: 'Preview a preset file\u2026' }).click();
    const stop = page().getByRole('button', { name: 'Stop preview' });
    await stop.waitFor();
    const open = await session.command('AudioProcessorManager.idOfCurrentPreset');
    const factory = await session.command('AudioProcessorManager.GetFactoryDefaultAmps');
    const target = factory.find((id) => id !== open);
    const name = await session.command('AudioProcessorManager.NameOfAmp', { id: target });
    await page().locator(`.amp[data-id="${target}"]`).getByRole('button', { name: `Load ${name}` }).click();
    const unsaved = page().getByRole('alertdialog', { name: 'Unsaved changes' });
    if (await unsaved.isVisible()) {
      await unsaved.getByRole('button', { name: 'Discard changes' }).click();
    }
    await stop.waitFor({ state: 'hidden' });
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), target);
    const loaded = await chainIds();
    await session.command('AudioProcessorManager.StopPreviewPreset');
    assert.deepEqual(await chainIds(), loaded);
    assert.equal(await session.command('AudioProcessorManager.isPreviewingPreset'), false);
    await session.screenshot('preview-ended-by-a-load');
  });

  test('a page opened again during a preview offers Stop preview, which gives the amp back', async () => {
    await showView('Library');
    const before = await chainIds();
    await choosePresetFileUnlike(before);
    await page().getByRole('button', { name: 'Preview a preset file\u2026' }).click();
    await page().getByRole('button', { name: 'Stop preview' }).waitFor();
    const during = await chainIds();
    await session.reload();
    await showView('Library');
    const stop = page().getByRole('button', { name: 'Stop preview' });
    await stop.waitFor();
    assert.equal(await page().textContent('.library-status'), 'A preset preview is playing: Stop preview gives your amp back.');
    assert.deepEqual(await chainIds(), during);
    // One at a time: tone matching does not start on the previewed preset.
    await showView('Tone matching');
    await page().locator('#tone-matching').getByRole('button', { name: 'Start tone matching', exact: true }).click();
    assert.equal(await page().textContent('.match-status'),
      'Tone matching did not start: a preset preview is playing. Stop the preview in the Library first.');
    assert.equal(await session.command('AmpMatch.IsRunOpen'), false);
    await showView('Library');
    await stop.click();
    await stop.waitFor({ state: 'hidden' });
    assert.deepEqual(await chainIds(), before);
  });

  test('a file that is no preset is not previewed', async () => {
    await showView('Library');
    const before = await chainIds();
    const file = path.join(pickedFolder, 'not-a-preset.json');
    writeFileSync(file, 'not json at all');
    await session.chooseNext([file]);
    await page().getByRole('button', { name: 'Preview a preset file\u2026' }).click();
    assert.equal(await page().textContent('.library-status'), 'The preset could not be previewed.');
    assert.deepEqual(await chainIds(), before);
    assert.equal(await page().getByRole('button', { name: 'Stop preview' }).isHidden(), true);
  });
});

describe('sharing an amp', () => {
  const shareGroup = () => page().getByRole('group', { name: 'Share the amp' });
  const shareName = () => page().getByRole('textbox', { name: 'Name to share' });

  test('the name to share is kept for the run: a reload finds it, a restart forgets it', async () => {
    await showView('Library');
    await page().getByRole('button', { name: 'Share\u2026' }).click();
    assert.equal(await shareName().inputValue(), await session.command('AudioProcessorManager.DisplayNameOfCurrentAmp'));
    await shareName().fill('Sunday <i>Crunch</i>');
    assert.equal(await session.command('AudioProcessorManager.GetTempPresetName'), 'Sunday <i>Crunch</i>');

    await session.reload();
    await showView('Library');
    assert.equal(await shareGroup().isVisible(), true);
    assert.equal(await shareName().inputValue(), 'Sunday <i>Crunch</i>');
    await session.screenshot('share');

    await session.restartApplication();
    await showView('Library');
    assert.equal(await shareGroup().isHidden(), true);
    assert.equal(await session.command('AudioProcessorManager.GetTempPresetName'), '');
  });

  test('the background picture dialog opens where the last picture was found', async () => {
    const firstStart = await session.command('UserSettings.GetPreviousCustomBgPath');
    const folder = path.join(pickedFolder, 'backgrounds');
    await showView('Library');
    await page().getByRole('button', { name: 'Share\u2026' }).click();
    const pick = page().getByRole('button', { name: 'Background picture\u2026' });

    await session.chooseNext([path.join(folder, 'stage.png')]);
    await pick.click();
    assert.equal(await page().textContent('.share-picture'), 'Background: stage.png');
    assert.equal(await session.command('UserSettings.GetPreviousCustomBgPath'), folder);

    // A cancelled dialog keeps the picture and the folder.
    await session.chooseNext([]);
    await pick.click();
    assert.equal(await page().textContent('.share-picture'), 'Background: stage.png');
    const dialogs = (await session.records()).dialogs.slice(-2);
    assert.deepEqual(dialogs, [
      { initialPath: firstStart, filter: '*.png;*.jpg;*.jpeg' },
      { initialPath: folder, filter: '*.png;*.jpg;*.jpeg' },
    ]);

    // A folder in the user-settings file's place: the page says the folder
    // is not remembered, and why.
    const settingsFile = path.join(path.dirname(await session.command('FileSystem.irLibDirectory')),
      '.vlmmivoamp2_user_setting');
    rmSync(settingsFile, { force: true });
    mkdirSync(settingsFile);
    await session.chooseNext([path.join(pickedFolder, 'elsewhere', 'hall.png')]);
    await pick.click();
    assert.match(await page().textContent('.share-picture'),
      /^Background: hall\.png \(the folder could not be remembered: not a regular file: .*\)$/);
    rmSync(settingsFile, { recursive: true });

    await page().getByRole('button', { name: 'Done' }).click();
    assert.equal(await shareGroup().isHidden(), true);
    assert.equal(await session.command('AudioProcessorManager.GetTempPresetName'), '');
    assert.equal(await page().textContent('.share-picture'), '');
  });
});

describe('impulse responses', () => {
  test('waves added to a new category are listed, the long name shortened, and one loads', async () => {
    // The chain's cabinet becomes the impulse-response block.
    const cabinet = (await chainIds()).find((id) => id.startsWith('mivo.cab'));
    assert.ok(await session.command('AudioProcessorManager.ChangeBlockFxWithId', { fromId: cabinet, toId: 'mivo.IRLoader' }) >= 0);
    await showView('Impulse responses');
    await page().getByRole('textbox', { name: 'New category name' }).fill('Mine');
    await page().getByRole('button', { name: 'Add category' }).click();
    const chooser = page().getByRole('combobox', { name: 'Impulse-response category' });
    assert.equal(await chooser.locator('option:checked').textContent(), 'Mine');

    const folder = path.join(await session.command('FileSystem.irLibDirectory') ?? '', 'Mine');
    const library = existsSync(folder) ? folder
      : path.join(await session.command('Application.docPath'), 'ImpulseResponseLib', 'Mine');
    assert.ok(existsSync(library), library);
    writeWave(path.join(library, 'Short.wav'));
    writeWave(path.join(library, 'A Very Long Cabinet Name.wav')); // 24 letters and more with the extension
    const listed = await page().getAttribute('#ir-library', 'data-listed');
    await page().getByRole('button', { name: 'Re-scan' }).click();
    await page().waitForFunction((n) => document.getElementById('ir-library').dataset.listed !== n, listed);
    const names = await page().$$eval('.ir-name', (nodes) => nodes.map((node) => node.textContent));
    assert.equal(names.length, 2, JSON.stringify(names));
    assert.ok(names.includes('Short.wav'));
    const long = names.find((name) => name !== 'Short.wav');
    assert.ok(long.length <= 24 && long.startsWith('A Very Long') && long.endsWith('.wav'), long);

    await page().getByRole('button', { name: 'Load Short.wav' }).click();
    assert.equal(await page().textContent('.ir-current'), 'Loaded: Short.wav \u2014 48000 Hz, 24 bit');
    assert.equal(await page().locator('.ir.current .ir-name').textContent(), 'Short.wav');
    await session.screenshot('impulse-responses');
  });

  test('two waves picked in the dialog are imported, the long name shortened after a warning', async () => {
    const short = path.join(pickedFolder, 'Picked.wav');
    const long = path.join(pickedFolder, 'Twenty-Five Letters Cab 1.wav'); // a name of 25 characters
    writeWave(short, { sampleRate: 44100 });
    writeWave(long, { sampleRate: 96000 });
    await showView('Impulse responses');
    const listed = await page().getAttribute('#ir-library', 'data-listed');
    await session.chooseNext([short, long]);
    await page().getByRole('button', { name: 'Import\u2026' }).click();
    const warning = page().getByRole('alertdialog', { name: 'Long file names' });
    await warning.waitFor();
    await warning.getByRole('button', { name: 'Import' }).click();
    await page().waitForFunction((n) => document.getElementById('ir-library').dataset.listed !== n
      && document.querySelectorAll('.ir-name').length >= 4, listed);
    const names = await page().$$eval('.ir-name', (nodes) => nodes.map((node) => node.textContent));
    assert.ok(names.includes('Picked.wav'), JSON.stringify(names));
    const shortened = names.find((name) => name.startsWith('Twenty-Five'));
    assert.ok(shortened && shortened.length < 'Twenty-Five Letters Cab 1.wav'.length && shortened.endsWith('.wav'),
      JSON.stringify(names));

    await page().getByRole('button', { name: `Load ${shortened}` }).click();
    assert.equal(await page().textContent('.ir-current'), `Loaded: ${shortened} \u2014 96000 Hz, 24 bit`);
    await page().getByRole('button', { name: 'Load Picked.wav' }).click();
    assert.equal(await page().textContent('.ir-current'), 'Loaded: Picked.wav \u2014 44100 Hz, 24 bit');
  });
});

describe('tone matching', () => {
  const progress = () => page().textContent('.match-progress');
  const matchStatus = () => page().textContent('.match-status');
  const button = (name) => page().getByRole('button', { name, exact: true });
  // The analysis hears 32768 frames after a recording starts: twice that
  // leaves room for the block the recording started in.
  const kRecordingFrames = 2 * 32768;

  // Opens the amp (the page follows the engine's notice) and starts a run on it.
  async function startOn(amp) {
    await session.command('AudioProcessorManager.LoadPreset', { id: amp });
    await showView('Tone matching');
    await button('Start tone matching').click();
    assert.equal(await matchStatus(), 'Tone matching started.');
  }

  // The tone-matching block's entry in a chain document.
  const matchingEntry = (data) => data.sigPath.blocks.items.find((item) => item.id === 'mivo.toneMatching');
  const paramOf = (entry, id) => entry.params.find((param) => param.id === id);

  // The gain in dB of a filter's taps at `frequency`.
  function gainDb(taps, frequency, rate) {
    let re = 0;
    let im = 0;
    taps.forEach((tap, n) => {
      re += tap * Math.cos(2 * Math.PI * frequency * n / rate);
      im -= tap * Math.sin(2 * Math.PI * frequency * n / rate);
    });
    return 10 * Math.log10(re * re + im * im);
  }

  test('cancel restores the amp the run started from', async () => {
    await session.command('AudioProcessorManager.LoadPreset', { id: kDefaultAmp });
    const answer = await session.command('AudioProcessorManager.SaveAsPreset',
      { name: 'Matching Block', category: 'custom', smallIconData: '' });
    const amp = typeof answer === 'string' ? answer : answer && answer.id;
    assert.equal(typeof amp, 'string', JSON.stringify(answer));
    await startOn(amp);
    const before = await chainIds();
    const sources = page().getByRole('combobox', { name: 'Source amp' });
    await sources.selectOption(kDefaultAmp);
    await button('Use').click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), kDefaultAmp);
    await button('Cancel').click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), amp);
    assert.deepEqual(await chainIds(), before);
    assert.equal(await matchStatus(), 'Tone matching cancelled.');
  });

  test('an amp without the block gets one; without sound every step says nothing was heard, and nothing is matched or saved', async () => {
    const reference = path.join(pickedFolder, 'Silent Reference.wav');
    writeWave(reference);
    const swapped = await session.command('AudioProcessorManager.ChangeBlockFxWithId',
      { fromId: 'mivo.toneMatching', toId: 'mivo.eq' });
    assert.ok(swapped >= 0, JSON.stringify(swapped));
    await showView('Tone matching');
    await button('Start tone matching').click();
    assert.equal(await matchStatus(), 'Tone matching started: the amp got a tone-matching block at the end of its chain.');
    assert.deepEqual((await chainIds()).slice(-2), ['mivo.eq', 'mivo.toneMatching']);
    // No message moves the steps under the pointer.
    const stepsAt = async () => (await page().locator('.match-steps').boundingBox()).y;
    const steps = await stepsAt();
    assert.equal(await progress(), 'Not matched yet: your sound is not recorded, the reference is not recorded.');
    await button('Record source').click();
    await button('Stop source').click();
    assert.match(await matchStatus(), /^Nothing was heard from your sound:/);
    assert.equal(await stepsAt(), steps);

    // A refused file leaves nothing playing to stop. A good .wav typed in
    // from outside the program's folders is refused for where it lies.
    const typed = path.join(pickedFolder, 'Typed Reference.wav');
    writeWave(typed);
    await page().getByRole('textbox', { name: 'Reference recording' }).fill(typed);
    await button('Record reference').click();
    assert.equal(await matchStatus(), 'The reference recording could not be played: bring it in with Choose\u2026'
      + ' (a path typed here must lie in the program\'s documents folder), and it must be a .wav file.');
    await button('Stop reference').click();
    assert.equal(await matchStatus(), 'No reference is playing: choose a .wav file and press Record reference.');

    await session.chooseNext([reference]);
    await button('Choose\u2026').click();
    await button('Record reference').click();
    await button('Stop reference').click();
    assert.match(await matchStatus(), /^Nothing was heard from the reference:/);
    assert.equal(await stepsAt(), steps);
    assert.equal(await progress(), 'Not matched yet: your sound is not recorded, the reference is not recorded.');

    await button('Match').click();
    assert.equal(await matchStatus(), 'Nothing to match yet: record your sound and the reference first.');
    const filter = await session.command('Fx.GetBinaryData', { id: 'mivo.toneMatching', index: 0 });
    assert.ok(filter.every((tap) => tap === 0), 'the block made a filter');
    for (const held of [1, 2]) {
      assert.equal(await session.command('Fx.GetParameter', { id: 'mivo.toneMatching', index: held }), 0);
    }
    const custom = await session.command('AudioProcessorManager.GetCustomAmps');
    await page().getByRole('textbox', { name: 'Matched amp name' }).fill('Silence');
    await button('Save matched amp').click();
    assert.equal(await matchStatus(), 'Nothing is matched yet: record your sound and the reference, then press Match.');
    assert.deepEqual(await session.command('AudioProcessorManager.GetCustomAmps'), custom);
    await button('Cancel').click();
    assert.equal((await chainIds()).at(-1), 'mivo.eq');
  });

  test('a factory amp played through the sound card is matched to a reference and saved with its filter', async () => {
    const guitar = path.join(pickedFolder, 'Guitar.wav');
    const reference = path.join(pickedFolder, 'Bright Reference.wav');
    writeGuitar(guitar);
    writeNoise(reference);
    // Messages of earlier tests closed: the screenshot shows the run alone.
    for (const close of await page().locator('.alert-close').all()) {
      await close.click();
    }
    // The source stays "The current amp", as the page shows it.
    await startOn(kDefaultAmp);
    await session.audioSignal(guitar);
    try {
      await button('Record source').click();
      await session.signalPlays(kRecordingFrames);
      await button('Stop source').click();
      assert.equal(await matchStatus(), 'Your sound is recorded.');

      await session.chooseNext([reference]);
      await button('Choose\u2026').click();
      await button('Record reference').click();
      await session.signalPlays(kRecordingFrames);
      await button('Stop reference').click();
      assert.equal(await matchStatus(), 'The reference is recorded.');
      assert.equal(await progress(), 'Not matched yet: your sound is recorded, the reference is recorded.');
    } finally {
      await session.audioSignal('');
    }
    await button('Match').click();
    assert.equal(await matchStatus(), 'Matched: the filter is made from both recordings.');
    assert.equal(await progress(), 'Matched from both recordings: name the matched amp and save it.');
    await session.screenshot('tone-matching');
    await page().getByRole('textbox', { name: 'Matched amp name' }).fill('Matched Tone');
    await button('Save matched amp').click();
    assert.equal(await matchStatus(), 'Saved Matched Tone, now open.');
    assert.equal(await progress(), 'Match applied from both recordings.');

    // In the library once, under its name, and the open amp.
    const custom = await session.command('AudioProcessorManager.GetCustomAmps');
    const named = [];
    for (const id of custom) {
      if (await session.command('AudioProcessorManager.NameOfAmp', { id }) === 'Matched Tone') {
        named.push(id);
      }
    }
    assert.equal(named.length, 1, JSON.stringify(custom));
    const [matched] = named;
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), matched);
    assert.equal(await session.command('AudioProcessorManager.HasAmpMatchData', { ampId: matched }), true);
    await showView('Library');
    assert.equal(await page().locator('.amp-list-name', { hasText: /^Matched Tone$/ }).count(), 1);

    // The stored filter brings the amp's dark sound towards the bright
    // reference: far more gain at 8 kHz than at 100 Hz.
    const entry = matchingEntry((await session.command('AudioProcessorManager.GetAmpData')).data);
    const taps = paramOf(entry, 0).value;
    const rate = paramOf(entry, 9).value;
    assert.equal(taps.length, 2048);
    assert.ok(rate > 0, `rate ${rate}`);
    const low = gainDb(taps, 100, rate);
    const high = gainDb(taps, 8000, rate);
    assert.ok(high - low > 10, `100 Hz ${low.toFixed(1)} dB, 8 kHz ${high.toFixed(1)} dB`);

    // Loaded again from the library, it plays that filter.
    await session.command('AudioProcessorManager.LoadPreset', { id: kDefaultAmp });
    await session.command('AudioProcessorManager.LoadPreset', { id: matched });
    const playing = await session.command('Fx.GetBinaryData', { id: 'mivo.toneMatching', index: 0 });
    assert.ok(playing.every((tap, n) => Math.abs(tap - taps[n]) <= 1e-6 * (1 + Math.abs(taps[n]))));
    assert.equal(await session.command('AmpMatch.GetAmpMatchingResultStatus'), 2);
  });
});

describe('settings', () => {
  test('settings saved on the page come back after a restart', async () => {
    await showView('Settings');
    const field = page().getByRole('combobox', { name: 'Settings: Latency' });
    await field.selectOption('Low');
    await page().getByRole('button', { name: 'Save settings' }).click();
    await session.restartApplication();
    await showView('Settings');
    assert.equal(await page().getByRole('combobox', { name: 'Settings: Latency' }).inputValue(), 'Low');
    await session.screenshot('settings');
  });

  test('the stored sample rate and buffer size say they are stored, and what the device plays', async () => {
    await showView('Settings');
    const { current } = await session.command('Standalone.getDeviceInfo');
    assert.ok(current.sampleRate > 0 && current.bufferSize > 0);
    assert.equal(await page().textContent('.setting-playing'),
      `Stored with the settings. The audio device plays at ${current.sampleRate} Hz with buffers of `
      + `${current.bufferSize} samples, as chosen on the Audio page.`);
  });

  test('the documents folder opens in the desktop\'s file manager', async () => {
    await showView('Settings');
    const before = (await session.records()).programs.length;
    await page().getByRole('button', { name: 'Open the documents folder' }).click();
    const { programs } = await session.records();
    assert.equal(programs.length, before + 1);
    assert.deepEqual(programs.at(-1), ['xdg-open', await session.command('Application.docPath')]);
  });

  test('the factory reset asks first and then reloads the page', async () => {
    // An amp as stored: with unsaved changes the reset would ask about
    // those first (safeguards.test.mjs).
    await session.command('AudioProcessorManager.LoadPreset',
      { id: await session.command('AudioProcessorManager.IdOfFirstAvailablePreset') });
    await session.reload();
    await showView('Settings');
    await page().getByRole('button', { name: /Reset to factory defaults/ }).click();
    // The question names what the reset deletes before the player answers.
    assert.equal(await page().getByRole('alertdialog', { name: 'Confirm factory reset' }).locator('p').textContent(),
      'Reset every amp and preset to the factory state? Your own amps are kept; factory amps and presets are'
      + ' restored, and the quick snapshots are deleted.');
    await page().getByRole('alertdialog').getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await page().getByRole('alertdialog').isHidden(), true);
    await page().getByRole('button', { name: /Reset to factory defaults/ }).click();
    const reloaded = page().waitForEvent('load');
    await page().getByRole('alertdialog').getByRole('button', { name: 'Reset' }).click();
    await reloaded;
    await page().waitForSelector('html[data-state="ready"]');
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'),
      await session.command('AudioProcessorManager.IdOfFirstAvailablePreset'));
  });
});

describe('audio devices', () => {
  test('the audio page lists the test device type and sends the mono input chosen', async () => {
    const sent = [];
    const record = (request) => {
      if (request.url().includes('name=Standalone.SetCurrentInputDevice')) {
        sent.push(JSON.parse(request.postData()));
      }
    };
    page().on('request', record);
    try {
      await showView('Audio');
      const type = page().getByRole('combobox', { name: 'Driver type' });
      assert.equal(await type.inputValue(), 'Test Audio');
      assert.deepEqual(await type.locator('option').allTextContents(), ['Test Audio']);
      assert.equal(await page().getByRole('combobox', { name: 'Input device' }).inputValue(), 'Test Interface In');
      await page().getByRole('combobox', { name: 'Input channels' }).selectOption('Mono');
      const channel = page().getByRole('combobox', { name: 'Input channel', exact: true });
      // In mono every input is a choice of its own.
      await page().waitForFunction(() => document.querySelectorAll('select[aria-label="Input channel"] option').length === 4);
      await channel.selectOption({ label: 'Input 4' });
      // The page sends the choice once the list's pop-up has closed, then reads the device back.
      await page().waitForFunction(() => document.querySelector('select[aria-label="Input channel"]').value === '3');
      assert.deepEqual(sent.at(-1), { Type: 'Mono', Index: 3 });
      const current = (await session.command('Standalone.getDeviceInfo')).current;
      assert.equal(current.InputSelectStr, 'Mono');
      assert.equal(current.InputChannelIndex, 3);
      assert.equal(await page().getByRole('combobox', { name: 'Input channel', exact: true }).inputValue(), '3');
      assert.equal(await page().textContent('.audio-status'), '');
      await session.screenshot('audio');
    } finally {
      page().off('request', record);
    }
  });
});

describe('sign-in', () => {
  const status = () => page().locator('.signin-status');
  const button = () => page().getByRole('button', { name: 'Sign in with Facebook' });

  async function statusBecomes(text) {
    await page().waitForFunction((t) => document.querySelector('.signin-status').textContent === t, text);
  }

  // The page of this build has no app id at the network; these tests give
  // the served page one.
  async function withAppId(id, work) {
    const script = '**/js/page.js';
    let replaced = false;
    await page().route(script, async (route) => {
      const response = await route.fetch();
      const text = await response.text();
      const changed = text.replace("clientId: ''", `clientId: '${id}'`);
      replaced = changed !== text;
      await route.fulfill({ response, body: changed });
    });
    try {
      await session.reload();
      assert.ok(replaced, 'the page names its app id');
      await showView('Settings');
      await work();
    } finally {
      await page().unroute(script);
      await session.reload();
    }
  }

  // Signs in up to the browser: the address the application opened.
  async function startSignIn() {
    const before = (await session.records()).programs.length;
    await button().click();
    await statusBecomes('Continue in your browser\u2026');
    const { programs } = await session.records();
    assert.equal(programs.length, before + 1);
    assert.equal(programs.at(-1)[0], 'xdg-open');
    return new URL(programs.at(-1)[1]);
  }

  test('without an app id the page offers no sign-in', async () => {
    await showView('Settings');
    assert.equal(await button().isDisabled(), true);
    assert.equal(await status().textContent(), 'Sign-in is not set up in this build.');
  });

  test('signing in through the browser settles the page\'s promise', async () => {
    await withAppId('1234', async () => {
      const address = await startSignIn();
      assert.equal(address.searchParams.get('client_id'), '1234');
      assert.equal(address.searchParams.get('scope'), 'public_profile');
      assert.equal(await button().isDisabled(), true, 'one sign-in at a time');
      // The browser comes back to the application with a code.
      const back = new URL(address.searchParams.get('redirect_uri'));
      back.searchParams.set('code', 'a-code');
      back.searchParams.set('state', address.searchParams.get('state'));
      await fetch(back);
      await statusBecomes('Signed in with Facebook.');
      assert.equal(await button().isDisabled(), false);
      await session.screenshot('sign-in');

      await startSignIn();
      await session.cancelSignIn();
      await statusBecomes('Sign-in cancelled.');
      assert.equal(await button().isDisabled(), false);
    });
  });
});

describe('updates', () => {
  test('a check shows the new version and the download says where the installer went', async () => {
    const installer = 'installer bytes';
    const address = 'https://updates.invalid/mivo-amp2-9.9.9.deb';
    await session.publishUpdate(installer, address);
    await session.publishUpdate(JSON.stringify({
      version: '9.9.9', url: address, sha256: createHash('sha256').update(installer).digest('hex'),
    }));
    await showView('Settings');
    await page().getByRole('button', { name: 'Check for updates' }).click();
    const status = page().locator('.update-status');
    await page().waitForFunction(() => document.querySelector('.update-status').textContent !== 'Checking\u2026');
    assert.equal(await status.textContent(), 'Version 9.9.9 is available.');
    await page().getByRole('button', { name: 'Download' }).click();
    await page().waitForFunction(() => document.querySelector('.update-status').textContent.startsWith('The installer was saved to '));
    const saved = (await status.textContent()).slice('The installer was saved to '.length);
    assert.ok(saved.endsWith('mivo-amp2-9.9.9.deb'), saved);
    assert.equal(readFileSync(saved, 'utf8'), installer);
    await session.screenshot('updates');
  });

  test('a check without a newer version says so', async () => {
    await session.publishUpdate('', 'https://updates.invalid/unused');
    await session.publishUpdate(JSON.stringify({ version: '1.0.0', url: 'https://updates.invalid/old.deb' }));
    await showView('Settings');
    await page().getByRole('button', { name: 'Check for updates' }).click();
    await page().waitForFunction(() => document.querySelector('.update-status').textContent !== 'Checking\u2026');
    assert.equal(await page().textContent('.update-status'), 'This is the latest version.');
  });
});

describe('the page as a whole', () => {
  test('the page marks itself ready and ran without script errors', async () => {
    const mark = await session.command('AudioProcessorManager.GetDataFromDisk', { key: 'page.ready' });
    assert.equal(typeof mark.loadedAt, 'number');
    assert.deepEqual(session.pageErrors, []);
  });
});
