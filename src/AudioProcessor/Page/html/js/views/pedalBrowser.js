import { displayName, isPlaceholder, offeredByCategory } from '../blockConfig.js';
import { changeBlock } from '../blockSwap.js';
import { chainBlockIds } from './ampFace.js';
import { clear, el } from '../dom.js';

// Every effect a player can put in the chain, by category, with a filter by
// name. Opened for one slot of the chain (an empty slot or a pedal to
// change); choosing puts the pedal there. A pedal already in the chain
// cannot be chosen twice (blocks are addressed by their id).
export function createPedalBrowser(root, { onChosen }) {
  const title = el('h2', { class: 'browser-title', id: 'pedal-browser-title' });
  const filter = el('input', { type: 'search', class: 'browser-filter', 'aria-label': 'Find a pedal', placeholder: 'Find a pedal' });
  const close = el('button', { type: 'button', class: 'browser-close', text: 'Close', onclick: () => hide() });
  const status = el('p', { class: 'browser-status', role: 'status' });
  const groups = el('div', { class: 'browser-groups' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-labelledby', 'pedal-browser-title');
  root.append(el('div', { class: 'browser-bar' }, title, filter, close), status, groups);
  let slot = null;

  function render() {
    clear(groups);
    const inChain = new Set(chainBlockIds());
    const wanted = filter.value.trim().toLowerCase();
    for (const group of offeredByCategory()) {
      const blocks = group.blocks.filter((b) => wanted === '' || b.name.toLowerCase().includes(wanted));
      if (blocks.length === 0) {
        continue;
      }
      const list = el('ul', { class: 'browser-list' }, blocks.map((block) => el('li', {},
        el('button', {
          type: 'button', class: 'browser-pedal', text: block.name, dataset: { id: block.id },
          disabled: inChain.has(block.id), title: inChain.has(block.id) ? 'Already in the chain' : block.name,
          onclick: () => choose(block),
        }))));
      groups.append(el('section', { class: 'browser-group', dataset: { category: group.key } },
        el('h3', { text: group.title }), list));
    }
  }

  function choose(block) {
    const from = slot;
    changeBlock(from, block.id).then((ok) => {
      if (!ok) {
        status.textContent = `${block.name} could not be put in the chain.`;
        return;
      }
      hide();
      onChosen(block.id);
    });
  }

  function show(slotId) {
    slot = slotId;
    title.textContent = isPlaceholder(slotId) ? 'Choose a pedal' : `Change ${displayName(slotId)}`;
    status.textContent = '';
    filter.value = '';
    root.hidden = false;
    render();
    filter.focus();
  }

  function hide() {
    slot = null;
    root.hidden = true;
  }

  filter.addEventListener('input', render);
  root.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      hide();
    }
  });
  hide();
  return { show, hide };
}
