import { call } from './bridge.js';
import { el } from './dom.js';

const shown = new WeakMap();

// Every knob on the page showing this block parameter reads it again.
export function refreshKnobs(blockId, index) {
  for (const node of document.querySelectorAll('.knob')) {
    if (node.dataset.block === blockId && Number(node.dataset.index) === index && shown.has(node)) {
      shown.get(node).refresh();
    }
  }
}

// One block parameter as a labelled slider (keyboard: arrows, page keys,
// home/end) with the block's own display text beside it. A change goes to
// "Fx.SetParameter"; the slider then shows the value the block reads back.
export function createKnob({ blockId, index, label, kind = 'knob', choices = [] }) {
  const input = el('input', {
    type: 'range', min: '0', max: '1', step: kind === 'choice' ? 'any' : '0.01', 'aria-label': label,
  });
  const text = el('output', { class: 'knob-text', 'aria-live': 'off' });
  const node = el('label', { class: 'knob', dataset: { block: blockId, index: String(index) } },
    el('span', { class: 'knob-name', text: label }), input, text);

  function showText() {
    const shown = call('Fx.GetParameterText', { id: blockId, index });
    text.textContent = typeof shown === 'string' ? shown : '';
  }

  function readBack() {
    const value = call('Fx.GetParameter', { id: blockId, index });
    if (typeof value === 'number') {
      input.value = String(value);
    }
    showText();
  }

  function send(value) {
    call('Fx.SetParameter', { id: blockId, index, value });
    readBack();
  }

  input.addEventListener('input', () => {
    let value = Number(input.value);
    if (kind === 'choice' && choices.length > 0) {
      // Snap to the nearest stop of the choice.
      value = choices.reduce((best, c) => (Math.abs(c.value - value) < Math.abs(best - value) ? c.value : best),
        choices[0].value);
    }
    send(value);
  });

  readBack();
  const knob = {
    node,
    input,
    // A value that native code reports (host automation).
    show(value) {
      if (typeof value === 'number' && Number.isFinite(value)) {
        input.value = String(value);
      }
      showText();
    },
    refresh: readBack,
  };
  shown.set(node, knob);
  return knob;
}
