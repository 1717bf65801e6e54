import { call } from '../bridge.js';
import {
  blockEntry, blockInfo, displayName, isPedal, isPlaceholder, placeholderIds,
} from '../blockConfig.js';
import { clear, el } from '../dom.js';
import { createKnob } from '../knob.js';
import { changeBlock } from '../blockSwap.js';

// The amps' own empty slots, before any other pass-through placeholder.
const kSlots = ['mivo.predistortion', 'mivo.postdistortion', 'mivo.filter'];

// The empty slot a pedal goes back to when it is removed: one the chain
// does not hold, the front slot for a pedal in front of the amp. With the
// three slots all empty in the chain, another placeholder takes its place.
function freeSlotFor(ids, position) {
  const free = ids.length === 0 ? [] : [...kSlots, ...placeholderIds().filter((id) => !kSlots.includes(id))]
    .filter((slot) => !ids.includes(slot));
  const firstAmp = ids.findIndex((id) => blockEntry(id).category === 'amp');
  const inFront = firstAmp >= 0 && position < firstAmp;
  const preferred = inFront ? 'mivo.predistortion' : free.find((slot) => slot !== 'mivo.predistortion');
  return free.includes(preferred) ? preferred : free[0] || null;
}

// The blocks of the chain in order: each with its display name, on/off,
// select (opens the editor) and moving one place earlier or later. An empty
// pedal slot offers the pedal browser; a pedal shows its first knobs and can
// be changed or removed (its slot comes back empty).
export function createChain(root, { onSelect, onChanged, onChainChanged, onAddPedal, onMessage }) {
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
        name: displayName(id),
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

  function select(all, block) {
    for (const other of all) {
      if (other.selected && other.id !== block.id) {
        call('Fx.Unselect', { id: other.id });
      }
    }
    call('Fx.Select', { id: block.id });
    refresh();
    onSelect(block.id);
  }

  function moveButtons(block, all) {
    return [
      el('button', {
        type: 'button', class: 'block-move', text: '\u2190', 'aria-label': `Move ${block.name} earlier`,
        disabled: block.index === 0, onclick: () => move(block.index, block.index - 1),
      }),
      el('button', {
        type: 'button', class: 'block-move', text: '\u2192', 'aria-label': `Move ${block.name} later`,
        disabled: block.index === all.length - 1, onclick: () => move(block.index, block.index + 1),
      }),
    ];
  }

  function emptySlot(block, all) {
    return el('li', { class: 'block slot', dataset: { id: block.id } },
      el('button', {
        type: 'button', class: 'slot-add', text: '+ Pedal', 'aria-label': `Add a pedal (empty slot ${block.index + 1})`,
        onclick: () => onAddPedal(block.id),
      }),
      moveButtons(block, all));
  }

  function powerButton(block) {
    return el('button', {
      type: 'button', class: 'block-power', 'aria-pressed': String(block.active), 'aria-label': `${block.name} on`,
      onclick: () => {
        call(block.active ? 'Fx.Deactivate' : 'Fx.Activate', { id: block.id });
        refresh();
      },
    });
  }

  function nameButton(block, all) {
    return el('button', {
      type: 'button', class: 'block-name', 'aria-current': block.selected ? 'true' : 'false', text: block.name,
      onclick: () => select(all, block),
    });
  }

  function remove(block, all) {
    const slot = freeSlotFor(all.map((b) => b.id), block.index);
    if (!slot) {
      return;
    }
    changeBlock(block.id, slot).then((ok) => {
      if (!ok) {
        onMessage(`${block.name} could not be removed.`);
      }
      onChainChanged();
    });
  }

  // A pedal shows the controls of its face in the chain (knobs, and the
  // switch a face knob needs to be heard); the editor has them all.
  function pedal(block, all) {
    const faceKnobs = el('div', { class: 'pedal-knobs', role: 'group', 'aria-label': `${block.name} knobs` });
    blockInfo(block.id).then((info) => {
      for (const control of info.face.map((pid) => ({ pid, ...info.controls.get(pid) }))) {
        const knob = createKnob({
          blockId: block.id, index: control.pid, label: control.name, defaultValue: control.default,
          range: control.range, kind: control.kind === 'switch' ? 'switch' : 'knob', choices: control.choices,
        });
        faceKnobs.append(knob.node);
      }
    });
    const canRemove = freeSlotFor(all.map((b) => b.id), block.index) !== null;
    return el('li', {
      class: `block pedal ${block.active ? 'on' : 'off'}`, dataset: { id: block.id, category: blockEntry(block.id).category },
    },
    el('div', { class: 'pedal-head' }, powerButton(block), nameButton(block, all)),
    faceKnobs,
    el('div', { class: 'pedal-actions' },
      el('button', {
        type: 'button', class: 'pedal-change', text: 'Change', 'aria-label': `Change ${block.name}`,
        onclick: () => onAddPedal(block.id),
      }),
      canRemove ? el('button', {
        type: 'button', class: 'pedal-remove', text: 'Remove', 'aria-label': `Remove ${block.name}`,
        onclick: () => remove(block, all),
      }) : null,
      moveButtons(block, all)));
  }

  function refresh() {
    const all = blocks();
    clear(list);
    for (const block of all) {
      if (isPlaceholder(block.id)) {
        list.append(emptySlot(block, all));
      } else if (isPedal(block.id)) {
        list.append(pedal(block, all));
      } else {
        list.append(el('li', { class: block.active ? 'block on' : 'block off', dataset: { id: block.id } },
          powerButton(block), nameButton(block, all), moveButtons(block, all)));
      }
    }
    return all;
  }

  return { refresh };
}
