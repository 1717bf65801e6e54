import { el } from '../dom.js';

// Laid over the foot of every view while a tone-matching run holds the
// output muted: says so and how the run ends, with its Cancel at hand. It
// moves nothing on the page when it comes or goes.
export function createMatchRunNotice(root, { onCancel, onOpen }) {
  root.hidden = true;
  root.append(
    el('span', {
      class: 'match-run-notice-text',
      text: 'Tone matching is running: the output is muted until you cancel it or save the matched amp.',
    }),
    el('button', { type: 'button', text: 'Cancel tone matching', onclick: onCancel }),
    el('button', { type: 'button', text: 'Tone matching\u2026', onclick: onOpen }));

  function show(open) {
    root.hidden = !open;
    // Room below the view's last row, so the notice covers none of it.
    document.body.classList.toggle('match-run-open', open);
  }
  return { show };
}
