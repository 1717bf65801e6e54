import { call } from '../bridge.js';
import { blockLabel } from '../blockConfig.js';
import { clear, el } from '../dom.js';

// The blocks of the chain in order: on/off, select (opens the editor) and
// moving a block one place earlier or later.
export function createChain(root, { onSelect, onChanged }) {
  const list = el('ol', { class: 'chain', 'aria-label': 'Signal chain' });
  root.append(list);

  function blocks() {
    const count = call('SigPath.CountOfFxOnPath');
    const found = [];
    for (let index = 0; index < (Number.isInteger(count) ? count : 0); index += 1) {
      const id = call('Fx.Id', { index });
      if (typeof id !== 'string' || id === '') {
        continue;
      }
      found.push({
        index,
        id,
        name: blockLabel(id),
        active: call('Fx.IsActive', { id }) === true,
        selected: call('Fx.IsSelected', { id }) === true,
      });
    }
    return found;
  }

  function move(from, to) {
    call('SigPath.ExchangeFx', { index1: from, index2: to });
    refresh();
    onChanged();
  }

  function refresh() {
    const all = blocks();
    clear(list);
    for (const block of all) {
      const power = el('button', {
        type: 'button', class: 'block-power', 'aria-pressed': String(block.active),
        'aria-label': `${block.name} on`,
        onclick: () => {
          call(block.active ? 'Fx.Deactivate' : 'Fx.Activate', { id: block.id });
          refresh();
        },
      });
      const select = el('button', {
        type: 'button', class: 'block-name', 'aria-current': block.selected ? 'true' : 'false', text: block.name,
        onclick: () => {
          for (const other of all) {
            if (other.selected && other.id !== block.id) {
              call('Fx.Unselect', { id: other.id });
            }
          }
          call('Fx.Select', { id: block.id });
          refresh();
          onSelect(block.id);
        },
      });
      const earlier = el('button', {
        type: 'button', class: 'block-move', text: '\u2190', 'aria-label': `Move ${block.name} earlier`,
        disabled: block.index === 0, onclick: () => move(block.index, block.index - 1),
      });
      const later = el('button', {
        type: 'button', class: 'block-move', text: '\u2192', 'aria-label': `Move ${block.name} later`,
        disabled: block.index === all.length - 1, onclick: () => move(block.index, block.index + 1),
      });
      list.append(el('li', {
        class: block.active ? 'block on' : 'block off', dataset: { id: block.id },
      }, power, select, earlier, later));
    }
    return all;
  }

  return { refresh };
}
