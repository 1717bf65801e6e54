import { el } from '../dom.js';

// "edited" beside the open amp's name while it has changes that are not
// saved.
export function createEditedMark(edits) {
  const mark = el('span', { class: 'edited-mark', text: '\u25cf edited', title: 'Changes not saved', hidden: true });

  // Beside the name wherever the amp face puts it.
  function place() {
    const name = document.getElementById('amp-name');
    if (name && name.nextSibling !== mark) {
      name.after(mark);
    }
    mark.hidden = !edits.isEdited();
  }

  edits.onChange((edited) => {
    mark.hidden = !edited;
  });
  place();
  return { place };
}
