import { call } from '../bridge.js';
import { el } from '../dom.js';

const kPictureFilter = '*.png;*.jpg;*.jpeg';

function folderOf(path) {
  const slash = path.lastIndexOf('/');
  return slash > 0 ? path.slice(0, slash) : '/';
}

function fileNameOf(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// Getting the current amp ready to share: the name it goes out under, kept
// by the application for this run (a reload of the page finds it again),
// and a background picture picked where the last one was found.
export function createPresetShare(root) {
  const open = el('button', { type: 'button', text: 'Share\u2026', 'aria-expanded': 'false' });
  const name = el('input', { type: 'text', 'aria-label': 'Name to share', maxlength: '40' });
  const pick = el('button', { type: 'button', text: 'Background picture\u2026' });
  const picture = el('span', { class: 'share-picture', role: 'status' });
  const done = el('button', { type: 'button', text: 'Done' });
  const box = el('div', { class: 'preset-share', role: 'group', 'aria-label': 'Share the amp', hidden: true },
    el('label', { class: 'share-name' }, 'Name', ' ', name), pick, picture, done);
  root.append(el('div', { class: 'preset-share-row' }, open, box));

  function show(draft) {
    name.value = draft;
    box.hidden = false;
    open.setAttribute('aria-expanded', 'true');
  }

  // The name goes as one JSON string; an empty one is what "Done" leaves.
  name.addEventListener('input', () => call('AudioProcessorManager.SetTempPresetName', name.value));

  open.addEventListener('click', () => {
    if (!box.hidden) {
      return;
    }
    const draft = call('AudioProcessorManager.GetTempPresetName');
    if (typeof draft === 'string' && draft !== '') {
      show(draft);
    } else {
      const current = call('AudioProcessorManager.DisplayNameOfCurrentAmp');
      show(typeof current === 'string' ? current : '');
      call('AudioProcessorManager.SetTempPresetName', name.value);
    }
    name.focus();
  });

  pick.addEventListener('click', () => {
    const start = call('UserSettings.GetPreviousCustomBgPath');
    const path = call('FileSystem.showFileOpenDialog',
      { filePath: typeof start === 'string' ? start : '', filter: kPictureFilter });
    if (typeof path !== 'string' || path === '') {
      return;
    }
    // The folder is remembered for the next dialog; when it cannot be, say why.
    const kept = call('UserSettings.SetPreviousCustomBgPath', folderOf(path));
    const why = kept && kept.rc === false && typeof kept.description === 'string' ? ` (${kept.description})` : '';
    picture.textContent = `Background: ${fileNameOf(path)}${why}`;
  });

  done.addEventListener('click', () => {
    call('AudioProcessorManager.ClearTempPresetName');
    picture.textContent = '';
    box.hidden = true;
    open.setAttribute('aria-expanded', 'false');
    open.focus();
  });

  // A draft left by an earlier page of this run opens again.
  const draft = call('AudioProcessorManager.GetTempPresetName');
  if (typeof draft === 'string' && draft !== '') {
    show(draft);
  }
}
