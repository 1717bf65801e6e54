import { clear, el } from '../dom.js';

// On the Amp page: no audio device is open, so nothing plays whatever the
// player turns. Says so and leads to the Audio page, which says why.
//   info: "Standalone.getDeviceInfo" as last read.
export function createAudioNotice(root, { onOpenAudio }) {
  root.hidden = true;

  function show(info) {
    const known = info && typeof info === 'object' && Array.isArray(info.options);
    root.hidden = known && info.open !== false;
    if (root.hidden) {
      clear(root);
      return;
    }
    clear(root).append(
      el('span', { class: 'audio-notice-title', text: 'No audio device is open: there is no sound.' }),
      el('button', { type: 'button', text: 'Audio settings\u2026', onclick: onOpenAudio }));
  }

  return { show };
}
