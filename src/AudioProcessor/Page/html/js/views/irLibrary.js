import { call, on } from '../bridge.js';
import { clear, el } from '../dom.js';

// The impulse-response library: categories and their waves, loading one
// into the chain's impulse-response block, the wave now loaded, imports
// (names checked first), new categories, re-scans and the folder. Without
// an impulse-response block in the chain the view says how to get one and
// offers to switch the cabinet to it.
const kIrBlock = 'mivo.IRLoader';

export function createIrLibrary(root, { onAmpChanged = () => {} } = {}) {
  const category = el('select', { 'aria-label': 'Impulse-response category' });
  const files = el('ul', { class: 'ir-files', 'aria-label': 'Impulse responses' });
  const current = el('p', { class: 'ir-current', role: 'status' });
  const status = el('p', { class: 'ir-status', role: 'status' });
  const noBlock = el('div', { class: 'confirm ir-no-block', role: 'alert', hidden: true });
  const newName = el('input', { type: 'text', 'aria-label': 'New category name', maxlength: '40' });
  const confirmBox = el('div', { class: 'confirm', hidden: true, role: 'alertdialog', 'aria-label': 'Long file names' },
    el('p', { text: 'Some file names are longer than 20 letters and will be shortened.' }));
  let pendingImport = [];
  const importYes = el('button', { type: 'button', text: 'Import', onclick: () => { confirmBox.hidden = true; startImport(pendingImport); } });
  const importNo = el('button', { type: 'button', text: 'Cancel', onclick: () => { confirmBox.hidden = true; } });
  confirmBox.append(importYes, importNo);
  root.append(
    el('div', { class: 'ir-bar' },
      el('label', {}, 'Category ', category),
      el('button', { type: 'button', text: 'Import\u2026', onclick: () => chooseFiles() }),
      el('button', { type: 'button', text: 'Re-scan', onclick: () => rescan() }),
      el('button', { type: 'button', text: 'Open folder', onclick: () => call('IRLoader.OpenIrLocation', { index: selected() }) })),
    el('div', { class: 'ir-bar' }, newName,
      el('button', { type: 'button', text: 'Add category', onclick: () => addCategory() })),
    confirmBox,
    // What is loaded, what happened, and the advice without a loader share
    // one place of a fixed height, so the list below never moves.
    el('div', { class: 'ir-state' }, current, status, noBlock),
    files);
  category.addEventListener('change', () => showFiles());

  function selected() {
    return Number(category.value || 0);
  }

  function chainIds() {
    const count = call('SigPath.CountOfFxOnPath');
    const ids = [];
    for (let index = 0; index < (Number.isInteger(count) ? count : 0); index += 1) {
      const id = call('Fx.Id', { index });
      if (typeof id === 'string') {
        ids.push(id);
      }
    }
    return ids;
  }

  // The loader is a cabinet model: the cabinet block can become one.
  function offerLoader(entry) {
    const cabinet = chainIds().find((id) => id.startsWith('mivo.cab'));
    const wave = entry ? ` to play ${entry.ir_name}` : ' to play a wave';
    clear(noBlock).append(el('p', {
      text: cabinet
        ? `The chain has no impulse-response loader. Switch the cabinet to the IR loader${wave}.`
        : `The chain has no impulse-response loader and no cabinet to switch. Load an amp with a cabinet, then switch its model to the IR loader${wave}.`,
    }));
    if (cabinet) {
      noBlock.append(el('button', {
        type: 'button', text: entry ? `Switch to the IR loader and load ${entry.ir_name}` : 'Switch the cabinet to the IR loader',
        onclick: () => {
          const answer = call('AudioProcessorManager.ChangeBlockFxWithId', { fromId: cabinet, toId: kIrBlock });
          if (typeof answer !== 'number' || answer < 0) {
            status.textContent = 'The cabinet could not be switched to the IR loader.';
            return;
          }
          noBlock.hidden = true;
          onAmpChanged();
          if (entry) {
            loadWave(entry);
          } else {
            showCurrent();
          }
        },
      }));
    }
    noBlock.hidden = false;
  }

  function loadWave(entry) {
    if (!chainIds().includes(kIrBlock)) {
      offerLoader(entry);
      return;
    }
    const answer = call('IRLoader.LoadIrByUuid', { uuid: entry.ir_uuid });
    status.textContent = answer && answer.rc ? '' : `${entry.ir_name} could not be loaded.`;
    showFiles();
    showCurrent();
  }

  function showCurrent() {
    const info = call('IRLoader.DisplayInfoOfCurrentWavFile');
    if (!info || typeof info !== 'object') {
      current.textContent = 'No impulse-response loader in the chain.';
      offerLoader(null);
      return;
    }
    noBlock.hidden = true;
    const name = typeof info.wavFileName === 'string' ? info.wavFileName : '';
    current.textContent = name === ''
      ? 'No wave loaded.'
      : `Loaded: ${name} \u2014 ${Number(info.wavSampleRate) || 0} Hz, ${Number(info.wavBitDepth) || 0} bit`;
  }

  function showFiles() {
    const list = call('IRLoader.GetIRFileListByCategory', { index: selected() });
    const now = call('IRLoader.GetCurrentIRLoader');
    clear(files);
    for (const entry of Array.isArray(list) ? list : []) {
      if (!entry || typeof entry.ir_name !== 'string') {
        continue;
      }
      const isCurrent = now && now.ir_uuid === entry.ir_uuid && entry.ir_uuid !== '';
      files.append(el('li', { class: isCurrent ? 'ir current' : 'ir', dataset: { uuid: String(entry.ir_uuid || '') } },
        el('span', { class: 'ir-name', text: entry.ir_name }),
        el('button', {
          type: 'button', text: 'Load', 'aria-label': `Load ${entry.ir_name}`,
          onclick: () => loadWave(entry),
        })));
    }
    root.dataset.listed = String(Number(root.dataset.listed || 0) + 1);
  }

  function refresh() {
    call('IRLoader.LoadCurrentWavForIR');
    const names = call('IRLoader.GetIRLoaderCategory', { loadFromDisk: true });
    const keep = category.value;
    clear(category).append(...(Array.isArray(names) ? names : []).map((name, index) =>
      el('option', { value: String(index), text: String(name), selected: String(index) === keep })));
    showFiles();
    showCurrent();
  }

  function addCategory() {
    const name = newName.value.trim();
    if (name === '') {
      newName.focus();
      return;
    }
    if (call('IRLoader.AddIRLoaderCategory', { categoryName: name }) === true) {
      newName.value = '';
      status.textContent = `Category ${name} added.`;
      refresh();
      category.value = String(category.options.length - 1);
      showFiles();
    } else {
      status.textContent = `The category ${name} could not be added.`;
    }
  }

  function rescan() {
    status.textContent = 'Scanning\u2026';
    call('IRLoader.refreshIrFileList', { category_idx: selected() });
  }

  function chooseFiles() {
    const chosen = call('FileSystem.showMultipleFileOpenDialog', { filePath: '', filter: '*.wav' });
    if (Array.isArray(chosen) && chosen.length > 0) {
      importFiles(chosen.filter((path) => typeof path === 'string'));
    }
  }

  // Long names are shortened on import: the player is told first.
  function importFiles(paths) {
    const check = call('IRLoader.CheckIrFileFormatByFileList', { filesPath: paths });
    if (check && check.isFileNameOver20Letter) {
      pendingImport = paths;
      confirmBox.hidden = false;
      importNo.focus();
      return;
    }
    startImport(paths);
  }

  function startImport(paths) {
    status.textContent = 'Importing\u2026';
    const answer = call('IRLoader.parseIrFileAndImport', { category_idx: selected(), filesPath: paths });
    // A refused import starts nothing, so no notice ends it: say why now.
    if (answer && answer.rc === false) {
      status.textContent = `Nothing was imported: ${answer.description}.`;
    }
  }

  on('IRLoader.parseIrFileAndImportDone', () => {
    status.textContent = '';
    showFiles();
  });
  on('IRLoader.refreshIrFileListDone', () => {
    status.textContent = '';
    showFiles();
  });
  on('IRLoader.refreshAllIrFileListDone', () => showFiles());
  return { refresh, importFiles };
}
