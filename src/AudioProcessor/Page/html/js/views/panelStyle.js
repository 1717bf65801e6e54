import { call } from '../bridge.js';
import { el } from '../dom.js';

// The knob and panel pictures the page ships (images/ControlResource).
const kKnobStyles = ['knob_chrome', 'knob_gold', 'knob_black'];
const kPanels = ['panel_knob_chrome.png', 'panel_knob_gold.png', 'panel_knob_black.png'];

// Panel-style editing of the current amp: a session opened with
// "EnterPanelStyleSetting", changes shown at once ("SetPanelOfCurrentAmp"),
// closed with "ApplyPanelStyleSetting" keeping or undoing them.
export function createPanelStyle(root, { onChanged }) {
  const open = el('button', { type: 'button', text: 'Panel style\u2026', 'aria-expanded': 'false' });
  const box = el('div', { class: 'panel-style', role: 'group', 'aria-label': 'Panel style', hidden: true });
  root.append(open, box);

  function choices(label, list, chosen, onPick) {
    const values = typeof chosen === 'string' && chosen !== '' && !list.includes(chosen) ? [chosen, ...list] : list;
    const node = el('select', { 'aria-label': label },
      values.map((value) => el('option', { value, text: value, selected: value === chosen })));
    node.addEventListener('change', () => onPick(node.value));
    return el('label', { class: 'audio-field' }, el('span', { text: label }), node);
  }

  function set(id, value) {
    call('AudioProcessorManager.SetPanelOfCurrentAmp', { id, value });
    onChanged();
  }

  function close(apply) {
    call('AudioProcessorManager.ApplyPanelStyleSetting', { apply });
    box.hidden = true;
    box.replaceChildren();
    open.setAttribute('aria-expanded', 'false');
    onChanged();
    open.focus();
  }

  open.addEventListener('click', () => {
    if (!box.hidden) {
      return;
    }
    const panel = call('AudioProcessorManager.EnterPanelStyleSetting');
    if (!panel || typeof panel !== 'object') {
      return;
    }
    const items = panel.elements && Array.isArray(panel.elements.items) ? panel.elements.items : [];
    const knob = items.length > 0 && items[0] ? items[0].res : '';
    box.replaceChildren(
      choices('Knob style', kKnobStyles, knob, (value) => set('elements', value)),
      choices('Panel', kPanels, panel.panel, (value) => set('panel', value)),
      el('div', { class: 'panel-style-actions' },
        el('button', { type: 'button', text: 'Apply', onclick: () => close(true) }),
        el('button', { type: 'button', text: 'Cancel', onclick: () => close(false) })));
    box.hidden = false;
    open.setAttribute('aria-expanded', 'true');
    box.querySelector('select').focus();
  });

  return {};
}
