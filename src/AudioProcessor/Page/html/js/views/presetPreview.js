import { call, onKelpioMessage } from '../bridge.js';
import { el } from '../dom.js';

// Plays a preset file ({"meta", "data"}) without keeping it, until the
// player stops the preview and gets the amp from before back. What happened
// goes to `report`, the status line of the view. The preview lives in the
// application: a page opened again finds it playing and offers its stop. A
// tone-matching run refuses a preview (and a preview a run).
export function createPresetPreview(root, { onChanged, report }) {
  const start = el('button', { type: 'button', text: 'Preview a preset file\u2026' });
  const stop = el('button', { type: 'button', text: 'Stop preview', hidden: true });
  root.append(el('div', { class: 'preset-preview' }, start, stop));

  start.addEventListener('click', () => {
    const path = call('FileSystem.showFileOpenDialog', { filePath: '', filter: '*.json' });
    if (typeof path !== 'string' || path === '') {
      return;
    }
    const text = call('FileSystem.contentOfFile', { filePath: path });
    // The preset goes as its text inside one JSON string.
    if (typeof text !== 'string' || call('AudioProcessorManager.PreviewPreset', text) !== true) {
      report(call('AmpMatch.IsRunOpen') === true
        ? 'The preset was not previewed: tone matching is running. Cancel or finish it first.'
        : 'The preset could not be previewed.');
    }
  });
  let previewing = call('AudioProcessorManager.isPreviewingPreset') === true;
  stop.hidden = !previewing;
  if (previewing) {
    report('A preset preview is playing: Stop preview gives your amp back.');
  }

  stop.addEventListener('click', () => call('AudioProcessorManager.StopPreviewPreset'));

  onKelpioMessage((message) => {
    const type = message && message.type;
    if (type === 'PreviewStarted') {
      previewing = true;
      stop.hidden = false;
      report('Previewing a preset.');
      onChanged();
    } else if (type === 'PreviewStopped' && previewing) {
      previewing = false;
      stop.hidden = true;
      report('The preview ended.');
      onChanged();
    }
  });

  return {};
}
