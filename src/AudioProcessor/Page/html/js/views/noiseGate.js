import { call } from '../bridge.js';
import { clear, el } from '../dom.js';

// The amp's noise gate: on/off and its parameters.
export function createNoiseGate(root) {
  const power = el('button', { type: 'button', class: 'block-power', 'aria-label': 'Noise gate on' });
  const params = el('div', { class: 'gate-params', role: 'group', 'aria-label': 'Noise gate' });
  root.append(el('div', { class: 'gate' }, power, el('span', { text: 'Noise gate' }), params));

  power.addEventListener('click', () => {
    call('NoiseGate.SetActive', { isActive: power.getAttribute('aria-pressed') !== 'true' });
    refresh();
  });

  function refresh() {
    power.setAttribute('aria-pressed', String(call('NoiseGate.IsActive') === true));
    const values = call('NoiseGate.GetParameters');
    clear(params);
    for (const entry of Array.isArray(values) ? values : []) {
      if (!entry || !Number.isInteger(entry.id) || typeof entry.value !== 'number') {
        continue;
      }
      const input = el('input', {
        type: 'range', min: '0', max: '1', step: '0.01', value: String(entry.value),
        'aria-label': `Noise gate parameter ${entry.id + 1}`,
      });
      input.addEventListener('input', () => call('NoiseGate.SetParameter', { id: entry.id, value: Number(input.value) }));
      params.append(input);
    }
  }

  return { refresh };
}
