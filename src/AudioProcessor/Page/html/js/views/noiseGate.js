import { call } from '../bridge.js';
import { blockInfo, shownControls } from '../blockConfig.js';
import { clear, el } from '../dom.js';
import { createKnob } from '../knob.js';

const kGate = 'mivo.noisegate';

// The noise gate's parameters through the "NoiseGate." commands; it has no
// text of its own there, so the knob shows the position in per cent.
const gateRoad = {
  get(index) {
    const values = call('NoiseGate.GetParameters');
    const entry = Array.isArray(values) ? values.find((v) => v && v.id === index) : null;
    return entry && typeof entry.value === 'number' ? entry.value : null;
  },
  set(index, value) {
    call('NoiseGate.SetParameter', { id: index, value });
  },
  text(index) {
    const value = gateRoad.get(index);
    return typeof value === 'number' ? `${Math.round(value * 100)}%` : '';
  },
};

// The amp's noise gate: on/off and its named parameters.
export function createNoiseGate(root) {
  const power = el('button', { type: 'button', class: 'block-power', 'aria-label': 'Noise gate on' });
  const params = el('div', { class: 'gate-params', role: 'group', 'aria-label': 'Noise gate' });
  root.append(el('div', { class: 'gate' }, power, el('span', { class: 'gate-title', text: 'Noise gate' }), params));

  power.addEventListener('click', () => {
    call('NoiseGate.SetActive', { isActive: power.getAttribute('aria-pressed') !== 'true' });
    refreshPower();
  });

  function refreshPower() {
    power.setAttribute('aria-pressed', String(call('NoiseGate.IsActive') === true));
  }

  function refresh() {
    refreshPower();
    const values = call('NoiseGate.GetParameters');
    const present = new Set((Array.isArray(values) ? values : []).map((v) => v && v.id));
    params.dataset.state = 'loading';
    blockInfo(kGate).then((info) => {
      clear(params);
      for (const control of shownControls(info)) {
        if (!present.has(control.pid)) {
          continue;
        }
        const knob = createKnob({
          blockId: kGate, index: control.pid, label: control.name, kind: control.kind, choices: control.choices,
          defaultValue: control.default, road: gateRoad,
        });
        params.append(knob.node);
      }
      params.dataset.state = 'named';
    });
  }

  return { refresh };
}
