import { call, on } from '../bridge.js';
import { el } from '../dom.js';

const kPollMs = 250;
// The input level above which the page warns once per arming (dB).
const kOverThresholdDb = -1;

// Input and output levels, their meters (polled a few times a second) and
// the notice when the input goes over the threshold.
export function createBottomBar(root) {
  function level(stage, label) {
    const input = el('input', { type: 'range', min: '-40', max: '12', step: '0.5', 'aria-label': `${label} level` });
    const shown = el('output', { class: 'level-text' });
    const meter = el('meter', { min: '-60', max: '0', low: '-18', high: '-3', optimum: '-30', value: '-60', 'aria-label': `${label} meter` });
    input.addEventListener('input', () => {
      call(`${stage}.SetLevel`, Number(input.value));
      read();
    });
    function read() {
      const value = call(`${stage}.GetLevel`);
      if (typeof value === 'number') {
        input.value = String(value);
        shown.textContent = `${value.toFixed(1)} dB`;
      }
    }
    root.append(el('div', { class: 'stage', dataset: { stage } }, el('label', {}, label, ' ', input), shown, meter));
    return { read, meter };
  }

  const input = level('InputStage', 'Input');
  const output = level('OutputStage', 'Output');
  const warning = el('p', { class: 'over-threshold', role: 'status', hidden: true });
  const dismiss = el('button', {
    type: 'button', text: 'OK', 'aria-label': 'Dismiss input warning',
    onclick: () => {
      warning.hidden = true;
      arm();
    },
  });
  warning.append(el('span', { text: 'The input is too loud: turn the input level down.' }), ' ', dismiss);
  root.append(warning);

  function arm() {
    call('InputStage.GetMaxVolumeValue', { bThreshold: true, dbLevel: kOverThresholdDb });
  }

  function poll() {
    const inDb = call('InputStage.GetMaxVolumeValue');
    const outDb = call('OutputStage.GetMaxVolumeValue');
    input.meter.value = typeof inDb === 'number' ? Math.max(-60, inDb) : -60;
    output.meter.value = typeof outDb === 'number' ? Math.max(-60, outDb) : -60;
  }

  function refresh() {
    input.read();
    output.read();
  }

  on('onUpdateBottomBar', refresh);
  on('InputStage.overThreshold', () => {
    warning.hidden = false;
  });

  refresh();
  arm();
  setInterval(poll, kPollMs);
  return { refresh };
}
