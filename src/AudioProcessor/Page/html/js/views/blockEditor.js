import { call } from '../bridge.js';
import { blockEntry, blockInfo, displayName, familyOf, shownControls } from '../blockConfig.js';
import { changeBlock } from '../blockSwap.js';
import { clear, el, onListChoice } from '../dom.js';
import { createKnob } from '../knob.js';
import { createCabinetBrowser } from './cabinetBrowser.js';

// The selected block: its named controls (knobs, then switches and
// choices; stored-only parameters are not shown), its model within its
// family and its local presets (one of a name already there is replaced
// only after asking). `data-state` is "named" once the controls are shown.
export function createBlockEditor(root, { onChanged, onSwapped }) {
  const title = el('h2', { class: 'editor-title', id: 'block-editor-title' });
  const model = el('div', { class: 'block-model' });
  const status = el('p', { class: 'block-status', role: 'status' });
  const params = el('div', { class: 'block-params', role: 'group', 'aria-labelledby': 'block-editor-title' });
  const presets = el('div', { class: 'block-presets' });
  const cabinet = el('div', { class: 'cab-browser' });
  root.append(title, model, status, cabinet, params, presets);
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
      family.map((id) => el('option', { value: id, text: displayName(id), selected: id === blockId })));
    // The editor is built again after the exchange, this list included.
    onListChoice(choose, () => {
      const from = blockId;
      const to = choose.value;
      // The editor keeps at least its height through the swap: a shorter
      // model would pull the page up under the pointer.
      root.style.minHeight = `${root.getBoundingClientRect().height}px`;
      changeBlock(from, to).then((ok) => {
        if (!ok) {
          choose.value = from;
          status.textContent = `${displayName(to)} could not be put in place of ${displayName(from)}.`;
          return;
        }
        call('Fx.Select', { id: to });
        open(to, { swapped: true });
        status.textContent = `Now playing ${displayName(to)}.`;
        onSwapped(to);
      });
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
    const saveNow = (name) => {
      call('AudioProcessorManager.SaveLocalPreset', { id: blockId, name });
      showPresets();
    };
    // A preset of that name is replaced only when the player says so.
    const save = el('button', {
      type: 'button', text: 'Save preset',
      onclick: () => {
        const name = nameInput.value.trim();
        presets.querySelector('.inline-form')?.remove();
        if (name === '') {
          return;
        }
        if (!names.includes(name)) {
          saveNow(name);
          return;
        }
        const question = el('span', { class: 'inline-form', role: 'group', 'aria-label': 'Replace block preset' },
          el('span', { text: `A preset named ${name} is already there. Replace it?` }),
          el('button', { type: 'button', text: 'Replace', onclick: () => saveNow(name) }),
          el('button', { type: 'button', text: 'Cancel', onclick: () => question.remove() }));
        presets.append(question);
        question.querySelector('button').focus();
      },
    });
    presets.append(choose, nameInput, save);
  }

  function group(label, controls, id) {
    const box = el('div', { class: 'param-group', role: 'group', 'aria-label': label });
    for (const control of controls) {
      const knob = createKnob({
        blockId: id, index: control.pid, label: control.name, kind: control.kind, choices: control.choices,
        defaultValue: control.default, range: control.range,
      });
      knobs.push(knob);
      box.append(knob.node);
    }
    return box;
  }

  // Opens block `id`; `swapped` says it took the place of the block shown
  // (the height kept for the swap stays until another block opens).
  function open(id, { swapped = false } = {}) {
    if (id !== blockId) {
      status.textContent = '';
      if (!swapped) {
        root.style.minHeight = '';
      }
    }
    blockId = id;
    root.hidden = false;
    root.dataset.category = blockEntry(id).category;
    title.textContent = displayName(id);
    params.dataset.state = 'loading';
    knobs = [];
    // The controls go in at once when they are known: emptied in between,
    // the page would shrink and scroll under the pointer.
    blockInfo(id).then((info) => {
      if (blockId !== id) {
        return;
      }
      const count = call('Fx.GetNumParameters', { id });
      const shown = shownControls(info).filter((c) => c.pid < (Number.isInteger(count) ? count : 0));
      const dials = shown.filter((c) => c.kind === 'knob');
      const stops = shown.filter((c) => c.kind !== 'knob');
      params.replaceChildren(...[
        dials.length > 0 ? group('Knobs', dials, id) : null,
        stops.length > 0 ? group('Switches and modes', stops, id) : null,
      ].filter(Boolean));
      params.dataset.state = 'named';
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
    root.style.minHeight = '';
    root.hidden = true;
    status.textContent = '';
  }

  close();
  return { open, close, refreshValues, current: () => blockId };
}
