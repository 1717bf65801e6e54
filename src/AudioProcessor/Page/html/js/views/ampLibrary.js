import { call, callAsync, on } from '../bridge.js';
import { clear, el, safeImageSource } from '../dom.js';
import { createPresetPreview } from './presetPreview.js';
import { createPresetShare } from './presetShare.js';
import { createQuickSnapshots } from './quickSnapshots.js';
import { createUnsavedGuard, createUnsavedGuardBox } from './unsavedGuard.js';

const kCustom = 'custom';
const kPngPrefix = 'data:image/png;base64,';

// The stored amps by category: load, save, save as, copy, move, rename,
// delete and reorder. Factory amps can only be loaded and copied: their
// changes go into a new amp ("Save as"). A load that would throw away
// changes of the open amp asks first (see unsavedGuard.js; the returned
// `confirmLoad` asks the same for the other views that replace the amp).
export function createAmpLibrary(root, { onLoaded, edits }) {
  const status = el('p', { class: 'library-status', role: 'status' });
  const openName = el('span', { class: 'library-open-name' });
  const openEdited = el('span', { class: 'edited-mark', text: '\u25cf edited', title: 'Changes not saved', hidden: true });
  const factoryHint = el('span', { class: 'library-hint', text: 'A factory amp stays as it is: keep your changes with Save as.', hidden: true });
  const saveName = el('input', { type: 'text', 'aria-label': 'New amp name', maxlength: '40' });
  const saveCategory = el('select', { 'aria-label': 'Category for the new amp' });
  const saveButton = el('button', { type: 'button', text: 'Save', onclick: () => save() });
  const saveAsButton = el('button', { type: 'button', text: 'Save as', onclick: () => saveAs() });
  const importButton = el('button', { type: 'button', text: 'Import pack\u2026', onclick: () => importPack() });
  const guard = createUnsavedGuardBox();
  const lists = el('div', { class: 'library-lists' });
  const snapshotRow = el('div', { class: 'library-snapshots' });
  const previewRow = el('div', { class: 'library-preview' });
  // The header keeps its height whatever it says: one status line of its
  // own, the unsaved-changes question laid over the open amp's lines. The
  // amps scroll below it, so no message moves a row under the pointer.
  root.append(
    el('div', { class: 'library-header' },
      el('div', { class: 'library-amp' },
        el('p', { class: 'library-open' }, 'Open: ', openName, ' ', openEdited, ' ', factoryHint),
        el('div', { class: 'library-save' }, saveButton, saveName, saveCategory, saveAsButton, importButton),
        guard),
      snapshotRow, previewRow, status),
    lists);
  const say = (text) => { status.textContent = text; };
  createPresetPreview(previewRow, { onChanged: onLoaded, report: say });
  createPresetShare(previewRow);
  const confirmLoad = createUnsavedGuard({
    edits,
    describe: () => ({ name: currentName(), factory: currentIsFactory() }),
    keep: (newName, report) => {
      const kept = newName !== null ? saveAsNew(newName, kCustom, report) !== '' : saveOver(report);
      showOpenAmp();
      return kept;
    },
  });
  const snapshots = createQuickSnapshots(snapshotRow, {
    onLoaded: () => { onLoaded(); refresh(); },
    confirmLoad: (request) => confirmLoad({ ...request, box: guard }),
    report: say,
  });
  let categories = [kCustom];
  let factoryIds = new Set();

  function currentIconBase64() {
    const id = call('AudioProcessorManager.idOfCurrentPreset');
    const url = call('AudioProcessorManager.DataUrlOfAmpIcon', { id });
    return typeof url === 'string' && url.startsWith(kPngPrefix) ? url.slice(kPngPrefix.length) : '';
  }

  function currentId() {
    const id = call('AudioProcessorManager.idOfCurrentPreset');
    return typeof id === 'string' ? id : '';
  }

  // The factory amps and the default amp the application starts with (a
  // device's amp saves into its slot: not one of these).
  function currentIsFactory() {
    const id = currentId();
    const factory = call('AudioProcessorManager.GetFactoryDefaultAmps');
    return (Array.isArray(factory) && factory.includes(id)) || id === call('AudioProcessorManager.IdOfFirstAvailablePreset');
  }

  function currentName() {
    const name = call('AudioProcessorManager.DisplayNameOfCurrentAmp');
    return typeof name === 'string' && name !== '' ? name : 'this amp';
  }

  // The open amp, whether it has unsaved changes, and "Save" only where it
  // can go: a factory amp offers "Save as" alone.
  function showOpenAmp() {
    const factory = currentIsFactory();
    openName.textContent = currentName();
    openEdited.hidden = !edits.isEdited();
    saveButton.hidden = factory;
    factoryHint.hidden = !factory;
  }

  // Why a save failed, from the answer's description when it has one.
  function failureOf(answer) {
    if (answer && typeof answer === 'object') {
      const text = [answer.description, answer.error].find((t) => typeof t === 'string' && t !== '');
      if (text) {
        return text;
      }
      if (answer.rc === false || answer.response === -1) {
        return 'The amp could not be saved.';
      }
      return '';
    }
    return answer === false ? 'The amp could not be saved.' : '';
  }

  // Saves the open amp over itself; true when it was saved.
  function saveOver(report = say) {
    if (currentIsFactory()) {
      report('A factory amp cannot be changed: use Save as to keep your changes.');
      return false;
    }
    const name = currentName();
    const failure = failureOf(call('AudioProcessorManager.SavePreset', { smallIconData: currentIconBase64() }));
    if (failure !== '') {
      report(`${name} was not saved: ${failure}`);
      return false;
    }
    edits.markStored();
    report(`Saved ${name}.`);
    return true;
  }

  function save() {
    saveOver();
    showOpenAmp();
    refresh();
  }

  // Stores the open amp as a new one, which is then the open amp; its id,
  // or '' when it was not saved.
  function saveAsNew(name, category, report = say) {
    const answer = call('AudioProcessorManager.SaveAsPreset',
      { name, category: category || kCustom, smallIconData: currentIconBase64() });
    // The new amp's id, as text or as the "id" of an answer object.
    const id = typeof answer === 'string' ? answer : answer && typeof answer.id === 'string' ? answer.id : '';
    if (id === '') {
      report(`${name} was not saved: ${failureOf(answer) || 'the amp could not be saved.'}`);
      return '';
    }
    // The new amp is the one the player goes on with.
    if (currentId() !== id) {
      call('AudioProcessorManager.LoadPreset', { id });
    }
    edits.markStored();
    return id;
  }

  function saveAs() {
    const name = saveName.value.trim();
    if (name === '') {
      status.textContent = 'Give the new amp a name.';
      saveName.focus();
      return;
    }
    if (saveAsNew(name, saveCategory.value) !== '') {
      status.textContent = `Saved as ${name}, now open.`;
      saveName.value = '';
      onLoaded();
    }
    showOpenAmp();
    refresh();
  }

  function loadNow(info) {
    const answer = call('AudioProcessorManager.LoadPreset', { id: info.id });
    if (answer && answer.response === -1) {
      status.textContent = typeof answer.description === 'string' ? answer.description : 'The amp could not be loaded.';
      return;
    }
    edits.markStored();
    status.textContent = `Loaded ${info.name}.`;
    onLoaded();
    refresh();
  }

  function load(info) {
    confirmLoad({ box: guard, target: info.name, proceed: () => loadNow(info), report: say });
  }

  function inlineForm(row, label, control, confirmText, done) {
    const form = el('span', { class: 'inline-form' });
    const cancel = el('button', { type: 'button', text: 'Cancel', onclick: () => form.remove() });
    const ok = el('button', { type: 'button', text: confirmText, onclick: () => { form.remove(); done(); } });
    form.append(label ? el('label', {}, label, ' ', control) : control, ok, cancel);
    // One question a row: it stays on the row's line.
    row.querySelectorAll('.inline-form').forEach((open) => open.remove());
    row.append(form);
    (control.focus ? control : ok).focus();
  }

  function actionsFor(info, position, count) {
    const actions = [];
    const name = info.name;
    const button = (text, label, handler, disabled = false) =>
      el('button', { type: 'button', text, 'aria-label': `${label} ${name}`, onclick: handler, disabled });
    actions.push(button('Load', 'Load', () => load(info)));
    const copyTarget = el('select', { 'aria-label': `Copy ${name} to` },
      categories.map((c) => el('option', { value: c, text: c })));
    actions.push(button('Copy', 'Copy', (event) => inlineForm(event.target.parentNode, 'to', copyTarget, 'Copy', () => {
      call('AudioProcessorManager.CopyPreset', { id: info.id, toCategory: copyTarget.value, toPos: 0 });
      refresh();
    })));
    if (factoryIds.has(info.id)) {
      return actions;
    }
    const newName = el('input', { type: 'text', value: name, 'aria-label': `New name for ${name}`, maxlength: '40' });
    actions.push(button('Rename', 'Rename', (event) => inlineForm(event.target.parentNode, '', newName, 'OK', () => {
      const text = newName.value.trim();
      if (text !== '') {
        call('AudioProcessorManager.RenamePreset', { id: info.id, name: text });
        if (info.id === call('AudioProcessorManager.idOfCurrentPreset')) {
          onLoaded();
        }
        refresh();
      }
    })));
    const moveTarget = el('select', { 'aria-label': `Move ${name} to` },
      categories.filter((c) => c !== info.category).map((c) => el('option', { value: c, text: c })));
    actions.push(button('Move', 'Move', (event) => inlineForm(event.target.parentNode, 'to', moveTarget, 'Move', () => {
      call('AudioProcessorManager.MovePreset', { id: info.id, toCategory: moveTarget.value });
      refresh();
    }), moveTarget.options.length === 0));
    actions.push(button('\u2191', 'Move up', () => reorder(info, position, position - 1), position === 0));
    actions.push(button('\u2193', 'Move down', () => reorder(info, position, position + 1), position === count - 1));
    actions.push(button('Delete', 'Delete', (event) =>
      inlineForm(event.target.parentNode, '', el('span', { text: `Delete ${name}?` }), 'Delete', () => {
        call('AudioProcessorManager.DeletePreset', { id: info.id });
        refresh();
      })));
    return actions;
  }

  // A pack file picked in the dialog; the library lists its amps once
  // native code says 'refreshCustomAmp'.
  function importPack() {
    const path = call('FileSystem.showFileOpenDialog', { filePath: '', filter: '*' });
    if (typeof path !== 'string' || path === '') {
      return;
    }
    const answer = call('AudioProcessorManager.ImportPackFile', { filePath: path });
    status.textContent = answer && answer.rc === true ? 'The pack was imported.' : 'The pack could not be imported.';
  }

  function reorder(info, from, to) {
    call('AudioProcessorManager.ChangeAmpOrder', { category: info.category, from, to });
    refresh();
  }

  async function refresh() {
    snapshots.refresh();
    const factory = call('AudioProcessorManager.GetFactoryDefaultAmps');
    const custom = call('AudioProcessorManager.GetCustomAmps');
    factoryIds = new Set(Array.isArray(factory) ? factory : []);
    // The ordered list holds every amp, factory ones included: each once.
    const ids = [...new Set([...factoryIds, ...(Array.isArray(custom) ? custom : [])])]
      .filter((id) => typeof id === 'string');
    let infos = [];
    try {
      infos = await callAsync('AudioProcessorManager.GetPresetInfosAsync', { ids });
    } catch (error) {
      status.textContent = 'The amp library could not be read.';
    }
    const byCategory = new Map([[kCustom, []]]);
    for (const info of Array.isArray(infos) ? infos : []) {
      if (!info || typeof info.id !== 'string') {
        continue;
      }
      const category = typeof info.category === 'string' && info.category !== '' ? info.category : kCustom;
      if (!byCategory.has(category)) {
        byCategory.set(category, []);
      }
      byCategory.get(category).push({ ...info, category, name: typeof info.name === 'string' ? info.name : info.id });
    }
    categories = [...byCategory.keys()];
    if (!categories.includes(kCustom)) {
      categories.push(kCustom);
    }
    const keep = saveCategory.value;
    clear(saveCategory).append(...categories.map((c) => el('option', { value: c, text: c, selected: c === keep })));
    const current = call('AudioProcessorManager.idOfCurrentPreset');
    clear(lists);
    for (const [category, amps] of byCategory) {
      const list = el('ul', { class: 'amp-list', 'aria-label': category });
      amps.forEach((info, position) => {
        list.append(el('li', { class: info.id === current ? 'amp current' : 'amp', dataset: { id: info.id } },
          el('img', { class: 'amp-list-icon', alt: '', src: safeImageSource(info.imageUrl) || undefined }),
          el('span', { class: 'amp-list-name', text: info.name, title: info.name }),
          el('span', { class: 'amp-actions' }, actionsFor(info, position, amps.length))));
      });
      lists.append(el('section', { class: 'category', dataset: { category } }, el('h3', { text: category }), list));
    }
    showOpenAmp();
    root.dataset.loaded = String(Number(root.dataset.loaded || 0) + 1);
  }

  on('refreshCustomAmp', () => refresh());
  on('AmpDownloaded', () => refresh());
  edits.onChange(() => showOpenAmp());
  return { refresh, confirmLoad };
}
