import { displayName, isPlaceholder, offeredByCategory } from '../blockConfig.js';
import { changeBlock } from '../blockSwap.js';
import { chainBlockIds } from './ampFace.js';
import { clear, el } from '../dom.js';

// Every effect a player can put in the chain, by category: the categories
// in a list beside the pedals (choosing one shows its pedals), the pedals in
// one column that scrolls up and down, and a filter by name or category.
// Opened for one slot of the chain (an empty slot or a pedal to change);
// choosing puts the pedal there. A pedal already in the chain cannot be
// chosen twice (blocks are addressed by their id).
export function createPedalBrowser(root, { onChosen }) {
  const title = el('h2', { class: 'browser-title', id: 'pedal-browser-title' });
  const filter = el('input', {
    type: 'search', class: 'browser-filter', 'aria-label': 'Find a pedal by name or category',
    placeholder: 'Find a pedal or category',
  });
  const close = el('button', { type: 'button', class: 'browser-close', text: 'Close', onclick: () => hide() });
  const status = el('p', { class: 'browser-status', role: 'status' });
  const categoryList = el('ul', { class: 'browser-categories', 'aria-label': 'Categories' });
  const groups = el('div', { class: 'browser-groups', tabindex: '-1' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-labelledby', 'pedal-browser-title');
  root.append(el('div', { class: 'browser-bar' }, title, filter, close), status,
    el('div', { class: 'browser-body' }, el('nav', { 'aria-label': 'Pedal categories' }, categoryList), groups));
  let slot = null;

  // A category's pedals: all of them when the words name the category (by
  // its title or a word players use for it), else those whose names hold the words.
  function matching(group, wanted) {
    if (wanted === '' || group.title.toLowerCase().includes(wanted) || group.key.includes(wanted)
      || group.words.some((word) => word.includes(wanted))) {
      return group.blocks;
    }
    return group.blocks.filter((b) => b.name.toLowerCase().includes(wanted));
  }

  function showCategory(section, button) {
    for (const other of categoryList.querySelectorAll('button')) {
      other.removeAttribute('aria-current');
    }
    button.setAttribute('aria-current', 'true');
    groups.scrollTop = section.offsetTop;
  }

  function render() {
    clear(groups);
    clear(categoryList);
    groups.scrollTop = 0;
    const inChain = new Set(chainBlockIds());
    const typed = filter.value.trim();
    const wanted = typed.toLowerCase();
    for (const group of offeredByCategory()) {
      const blocks = matching(group, wanted);
      if (blocks.length === 0) {
        continue;
      }
      const list = el('ul', { class: 'browser-list' }, blocks.map((block) => el('li', {},
        el('button', {
          type: 'button', class: 'browser-pedal', text: block.name, dataset: { id: block.id },
          disabled: inChain.has(block.id), title: inChain.has(block.id) ? 'Already in the chain' : block.name,
          onclick: () => choose(block),
        }))));
      const section = el('section', { class: 'browser-group', dataset: { category: group.key } },
        el('h3', { text: group.title }), list);
      groups.append(section);
      const button = el('button', {
        type: 'button', class: 'browser-category', dataset: { category: group.key },
        text: `${group.title} (${blocks.length})`,
      });
      button.addEventListener('click', () => showCategory(section, button));
      categoryList.append(el('li', {}, button));
    }
    status.textContent = groups.childElementCount === 0 ? `No pedal or category matches "${typed}".` : '';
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
