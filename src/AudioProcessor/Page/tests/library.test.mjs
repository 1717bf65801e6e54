// The player's amps and block presets through a factory reset and the
// "Save as" / "Save" flow, in the real application (test host), through the
// commands the page sends.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { existsSync, readFileSync } from 'node:fs';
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
