import { call } from '../bridge.js';
import { clear, el } from '../dom.js';

// The cabinet list's family for each cabinet block.
const kFamilies = { 'mivo.cab2': 'MIVO Amp', 'mivo.cab2celestion': 'Celestion' };

export function isCabinetBlock(blockId) {
  return Object.prototype.hasOwnProperty.call(kFamilies, blockId);
}

// The cabinets of the open cabinet block's family, by sub-category; picking
// one sets the block's cabinet (its parameter 0).
export function createCabinetBrowser(root, { onChanged }) {
  const current = el('p', { class: 'cab-current', role: 'status' });
  const section = el('select', { 'aria-label': 'Cabinet group' });
  const cabinets = el('ul', { class: 'cab-list', 'aria-label': 'Cabinets' });
  root.append(current, el('label', {}, 'Group ', section), cabinets);
  let blockId = null;

  function showCurrent() {
    const info = call('Cab.GetCurrentCab');
    current.textContent = info && typeof info.name === 'string'
      ? `Cabinet: ${info.name}${typeof info.subtitle === 'string' ? ` (${info.subtitle})` : ''}` : 'Cabinet: unknown';
    return info;
  }

  function showCabinets() {
    clear(cabinets);
    const groups = call('Cab.GetCabSubCategory', { title: kFamilies[blockId], subtitle: section.value });
    const now = showCurrent();
    for (const group of Array.isArray(groups) ? groups : []) {
      for (const cab of group && Array.isArray(group.cabs) ? group.cabs : []) {
        if (!cab || typeof cab.value !== 'number') {
          continue;
        }
        const name = typeof cab.name === 'string' ? cab.name : String(cab.value);
        const chosen = now && typeof now.value === 'number' && Math.round(now.value * 1000) === Math.round(cab.value * 1000);
        cabinets.append(el('li', { class: chosen ? 'cab current' : 'cab' }, el('button', {
          type: 'button', text: name, 'aria-pressed': String(Boolean(chosen)),
          onclick: () => {
            call('Fx.SetParameter', { id: blockId, index: 0, value: cab.value });
            showCabinets();
            onChanged();
          },
        })));
      }
    }
  }

  function open(id) {
    blockId = id;
    root.hidden = !isCabinetBlock(id);
    if (root.hidden) {
      return;
    }
    const families = call('Cab.GetCabCategory');
    const family = (Array.isArray(families) ? families : []).find((entry) => entry && entry.title === kFamilies[id]);
    const subtitles = family && Array.isArray(family.subCategories) ? family.subCategories : [];
    const info = call('Cab.GetCurrentCab');
    clear(section).append(...subtitles.map((subtitle) => el('option', {
      value: String(subtitle), text: String(subtitle), selected: info && info.subtitle === subtitle,
    })));
    showCabinets();
  }

  section.addEventListener('change', showCabinets);
  root.hidden = true;
  return { open };
}
