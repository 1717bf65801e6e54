import { call, on } from '../bridge.js';
import { blockInfo, displayName, familyMemberIn, successorPid, usefulName } from '../blockConfig.js';
import { clear, el, safeImageSource } from '../dom.js';
import { createKnob } from '../knob.js';

// The ids of the current chain, in order.
export function chainBlockIds() {
  const count = call('SigPath.CountOfFxOnPath');
  const ids = [];
  for (let index = 0; index < (Number.isInteger(count) ? count : 0); index += 1) {
    const id = call('Fx.Id', { index });
    if (typeof id === 'string' && id !== '') {
      ids.push(id);
    }
  }
  return ids;
}

// The current amp's panel elements (element i is host parameter i).
export function panelElements() {
  const panel = call('AudioProcessorManager.PanelOfCurrentAmp');
  const elements = panel && panel.elements;
  const items = elements && Array.isArray(elements.items) ? elements.items : Array.isArray(elements) ? elements : [];
  return items.map((item) => (item && typeof item.indexID === 'string' ? item : null));
}

// The current amp: its icon, its name and the knobs of its panel, each
// named after the block parameter it moves. A knob whose block is not in the
// chain is shown as unavailable, saying why: the model that took the
// block's place has no such control, or the block is not in the chain.
// `data-state` is "named" once every knob has its name.
export function createAmpFace(root) {
  const icon = el('img', { class: 'amp-icon', alt: '' });
  const name = el('h1', { class: 'amp-name', id: 'amp-name' });
  const knobs = el('div', { class: 'panel-knobs', role: 'group', 'aria-labelledby': 'amp-name' });
  root.append(el('div', { class: 'amp-title' }, icon, name), knobs);
  let panelKnobs = [];
  let generation = 0;

  function refresh() {
    generation += 1;
    const mine = generation;
    const ampName = call('AudioProcessorManager.DisplayNameOfCurrentAmp');
    name.textContent = typeof ampName === 'string' ? ampName : '';
    const id = call('AudioProcessorManager.idOfCurrentPreset');
    const picture = safeImageSource(call('AudioProcessorManager.DataUrlOfAmpIcon', { id }));
    icon.hidden = picture === '';
    icon.src = picture;
    icon.alt = ampName ? `${ampName} icon` : '';
    clear(knobs);
    knobs.dataset.state = 'loading';
    const ids = chainBlockIds();
    const elements = panelElements();
    const first = elements.find((item) => item);
    knobs.dataset.knobStyle = first && typeof first.res === 'string' ? first.res : '';
    const named = [];
    panelKnobs = elements.map((item, slot) => {
      if (!item) {
        return null;
      }
      const index = Number.parseInt(item.paramID, 10);
      const present = ids.includes(item.indexID);
      const knob = createKnob({
        blockId: item.indexID, index, label: displayName(item.indexID), road: present ? undefined : null,
      });
      knob.node.dataset.slot = String(slot);
      if (!present) {
        knob.setAvailable(false, `${displayName(item.indexID)} is not in the chain`);
      }
      knobs.append(knob.node);
      const successor = present ? undefined : familyMemberIn(item.indexID, ids);
      named.push(Promise.all([blockInfo(item.indexID), successor ? blockInfo(successor) : null]).then(([info, now]) => {
        const control = info.controls.get(index);
        if (mine === generation && control && usefulName(control.name) && !control.hidden) {
          knob.setLabel(control.name);
          if (control.kind !== 'knob') {
            knob.setStops(control.choices);
          }
          knob.setRange(control.range);
          knob.node.title = `${displayName(item.indexID)}: ${control.name}`;
          if (now && successorPid(now, control) === null) {
            const why = `${displayName(successor)} has no ${control.name}`;
            knob.setAvailable(false, why);
            knob.node.title = why;
          }
        }
      }));
      return knob;
    });
    Promise.all(named).then(() => {
      if (mine === generation) {
        knobs.dataset.state = 'named';
      }
    });
  }

  on('audioProcessor.mainPanelParamChanged', (change) => {
    const knob = change && panelKnobs[change.id];
    if (knob) {
      knob.show(Number(change.value));
    }
  });

  return { refresh, refreshValues: () => panelKnobs.forEach((knob) => knob && knob.refresh()) };
}
