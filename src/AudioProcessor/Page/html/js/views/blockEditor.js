import { call } from '../bridge.js';
import { blockLabel, controlsOf, familyOf, usefulName } from '../blockConfig.js';
import { clear, el } from '../dom.js';
import { createKnob } from '../knob.js';
import { createCabinetBrowser } from './cabinetBrowser.js';

// The selected block's parameters (names from its configuration file, texts
// from the block), its model within its family and its local presets.
export function createBlockEditor(root, { onChanged }) {
  const title = el('h2', { class: 'editor-title', id: 'block-editor-title' });
  const model = el('div', { class: 'block-model' });
  const params = el('div', { class: 'block-params', role: 'group', 'aria-labelledby': 'block-editor-title' });
  const presets = el('div', { class: 'block-presets' });
  const cabinet = el('div', { class: 'cab-browser' });
  root.append(title, model, cabinet, params, presets);
  const cabinets = createCabinetBrowser(cabinet, {
    onChanged: () => {
      refreshValues();
      onChanged();
    },
  });
  let blockId = null;
  let knobs = [];

  function showModel() {
    clear(model);
    const family = familyOf(blockId);
    if (!family) {
      return;
    }
    const choose = el('select', { 'aria-label': 'Model' },
      family.map((id) => el('option', { value: id, text: id.replace(/^mivo\./, ''), selected: id === blockId })));
    choose.addEventListener('change', () => {
      const index = call('AudioProcessorManager.ChangeBlockFxWithId', { fromId: blockId, toId: choose.value });
      if (Number.isInteger(index) && index >= 0) {
        call('Fx.Select', { id: choose.value });
        open(choose.value);
        onChanged();
      }
    });
    model.append(el('label', {}, 'Model ', choose));
  }

  function showPresets() {
    clear(presets);
    const answer = call('AudioProcessorManager.GetLocalPresets', { id: blockId });
    const names = answer && Array.isArray(answer.content) ? answer.content.filter((n) => typeof n === 'string') : [];
    const choose = el('select', { 'aria-label': 'Block preset' },
      el('option', { value: '', text: 'Presets\u2026' }), names.map((n) => el('option', { value: n, text: n })));
    choose.addEventListener('change', () => {
      if (choose.value !== '') {
        call('AudioProcessorManager.LoadLocalPreset', { id: blockId, name: choose.value });
        refreshValues();
        onChanged();
      }
    });
    const nameInput = el('input', { type: 'text', 'aria-label': 'New block preset name', maxlength: '40' });
    const save = el('button', {
      type: 'button', text: 'Save preset',
      onclick: () => {
        const name = nameInput.value.trim();
        if (name !== '') {
          call('AudioProcessorManager.SaveLocalPreset', { id: blockId, name });
          showPresets();
        }
      },
    });
    presets.append(choose, nameInput, save);
  }

  function open(id) {
    blockId = id;
    root.hidden = false;
    title.textContent = blockLabel(id);
    clear(params);
    const count = call('Fx.GetNumParameters', { id });
    knobs = [];
    for (let index = 0; index < (Number.isInteger(count) ? count : 0); index += 1) {
      const knob = createKnob({ blockId: id, index, label: `Parameter ${index + 1}` });
      knobs.push(knob);
      params.append(knob.node);
    }
    controlsOf(id).then((controls) => {
      if (blockId !== id) {
        return;
      }
      knobs.forEach((knob, index) => {
        const control = controls.get(index);
        if (control && usefulName(control.name)) {
          knob.node.querySelector('.knob-name').textContent = control.name;
          knob.input.setAttribute('aria-label', control.name);
        }
      });
    });
    showModel();
    cabinets.open(id);
    showPresets();
  }

  function refreshValues() {
    knobs.forEach((knob) => knob.refresh());
  }

  function close() {
    blockId = null;
    root.hidden = true;
  }

  close();
  return { open, close, refreshValues, current: () => blockId };
}
