import { call } from '../bridge.js';
import { clear, el } from '../dom.js';

const kSlots = 8;

// Quick snapshots 1 to 8 of the current amp: store, and load back (asking
// first, through `confirmLoad`, when that would throw away unsaved changes).
// What happened goes to `report`, the status line of the view.
export function createQuickSnapshots(root, { onLoaded, confirmLoad, report }) {
  const slots = el('div', { class: 'snapshots', role: 'group', 'aria-label': 'Quick snapshots' });
  root.append(el('span', { text: 'Snapshots' }), slots);

  function load(index) {
    const answer = call('FileSystem.LoadQuickSnap', { index });
    report(answer && answer.result === true ? `Snapshot ${index + 1} loaded.` : 'The snapshot could not be loaded.');
    onLoaded();
  }

  function refresh() {
    const filled = call('FileSystem.GetQuickSnapStatus');
    clear(slots);
    for (let index = 0; index < kSlots; index += 1) {
      const used = Array.isArray(filled) && filled[index] === true;
      slots.append(el('span', { class: used ? 'snapshot used' : 'snapshot' },
        el('button', {
          type: 'button', text: `Load ${index + 1}`, disabled: !used, 'aria-label': `Load snapshot ${index + 1}`,
          onclick: () => confirmLoad({
            target: `snapshot ${index + 1}`,
            proceed: () => load(index),
            report,
          }),
        }),
        el('button', {
          type: 'button', text: 'Store', 'aria-label': `Store snapshot ${index + 1}`,
          onclick: () => {
            report(call('FileSystem.SaveQuickSnap', { index }) === true
              ? `Snapshot ${index + 1} stored.` : 'The snapshot could not be stored.');
            refresh();
          },
        })));
    }
  }

  return { refresh };
}
