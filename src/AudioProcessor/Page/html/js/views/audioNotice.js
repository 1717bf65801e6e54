import { on } from '../bridge.js';
import { clear, el } from '../dom.js';

// On the Amp page: no audio device is open, so nothing plays whatever the
// player turns. Says so, or that the device stopped and is opened again when
// it is back, and leads to the Audio page, which says why.
//   info: "Standalone.getDeviceInfo" as last read, or the device's state
//   as 'Standalone.deviceChanged' tells it the moment it stops or is back.
export function createAudioNotice(root, { onOpenAudio }) {
  root.hidden = true;

  function show(info) {
    const known = info && typeof info === 'object' && typeof info.open === 'boolean';
    root.hidden = known && info.open !== false;
    if (root.hidden) {
      clear(root);
      return;
    }
    const stopped = known && info.stopped === true;
    clear(root).append(
      el('span', {
        class: 'audio-notice-title',
        text: stopped ? 'The audio device stopped: there is no sound until it is back.'
          : 'No audio device is open: there is no sound.',
      }),
      el('button', { type: 'button', text: 'Audio settings\u2026', onclick: onOpenAudio }));
  }

  on('Standalone.deviceChanged', show);
  return { show };
}
