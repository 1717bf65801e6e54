import { clear, el } from '../dom.js';

// The box a view shows the unsaved-changes question in.
export function createUnsavedGuardBox() {
  return el('div', { class: 'confirm unsaved-guard', hidden: true, role: 'alertdialog', 'aria-label': 'Unsaved changes' });
}

// Changes of the open amp are not thrown away without asking, whatever
// replaces the amp (an amp of the library, a quick snapshot, a tone-matching
// source): keep them (Save, or Save as for a factory amp, which stays as it
// is), throw them away, or stay.
//   edits: the open amp's edit state (ampEdits.js);
//   describe(): the open amp's { name, factory };
//   keep(newName, report): stores the changes (as a new amp named `newName`
//     when it is given), true when they were stored; `report` shows why not.
export function createUnsavedGuard({ edits, describe, keep }) {
  // Runs `proceed` at once when nothing would be lost (`edited` says so when
  // the caller knows better than the edit state); otherwise asks in `box`
  // before loading `target` (a name), or before `action` when that is not a
  // load ("the factory reset"). `report` shows a status line in the asking
  // view.
  return function confirmLoad({ box, target, action = `loading ${target}`, proceed, report, edited = edits.isEdited() }) {
    if (!edited) {
      proceed();
      return;
    }
    const { name, factory } = describe();
    const close = () => {
      box.hidden = true;
      clear(box);
    };
    const keepName = el('input', { type: 'text', 'aria-label': 'Name for the changed amp', maxlength: '40', value: `${name} edited` });
    const keepButton = el('button', {
      type: 'button', text: `${factory ? 'Save as' : 'Save'} and ${target === undefined ? 'go on' : 'load'}`,
      onclick: () => {
        if (keep(factory ? keepName.value.trim() || `${name} edited` : null, report)) {
          close();
          proceed();
        }
      },
    });
    const discard = el('button', { type: 'button', class: 'danger', text: 'Discard changes', onclick: () => { close(); proceed(); } });
    const stay = el('button', { type: 'button', text: 'Cancel', onclick: () => { close(); report(`${name} stays open with its changes.`); } });
    // An older status line ("Loaded ...") would read as the answer to it.
    report('');
    clear(box).append(
      el('p', { text: `${name} has changes that are not saved. Keep them before ${action}?` }),
      ...(factory ? [el('label', {}, 'Save as ', keepName)] : []),
      keepButton, discard, stay);
    box.hidden = false;
    stay.focus();
  };
}
