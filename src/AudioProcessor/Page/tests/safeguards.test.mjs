// What the page must not lose and must not keep quiet about: unsaved changes
// of the open amp, the save flow, refused settings, a missing audio device,
// changes made by others, a missing impulse-response block and updates that
// are not set up. The page in a real browser against the real application.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { kDefaultAmp, Session } from './harness.mjs';
import { writeWave } from './waves.mjs';

const session = new Session();
before(() => session.start());
after(() => session.stop());

const page = () => session.page;

const showView = (name) => session.showView(name);

const chainIds = () => session.chainIds();

// The first knob of the amp face: its block parameter.
async function panelKnob() {
  await showView('Amp');
  // A continuous knob: a switch or a choice shows its stops, not the value.
  const knob = page().locator('#amp-face .knob.kind-knob:has(input[step="0.01"])').first();
  return { knob, block: await knob.getAttribute('data-block'), index: Number(await knob.getAttribute('data-index')) };
}

// Turns the first panel knob with the keyboard, as the player does.
async function turnPanelKnob(key) {
  const { knob, block, index } = await panelKnob();
  await knob.locator('input').focus();
  await page().keyboard.press(key);
  return { block, index, value: await session.command('Fx.GetParameter', { id: block, index }) };
}

// Turns the first panel knob to the end farther from its value: a change
// that always shows.
async function turnPanelKnobAway() {
  const { block, index } = await panelKnob();
  const before = await session.command('Fx.GetParameter', { id: block, index });
  const changed = await turnPanelKnob(before >= 0.5 ? 'Home' : 'End');
  return { block, index, before, changed };
}

const editedMark = () => page().locator('#amp-name + .edited-mark');
const guard = () => page().getByRole('alertdialog', { name: 'Unsaved changes' });
const loadButton = (id) => page().locator(`.amp[data-id="${id}"] .amp-actions button`).first();

async function otherFactoryAmp(than) {
  const factory = await session.command('AudioProcessorManager.GetFactoryDefaultAmps');
  return factory.filter((id) => id !== than).at(-1);
}

describe('unsaved changes of the open amp', () => {
  test('an edited amp is marked, and a load asks first: cancel keeps the changes, discard loads', async () => {
    await session.loadAmp(kDefaultAmp);
    await showView('Amp');
    assert.equal(await editedMark().isHidden(), true, 'a freshly opened amp has no changes');
    const { block, index, changed } = await turnPanelKnobAway();
    await editedMark().waitFor();
    await session.screenshot('amp-edited');

    await showView('Library');
    await page().locator('.library-open .edited-mark').waitFor();
    const target = await otherFactoryAmp(kDefaultAmp);
    await loadButton(target).click();
    await guard().waitFor();
    const name = await session.command('AudioProcessorManager.DisplayNameOfCurrentAmp');
    assert.match(await guard().textContent(), new RegExp(`^${name} has changes that are not saved`));
    await session.screenshot('unsaved-changes');
    await guard().getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), kDefaultAmp);
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), changed.value);

    await loadButton(target).click();
    await guard().getByRole('button', { name: 'Discard changes' }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), target);
    await page().locator('.library-open .edited-mark').waitFor({ state: 'hidden' });
    await showView('Amp');
    assert.equal(await editedMark().isHidden(), true);
  });

  test('the changes of a factory amp are kept as a new amp before the load', async () => {
    const factoryAmp = await session.command('AudioProcessorManager.idOfCurrentPreset');
    const { block, index, before, changed } = await turnPanelKnobAway();
    await editedMark().waitFor();
    await showView('Library');
    await loadButton(kDefaultAmp).click();
    await guard().getByRole('textbox', { name: 'Name for the changed amp' }).fill('Kept Changes');
    await guard().getByRole('button', { name: 'Save as and load' }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), kDefaultAmp);

    const custom = await session.command('AudioProcessorManager.GetCustomAmps');
    const names = await Promise.all(custom.map((id) => session.command('AudioProcessorManager.NameOfAmp', { id })));
    const kept = custom[names.indexOf('Kept Changes')];
    assert.ok(kept, JSON.stringify(names));
    await session.loadAmp(kept);
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), changed.value);
    // The factory amp itself is as it was.
    await session.loadAmp(factoryAmp);
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), before);
  });
});

// Neither the question nor a status line moves what is under the pointer:
// the library's rows stay put, and a click where a row's Load button was
// loads that row.
describe('what is under the pointer', () => {
  const rows = () => page().$$eval('#library .amp', (items) => items.map((item) => {
    const { x, y, width, height } = item.getBoundingClientRect();
    return { id: item.dataset.id, x, y, width, height };
  }));

  test('the unsaved-changes question and the status lines move no row of the library', async () => {
    // The factory amp the tests before left open, without changes.
    const open = await session.command('AudioProcessorManager.idOfCurrentPreset');
    await showView('Library');
    const factory = await session.command('AudioProcessorManager.GetFactoryDefaultAmps');
    const [first, target] = factory.filter((id) => id !== open).slice(-2);
    const before = await rows();
    const aim = await loadButton(target).boundingBox();

    await loadButton(first).click();
    await session.textIs('.library-status', `Loaded ${await session.command('AudioProcessorManager.NameOfAmp', { id: first })}.`);
    assert.deepEqual(await rows(), before, 'a status line');
    await turnPanelKnobAway();
    await showView('Library');
    // Where the target's Load button was before anything was said.
    await page().mouse.click(aim.x + aim.width / 2, aim.y + aim.height / 2);
    await guard().waitFor();
    assert.deepEqual(await rows(), before, 'the question');
    assert.equal(await page().textContent('.library-status'), '', 'no "Loaded ..." line under the question');
    await session.screenshot('library-question');
    await guard().getByRole('button', { name: 'Discard changes' }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), target);
    assert.deepEqual(await rows(), before);
  });
});

// At the window's default size, what a message or a question says lies in a
// place kept for it or over the page: the Audio page's device notice, the
// library's question before "Save as" takes a name already there and the
// tone-matching status line each move nothing under the pointer.
describe('messages that move nothing', () => {
  // Where each element `selector` finds lies.
  const places = (selector) => page().$$eval(selector, (nodes) => nodes.map((node) => {
    const { x, y, width, height } = node.getBoundingClientRect();
    return { x, y, width, height };
  }));

  test('the Audio page\'s device notice leaves its form in place, with and without a device', async () => {
    const form = '.audio-form select, .audio-form input, .audio-actions button';
    await showView('Audio');
    const before = await places(form);
    assert.ok(before.length >= 7, JSON.stringify(before));
    await session.audioDevice('close', 'the interface was unplugged');
    try {
      await showView('Settings');
      await showView('Audio');
      await page().locator('.audio-notice').waitFor();
      await session.screenshot('audio-notice-in-place');
      assert.deepEqual(await places(form), before, 'the notice moved the form');
      await session.audioDevice('open');
      await session.audioDevice('vanish');
      await page().getByRole('button', { name: 'Open it again now' }).waitFor();
      assert.deepEqual(await places(form), before, 'the stopped device\'s notice moved the form');
    } finally {
      await session.audioDevice('come-back');
      await session.audioDevice('open');
    }
    await page().locator('.audio-notice').waitFor({ state: 'hidden' });
    assert.deepEqual(await places(form), before);
  });

  test('the question before "Save as" takes a name already there moves no row of the library', async () => {
    await showView('Library');
    const rows = () => places('#library .amp');
    const before = await rows();
    const saveRow = await places('.library-save button');
    await page().getByRole('textbox', { name: 'New amp name' }).fill('Brit Crunch');
    await page().getByRole('button', { name: 'Save as' }).click();
    const question = page().locator('.library-save .inline-form');
    await question.getByText('An amp named Brit Crunch is already in the library. Save another one?').waitFor();
    await session.screenshot('library-save-as-question');
    assert.deepEqual(await rows(), before, 'the question moved the rows');
    await question.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });
    assert.deepEqual(await rows(), before);
    assert.deepEqual(await places('.library-save button'), saveRow);
    await page().getByRole('textbox', { name: 'New amp name' }).fill('');
  });

  test('the tone-matching status line keeps its place and the steps theirs, whatever it says', async () => {
    await showView('Tone matching');
    const steps = () => places('.match-steps li, .match-steps button');
    await page().getByRole('button', { name: 'Start tone matching' }).click();
    await session.textIs('.match-status', 'Tone matching started.');
    const before = await steps();
    // The longest thing the line says: a typed path it refuses.
    const refused = 'The reference recording could not be played: bring it in with Choose\u2026'
      + ' (a path typed here must lie in the program\'s documents folder), and it must be a .wav file.';
    await page().getByRole('textbox', { name: 'Reference recording' }).fill('/nowhere/Reference.wav');
    await page().getByRole('button', { name: 'Record reference', exact: true }).click();
    await session.textIs('.match-status', refused);
    await session.screenshot('tone-matching-refused-file');
    assert.deepEqual(await steps(), before, 'the status line moved the steps');
    // Shown whole: nothing of it is cut at this size.
    assert.equal(await page().$eval('.match-status', (line) => line.scrollHeight <= line.clientHeight), true);
    await page().getByRole('button', { name: 'Cancel', exact: true }).click();
    await session.textIs('.match-status', 'Tone matching cancelled.');
  });
});

// "Edited" is "differs from the stored amp", whatever happened in between:
// a model swapped and back, a block selected, a restart.
describe('what counts as an edit', () => {
  const kBritCrunch = '8B0C6A52-3C1E-4D39-9A0B-2F6E1D4C7A01';

  async function openInLibrary(id) {
    await showView('Library');
    await loadButton(id).click();
    await session.textIs('.library-status', `Loaded ${await session.command('AudioProcessorManager.NameOfAmp', { id })}.`);
    await showView('Amp');
  }

  async function swapModel(from, to) {
    await page().locator(`#chain li[data-id="${from}"] .block-name`).click();
    await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
    await page().getByRole('combobox', { name: 'Model' }).selectOption(to);
    await page().locator(`#chain li[data-id="${to}"]`).waitFor();
  }

  // Asks to load another factory amp, expects the question and cancels it.
  async function loadAsks(than) {
    await showView('Library');
    await loadButton(await otherFactoryAmp(than)).click();
    await guard().waitFor();
    await guard().getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), than);
  }

  test('selecting a block is no edit; a turned knob stays one through a model swap and back', async () => {
    await session.reload();
    await openInLibrary(kBritCrunch);
    await page().locator('#chain li[data-id="mivo.crunchpreamp"] .block-name').click();
    await page().locator('#block-editor .block-params[data-state="named"]').waitFor();
    // The library looks at the amp as it opens.
    await showView('Library');
    assert.equal(await page().locator('.library-open .edited-mark').isHidden(), true, 'a selected block is no edit');

    await turnPanelKnobAway();
    await editedMark().waitFor();
    await swapModel('mivo.crunchpoweramp', 'mivo.glassypoweramp');
    await swapModel('mivo.glassypoweramp', 'mivo.crunchpoweramp');
    await showView('Library');
    await page().locator('.library-open .edited-mark').waitFor();
    await loadAsks(kBritCrunch);
  });

  test('the edits that come back after a restart are still edits: Load asks', async () => {
    await session.loadAmp(kBritCrunch);
    const { block, index, changed } = await turnPanelKnobAway();
    await editedMark().waitFor();

    await session.restartApplication();
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), changed.value);
    await editedMark().waitFor();
    await loadAsks(kBritCrunch);
  });

  test('the question about one of the player\'s own amps says only what it should', async () => {
    await showView('Library');
    await page().getByRole('textbox', { name: 'New amp name' }).fill('My Crunch');
    await page().getByRole('button', { name: 'Save as', exact: true }).click();
    await session.textIs('.library-open-name', 'My Crunch');
    const mine = await session.command('AudioProcessorManager.idOfCurrentPreset');
    const { before } = await turnPanelKnobAway();
    await editedMark().waitFor();

    await showView('Library');
    await loadButton(kBritCrunch).click();
    await guard().waitFor();
    assert.equal(await guard().textContent(),
      'My Crunch has changes that are not saved. Keep them before loading Brit Crunch?'
      + 'Save and loadDiscard changesCancel');
    await guard().getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), mine);
  });

  test('a factory reset asks first while the amp has edits', async () => {
    // The player's amp keeps the edits of the test before.
    await showView('Amp');
    await editedMark().waitFor();
    await showView('Settings');
    await page().getByRole('button', { name: 'Reset to factory defaults\u2026' }).click();
    await guard().waitFor();
    assert.match(await guard().locator('p').textContent(), /Keep them before the factory reset\?$/);
    await guard().getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await page().getByRole('alertdialog', { name: 'Confirm factory reset' }).isHidden(), true);
  });
});

// Every other load that replaces the open amp asks the same question: a
// quick snapshot, and a factory amp as the tone-matching source.
describe('unsaved changes before other loads', () => {
  // Turns the first panel knob away from where it stands; its block,
  // index, old and new value.
  async function changeTheAmp() {
    const { block, index, before, changed } = await turnPanelKnobAway();
    assert.notEqual(changed.value, before);
    await editedMark().waitFor();
    return { block, index, before, changed: changed.value };
  }

  test('a quick snapshot load asks first: cancel keeps the changes, discard loads the snapshot', async () => {
    await session.loadAmp(kDefaultAmp);
    await showView('Library');
    await page().getByRole('button', { name: 'Store snapshot 1', exact: true }).click();
    await session.textIs('.library-status', 'Snapshot 1 stored.');
    const { block, index, before, changed } = await changeTheAmp();
    const name = await session.command('AudioProcessorManager.DisplayNameOfCurrentAmp');

    await showView('Library');
    const load = page().getByRole('button', { name: 'Load snapshot 1', exact: true });
    await load.click();
    await guard().waitFor();
    assert.equal(await guard().locator('p').textContent(),
      `${name} has changes that are not saved. Keep them before loading snapshot 1?`);
    await guard().getByRole('button', { name: 'Cancel' }).click();
    await session.textIs('.library-status', `${name} stays open with its changes.`);
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), changed);

    await load.click();
    await guard().getByRole('button', { name: 'Discard changes' }).click();
    await session.textIs('.library-status', 'Snapshot 1 loaded.');
    assert.equal(await guard().isHidden(), true);
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), before);
  });

  test('a factory source amp for tone matching asks first; the player\'s changes survive a cancel', async () => {
    const amp = kDefaultAmp;
    await session.loadAmp(amp);
    const { block, index, changed } = await changeTheAmp();
    const name = await session.command('AudioProcessorManager.DisplayNameOfCurrentAmp');

    await showView('Tone matching');
    await page().getByRole('button', { name: 'Start tone matching' }).click();
    const other = (await session.command('AudioProcessorManager.GetFactoryDefaultAmps')).find((id) => id !== amp);
    const otherName = await session.command('AudioProcessorManager.NameOfAmp', { id: other });
    await page().getByRole('combobox', { name: 'Source amp' }).selectOption(other);
    const use = page().getByRole('button', { name: 'Use' });
    await use.click();
    await guard().waitFor();
    assert.equal(await guard().locator('p').textContent(),
      `${name} has changes that are not saved. Keep them before loading ${otherName}?`);
    await guard().getByRole('button', { name: 'Cancel' }).click();
    await session.textIs('.match-status', `${name} stays open with its changes.`);
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), amp);
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), changed);

    await use.click();
    await guard().getByRole('button', { name: 'Discard changes' }).click();
    assert.equal(await guard().isHidden(), true);
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), other);
    await page().getByRole('button', { name: 'Cancel', exact: true }).click();
    await session.textIs('.match-status', 'Tone matching cancelled.');
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), amp);
  });
});

// A tone-matching run mutes the output until it ends; it belongs to the amp
// it started on, and the application keeps it, not the page.
describe('a tone-matching run', () => {
  const runNotice = () => page().getByRole('status', { name: 'Tone matching is running' });
  const matchButton = (name) => page().locator('#tone-matching').getByRole('button', { name, exact: true });
  // The loudest sample the engine plays of its test burst.
  async function loudest() {
    const sound = await session.listen(0.3);
    return Math.max(...sound.channels.map((channel) => channel.reduce((top, x) => Math.max(top, Math.abs(x)), 0)));
  }
  async function startOn(amp) {
    await session.loadAmp(amp);
    await showView('Tone matching');
    await matchButton('Start tone matching').click();
    await session.textIs('.match-status', 'Tone matching started.');
    await runNotice().waitFor();
  }

  test('Start and the recordings leave a factory amp unedited; every view says the output is muted', async () => {
    await startOn(kDefaultAmp);
    await matchButton('Record source').click();
    await matchButton('Stop source').click();
    assert.equal(await session.command('AmpMatch.IsRunOpen'), true);
    assert.equal(await loudest(), 0, 'the run plays nothing');
    // The library looks at the amp's changes as it opens.
    await showView('Library');
    assert.equal(await page().locator('.library-open .edited-mark').isHidden(), true);
    await showView('Amp');
    assert.equal(await editedMark().isHidden(), true);
    // The notice lies over the page: the amp view's rows keep their places.
    assert.equal(await runNotice().isVisible(), true);
    assert.match(await runNotice().textContent(), /the output is muted until you cancel it or save the matched amp/);
    await session.screenshot('amp-tone-matching-muted');
    await runNotice().getByRole('button', { name: 'Cancel tone matching' }).click();
    await runNotice().waitFor({ state: 'hidden' });
    assert.ok(await loudest() > 1e-3, 'the amp plays again');
  });

  test('another amp opened during a run ends it: the sound comes back and nothing is left to cancel', async () => {
    await startOn(kDefaultAmp);
    const other = await otherFactoryAmp(kDefaultAmp);
    await showView('Library');
    await loadButton(other).click();
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), other);
    const loaded = await chainIds();
    await runNotice().waitFor({ state: 'hidden' });
    assert.equal(await session.command('AmpMatch.IsRunOpen'), false);
    assert.ok(await loudest() > 1e-3, 'the amp plays again');

    await showView('Tone matching');
    assert.equal(await matchButton('Cancel').isDisabled(), true);
    await session.textIs('.match-status', 'Tone matching ended: the amp it started on is no longer open, and the output plays again.');
    // What Cancel sent after the load would have put back: nothing.
    assert.equal(await session.command('AmpMatch.Finish', { bCancel: true }), true);
    assert.deepEqual(await chainIds(), loaded);
    assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), other);
  });

  test('a page opened again during a run offers its Cancel, and the sound comes back after it', async () => {
    await startOn(kDefaultAmp);
    const chain = await chainIds();
    await session.reload();
    await runNotice().waitFor();
    await showView('Tone matching');
    assert.equal(await matchButton('Cancel').isEnabled(), true);
    assert.equal(await matchButton('Start tone matching').isDisabled(), true);
    await session.textIs('.match-status', 'Tone matching is running: the output is muted until you cancel it or save the matched amp.');
    await session.screenshot('tone-matching-muted');
    assert.equal(await loudest(), 0);

    await matchButton('Cancel').click();
    await session.textIs('.match-status', 'Tone matching cancelled.');
    await runNotice().waitFor({ state: 'hidden' });
    assert.ok(await loudest() > 1e-3, 'the amp plays again');
    assert.deepEqual(await chainIds(), chain);
  });

  // The page's Save and its "Save and load" question store the player's amp:
  // their edit, never the run's own settings of the matching block (its
  // preview plays the amp about 12 dB quieter) nor a block the run added.
  test('Save and "Save and load" during a run store the player\'s amp without the run\'s settings', async () => {
    await session.loadAmp(kDefaultAmp);
    const mine = await session.command('AudioProcessorManager.SaveAsPreset',
      { name: 'Matched Mine', category: 'custom', smallIconData: '' });
    const stored = async () => JSON.parse(readFileSync(
      path.join(await session.command('AudioProcessorManager.pathOfAmp', { id: mine }), 'data.json'), 'utf8'));
    // The matching block's command (entry 100), for each such block.
    const matching = (data) => JSON.stringify(data.sigPath.blocks.items.filter((item) => item.id === 'mivo.toneMatching')
      .map((item) => item.params.find((param) => param.id === 100)));
    const ids = (data) => data.sigPath.blocks.items.map((item) => item.id);
    const before = await stored();
    const other = await otherFactoryAmp(kDefaultAmp);

    for (const way of ['Save', 'Save and load']) {
      await startOn(mine);
      await matchButton('Record source').click();
      await matchButton('Stop source').click();
      const { block, index, changed } = await turnPanelKnobAway();
      await showView('Library');
      if (way === 'Save') {
        await page().getByRole('button', { name: 'Save', exact: true }).click();
        await session.textIs('.library-status', 'Saved Matched Mine.');
        assert.equal(await session.command('AmpMatch.IsRunOpen'), true, 'Save leaves the run open');
        await runNotice().getByRole('button', { name: 'Cancel tone matching' }).click();
        await runNotice().waitFor({ state: 'hidden' });
      } else {
        await loadButton(other).click();
        await guard().getByRole('button', { name: 'Save and load' }).click();
        await runNotice().waitFor({ state: 'hidden' });
        assert.equal(await session.command('AudioProcessorManager.idOfCurrentPreset'), other);
      }
      const saved = await stored();
      assert.deepEqual(ids(saved), ids(before), `${way}: the chain as the player made it`);
      assert.equal(matching(saved), matching(before), `${way}: the matching block as it was`);
      const knob = saved.sigPath.blocks.items.find((item) => item.id === block).params.find((param) => param.id === index);
      assert.equal(Math.fround(knob.value), Math.fround(changed.value), `${way}: the player's edit is kept`);
      assert.ok(await loudest() > 1e-3, 'the amp plays again');
    }
  });

  test('a factory reset during a run ends it, and the page opened again shows none', async () => {
    await startOn(kDefaultAmp);
    // The reset opens the page again itself.
    const reloaded = page().waitForEvent('load');
    await session.command('ResetToFactoryDefault');
    await reloaded;
    await page().waitForSelector('html[data-state="ready"]');
    assert.equal(await runNotice().isHidden(), true);
    await showView('Tone matching');
    assert.equal(await matchButton('Cancel').isDisabled(), true);
    assert.ok(await loudest() > 1e-3, 'the amp plays again');
  });
});

describe('saving', () => {
  test('a factory amp offers Save as only, and the new amp is then the open one', async () => {
    await session.loadAmp(kDefaultAmp);
    await showView('Library');
    await page().locator('.library-hint').waitFor();
    assert.equal(await page().getByRole('button', { name: 'Save', exact: true }).count(), 0);
    await page().getByRole('textbox', { name: 'New amp name' }).fill('Fresh Copy');
    await page().getByRole('button', { name: 'Save as' }).click();
    const open = await session.command('AudioProcessorManager.idOfCurrentPreset');
    assert.notEqual(open, kDefaultAmp);
    assert.equal(await session.command('AudioProcessorManager.NameOfAmp', { id: open }), 'Fresh Copy');
    await session.textIs('.library-open-name', 'Fresh Copy');
    await page().getByRole('button', { name: 'Save', exact: true }).waitFor();
    assert.equal(await page().locator('.library-hint').isHidden(), true);
    await session.screenshot('saved-as');
    await showView('Amp');
    assert.equal(await page().textContent('#amp-name'), 'Fresh Copy');
  });

  test('a failed save says why and keeps the mark; a save clears it', async () => {
    const { block, index, changed } = await turnPanelKnobAway();
    await showView('Library');
    await page().locator('.library-open .edited-mark').waitFor();
    // The application refuses the save (as it does for a full disk).
    await page().evaluate(() => {
      const real = window.ObjCCallBack;
      window.realBridge = real;
      window.ObjCCallBack = {
        nativeCommand(name, params) {
          return name === 'AudioProcessorManager.SavePreset'
            ? JSON.stringify({ rc: false, description: 'the disk is full' })
            : real.nativeCommand(name, params);
        },
        log: (text) => real.log(text),
      };
    });
    try {
      await page().getByRole('button', { name: 'Save', exact: true }).click();
      assert.equal(await page().textContent('.library-status'), 'Fresh Copy was not saved: the disk is full');
      assert.equal(await page().locator('.library-open .edited-mark').isHidden(), false);
    } finally {
      await page().evaluate(() => { window.ObjCCallBack = window.realBridge; });
    }
    await page().getByRole('button', { name: 'Save', exact: true }).click();
    assert.equal(await page().textContent('.library-status'), 'Saved Fresh Copy.');
    await page().locator('.library-open .edited-mark').waitFor({ state: 'hidden' });
    await session.loadAmp(await session.command('AudioProcessorManager.idOfCurrentPreset'));
    assert.equal(await session.command('Fx.GetParameter', { id: block, index }), changed.value);
  });
});

describe('settings', () => {
  const setting = (document, group, name) => document[group].items.find((item) => item.name === name);

  test('each setting has the control its kind needs', async () => {
    await showView('Settings');
    const latency = page().getByRole('combobox', { name: 'Settings: Latency' });
    assert.deepEqual(await latency.locator('option').allTextContents(), ['Low', 'Normal', 'High']);
    // The rates the open device offers, of those the application has.
    const info = await session.command('Standalone.getDeviceInfo');
    const offered = info.options.find((option) => option.name === info.current.AudioDeviceType).sampleRate.map(String);
    const menu = setting(await session.command('AudioProcessorManager.GetSysSettings'), 'Audio', 'Sample Rate');
    const expected = menu.choices.filter((rate) => offered.includes(rate));
    assert.ok(expected.length > 0);
    const rates = page().getByRole('combobox', { name: 'Audio: Sample Rate' });
    assert.deepEqual(await rates.locator('option').allTextContents(), expected.map((rate) => `${rate} Hz`));
    const buffer = page().getByRole('spinbutton', { name: 'Audio: Buffer Size' });
    assert.equal(await buffer.getAttribute('min'), '32');
    assert.equal(await buffer.getAttribute('max'), '4096');
    assert.equal(await page().locator('#settings-form input[type="text"]').count(), 0, 'no item is free text');

    await latency.selectOption('High');
    await rates.selectOption(expected.at(-1));
    await buffer.fill('256');
    await page().getByRole('button', { name: 'Save settings' }).click();
    assert.equal(await page().textContent('.settings-status'), 'Settings saved.');
    const saved = await session.command('AudioProcessorManager.GetSysSettings');
    assert.equal(setting(saved, 'Settings', 'Latency').value, 'High');
    assert.equal(setting(saved, 'Audio', 'Sample Rate').value, expected.at(-1));
    assert.equal(String(setting(saved, 'Audio', 'Buffer Size').value), '256');
  });

  test('a value a setting cannot take is refused with a message and the stored one stays', async () => {
    await showView('Settings');
    const stored = await session.command('AudioProcessorManager.GetSysSettings');
    const buffer = page().getByRole('spinbutton', { name: 'Audio: Buffer Size' });
    await buffer.fill('40000');
    await page().getByRole('button', { name: 'Save settings' }).click();
    assert.equal(await page().textContent('.settings-status'),
      'Not saved: Buffer Size must be from 32 to 4096 samples. The stored settings are kept.');
    assert.deepEqual(await session.command('AudioProcessorManager.GetSysSettings'), stored);
    await buffer.fill('256');

    // A value that gets past the page is refused by the application.
    await page().evaluate(() => {
      const select = document.querySelector('select[aria-label="Audio: Sample Rate"]');
      const option = document.createElement('option');
      option.value = 'banan';
      option.textContent = 'banan';
      select.append(option);
      select.value = 'banan';
    });
    await page().getByRole('button', { name: 'Save settings' }).click();
    assert.match(await page().textContent('.settings-status'),
      /^Not saved: Sample Rate: "banan" is not one of .*44100.*\. The stored settings are kept\.$/);
    assert.deepEqual(await session.command('AudioProcessorManager.GetSysSettings'), stored);
    await session.screenshot('settings-refused');
  });
});

describe('audio device', () => {
  const notice = () => page().locator('.audio-notice');

  test('without a device the audio page says so, why and what to do, and the test sound cannot play', async () => {
    await session.audioDevice('close', 'the interface was unplugged');
    try {
      await showView('Audio');
      await notice().waitFor();
      const text = await notice().textContent();
      assert.match(text, /^No audio device is open: there is no sound\./);
      assert.match(text, /The device reports: the interface was unplugged\./);
      assert.match(text, /Connect an audio interface and choose it as Input device and Output device/);
      await page().getByRole('button', { name: 'Play test sound' }).click();
      assert.equal(await page().textContent('.audio-status'), 'The test sound cannot play: no audio device is open.');
      await session.screenshot('audio-no-device');

      await session.audioDevice('close');
      await showView('Settings');
      await showView('Audio');
      assert.match(await notice().textContent(), /No audio device was found\./);
    } finally {
      await session.audioDevice('open');
    }
    await showView('Settings');
    await showView('Audio');
    assert.equal(await notice().isHidden(), true);
    await page().getByRole('button', { name: 'Play test sound' }).click();
    assert.equal(await page().textContent('.audio-status'), 'Playing the test sound.');
  });

  test('without a device the Amp page says so and leads to the Audio page', async () => {
    const ampNotice = page().locator('#amp-audio-notice');
    await session.audioDevice('close');
    try {
      await session.reload();
      await ampNotice.waitFor();
      assert.match(await ampNotice.textContent(), /^No audio device is open: there is no sound\./);
      await session.screenshot('amp-no-device');
      await ampNotice.getByRole('button', { name: 'Audio settings\u2026' }).click();
      await notice().waitFor();
      assert.equal(await page().getByRole('tab', { name: 'Audio' }).getAttribute('aria-selected'), 'true');
    } finally {
      await session.audioDevice('open');
    }
    await showView('Amp');
    await ampNotice.waitFor({ state: 'hidden' });
  });
});

describe('an audio device that stops while playing', () => {
  const notice = () => page().locator('.audio-notice');
  const ampNotice = () => page().locator('#amp-audio-notice');

  test('both pages say so without a hand on them, and the sound comes back by itself', async () => {
    await showView('Amp');
    // What a player may be holding: the face, its first knob and the chain.
    const places = () => page().evaluate(() => ['#amp-face', '#amp-face input', '#chain'].map((selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return [selector, box.x, box.y, box.width, box.height];
    }));
    const before = await places();
    await session.screenshot('amp-device-playing');
    await session.audioDevice('vanish');
    try {
      await ampNotice().waitFor();
      assert.match(await ampNotice().textContent(), /^The audio device stopped: there is no sound until it is back\./);
      await session.screenshot('amp-device-stopped');
      assert.deepEqual(await places(), before, 'the notice moved the page under the pointer');
      await showView('Audio');
      await notice().waitFor();
      const text = await notice().textContent();
      assert.match(text, /^The audio device stopped: there is no sound\./);
      assert.match(text, /The device Test Audio "Test Interface Out" stopped while playing\. The application opens it again as soon as it is back\./);
      await page().getByRole('button', { name: 'Open it again now' }).click();
      assert.equal(await page().textContent('.audio-status'), 'The device could not be opened: the test interface is gone.');
      await session.screenshot('audio-device-stopped');
    } finally {
      await session.audioDevice('come-back');
    }
    await notice().waitFor({ state: 'hidden' });
    await showView('Amp');
    assert.equal(await ampNotice().isHidden(), true);
  });
});

describe('changes made by others', () => {
  test('a parameter and an on/off change from a local program show on the page', async () => {
    await session.reload();
    const { knob, block, index } = await panelKnob();
    const value = (await session.command('Fx.GetParameter', { id: block, index })) >= 0.5 ? 0.25 : 0.75;
    assert.equal(await session.socketCommand('Fx.SetParameter', { id: block, index, value }), true);
    await page().waitForFunction(([node, v]) => Number(node.value) === v, [await knob.locator('input').elementHandle(), value]);
    await editedMark().waitFor();

    // The first block the chain shows as a block (an empty pedal slot has no on/off).
    let first = null;
    for (const id of await chainIds()) {
      if ((await page().locator(`#chain li.block:not(.slot)[data-id="${id}"]`).count()) > 0) {
        first = id;
        break;
      }
    }
    assert.ok(first);
    const wasOn = await session.command('Fx.IsActive', { id: first });
    await session.socketCommand(wasOn ? 'Fx.Deactivate' : 'Fx.Activate', { id: first });
    await page().locator(`#chain li.block${wasOn ? '.off' : ':not(.off)'}[data-id="${first}"]`).waitFor();
    await session.command(wasOn ? 'Fx.Activate' : 'Fx.Deactivate', { id: first });
  });
});

describe('impulse responses', () => {
  test('Load without an impulse-response block says how to get one and switches the cabinet on request', async () => {
    await session.loadAmp(kDefaultAmp);
    const cabinet = (await chainIds()).find((id) => id.startsWith('mivo.cab'));
    assert.ok(cabinet, 'the default amp has a cabinet');
    await showView('Impulse responses');
    await page().getByRole('textbox', { name: 'New category name' }).fill('Waves');
    await page().getByRole('button', { name: 'Add category' }).click();
    const folder = path.join(await session.command('Application.docPath'), 'ImpulseResponseLib', 'Waves');
    if (!existsSync(folder)) {
      mkdirSync(folder, { recursive: true });
    }
    writeWave(path.join(folder, 'Room.wav'));
    const listed = await page().getAttribute('#ir-library', 'data-listed');
    await page().getByRole('button', { name: 'Re-scan' }).click();
    await page().waitForFunction((n) => document.getElementById('ir-library').dataset.listed !== n
      && document.querySelectorAll('.ir-name').length > 0, listed);

    const advice = page().locator('.ir-no-block');
    assert.equal(await advice.locator('p').textContent(),
      'The chain has no impulse-response loader. Switch the cabinet to the IR loader to play a wave.');
    await page().getByRole('button', { name: 'Load Room.wav' }).click();
    assert.equal(await advice.locator('p').textContent(),
      'The chain has no impulse-response loader. Switch the cabinet to the IR loader to play Room.wav.');
    await session.screenshot('ir-no-block');
    await advice.getByRole('button', { name: 'Switch to the IR loader and load Room.wav' }).click();
    const now = await chainIds();
    assert.ok(now.includes('mivo.IRLoader') && !now.includes(cabinet), JSON.stringify(now));
    assert.equal(await page().textContent('.ir-current'), 'Loaded: Room.wav \u2014 48000 Hz, 24 bit');
    assert.equal(await advice.isHidden(), true);
  });

  test('a file that took the name of the one playing is not shown as playing', async () => {
    // Room.wav plays (the test before); another response takes its file.
    assert.equal(await page().locator('.ir.current .ir-name').textContent(), 'Room.wav');
    writeWave(path.join(await session.command('Application.docPath'), 'ImpulseResponseLib', 'Waves', 'Room.wav'),
      { decay: 40 });
    const listed = await page().getAttribute('#ir-library', 'data-listed');
    await page().getByRole('button', { name: 'Re-scan' }).click();
    await page().waitForFunction((n) => document.getElementById('ir-library').dataset.listed !== n, listed);
    assert.equal(await page().locator('.ir.current').count(), 0, 'its Load would change the sound');
    assert.equal(await page().textContent('.ir-current'), 'Loaded: Room.wav \u2014 48000 Hz, 24 bit');

    await page().getByRole('button', { name: 'Load Room.wav' }).click();
    assert.equal(await page().locator('.ir.current .ir-name').textContent(), 'Room.wav');
  });
});

describe('updates', () => {
  test('without an update address the check says updates are not set up, not that it failed', async () => {
    await session.restartWithUpdateAddress('');
    try {
      await showView('Settings');
      await page().getByRole('button', { name: 'Check for updates' }).click();
      await page().waitForFunction(() => document.querySelector('.update-status').textContent !== 'Checking\u2026');
      assert.equal(await page().textContent('.update-status'),
        'Updates are not set up in this build. Get new versions where you got this one.');
      await session.screenshot('updates-not-set-up');
    } finally {
      await session.restartWithUpdateAddress('https://updates.invalid/latest.json');
    }
  });
});

describe('the page as a whole', () => {
  test('the page ran without script errors', () => {
    assert.deepEqual(session.pageErrors, []);
  });
});
