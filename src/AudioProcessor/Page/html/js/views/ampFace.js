import { call, on } from '../bridge.js';
import { usefulName, controlsOf } from '../blockConfig.js';
import { clear, el, safeImageSource } from '../dom.js';
import { createKnob } from '../knob.js';

// The current amp: its icon, its name and the knobs of its panel. Panel
// element i is host parameter i, which the automation notices name.
export function createAmpFace(root) {
  const icon = el('img', { class: 'amp-icon', alt: '' });
  const name = el('h1', { class: 'amp-name', id: 'amp-name' });
  const knobs = el('div', { class: 'panel-knobs', role: 'group', 'aria-labelledby': 'amp-name' });
  root.append(el('div', { class: 'amp-title' }, icon, name), knobs);
  let panelKnobs = [];

  function panelElements() {
    const panel = call('AudioProcessorManager.PanelOfCurrentAmp');
    const elements = panel && panel.elements;
    const items = elements && Array.isArray(elements.items) ? elements.items : Array.isArray(elements) ? elements : [];
    return items.filter((item) => item && typeof item.indexID === 'string');
  }

  function refresh() {
    const ampName = call('AudioProcessorManager.DisplayNameOfCurrentAmp');
    name.textContent = typeof ampName === 'string' ? ampName : '';
    const id = call('AudioProcessorManager.idOfCurrentPreset');
    const picture = safeImageSource(call('AudioProcessorManager.DataUrlOfAmpIcon', { id }));
    icon.hidden = picture === '';
    icon.src = picture;
    icon.alt = ampName ? `${ampName} icon` : '';
    clear(knobs);
    const elements = panelElements();
    knobs.dataset.knobStyle = elements.length > 0 && typeof elements[0].res === 'string' ? elements[0].res : '';
    panelKnobs = elements.map((item, slot) => {
      const index = Number.parseInt(item.paramID, 10);
      const knob = createKnob({ blockId: item.indexID, index, label: `Knob ${slot + 1}` });
      knob.node.dataset.slot = String(slot);
      knobs.append(knob.node);
      controlsOf(item.indexID).then((controls) => {
        const control = controls.get(index);
        if (control && usefulName(control.name)) {
          knob.node.querySelector('.knob-name').textContent = control.name;
          knob.input.setAttribute('aria-label', control.name);
        }
      });
      return knob;
    });
  }

  on('audioProcessor.mainPanelParamChanged', (change) => {
    const knob = change && panelKnobs[change.id];
    if (knob) {
      knob.show(Number(change.value));
    }
  });

  return { refresh, refreshValues: () => panelKnobs.forEach((knob) => knob.refresh()) };
}
