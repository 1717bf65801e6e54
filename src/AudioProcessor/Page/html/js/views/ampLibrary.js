import { call, callAsync, on } from '../bridge.js';
import { clear, el, safeImageSource } from '../dom.js';
import { createPresetPreview } from './presetPreview.js';
import { createPresetShare } from './presetShare.js';
import { createQuickSnapshots } from './quickSnapshots.js';
import { createUnsavedGuard, createUnsavedGuardBox } from './unsavedGuard.js';

const kCustom = 'custom';
const kPngPrefix = 'data:image/png;base64,';
const kFactoryHint = 'A factory amp stays as it is: keep your changes with Save as.';
const kUnlistedHint = 'This amp is not in the library: keep it with Save as.';

// Names a message shows before it counts the rest, and the characters of
// each (the application refuses longer names; this holds for any answer).
const kNamesShown = 3;
const kNameShown = 40;

const kReasonShown = 100;

function cut(text, characters) {
  const all = [...text];
  return all.length > characters ? `${all.slice(0, characters).join('')}\u2026` : text;
}

function shownName(name) {
  return cut(typeof name === 'string' && name !== '' ? name : 'an amp without a name', kNameShown);
}

function counted(count) {
  return count.toLocaleString('en');
}

// "A", "A and B", "A, B and C"; past three, "A, B, C and 7 more" (`total`
// counts entries the list does not hold).
function listOf(texts, total = texts.length) {
  const shown = texts.slice(0, kNamesShown);
  const rest = total - shown.length;
  if (rest > 0) {
    return `${shown.join(', ')} and ${counted(rest)} more`;
  }
  return shown.length < 2 ? shown.join('') : `${shown.slice(0, -1).join(', ')} and ${shown.at(-1)}`;
}

// What a pack import filed and what it did not, from the answer of
// "ImportPackFile": a few names and counts, however large the pack.
function importMessage(answer) {
  if (answer && answer.stopped && typeof answer.stopped === 'object') {
    return stoppedImportMessage(answer.stopped);
  }
  const amps = answer && Array.isArray(answer.imported)
    ? answer.imported.filter((amp) => amp && typeof amp.name === 'string') : [];
  const refused = answer && Array.isArray(answer.refused)
    ? answer.refused.filter((amp) => amp && typeof amp.name === 'string') : [];
  const refusedCount = answer && Number.isInteger(answer.refusedCount) ? answer.refusedCount : refused.length;
  const parts = [];
  // A few amps are named; a large pack's are counted.
  const many = amps.length > kNamesShown;
  if (amps.length > 0) {
    parts.push(many ? `Imported ${counted(amps.length)} amps.` : `Imported ${listOf(amps.map((amp) => shownName(amp.name)))}.`);
  }
  const renumbered = amps.filter((amp) => amp.newId === true).map((amp) => shownName(amp.name));
  if (renumbered.length > 0 && many) {
    parts.push(`${counted(renumbered.length)} of them came with the ids of amps already in the library and were added`
      + ' as new amps beside them.');
  } else if (renumbered.length > 0) {
    parts.push(renumbered.length === 1
      ? `${renumbered[0]} came with the id of an amp already in the library and was added as a new amp beside it.`
      : `${listOf(renumbered)} came with the ids of amps already in the library and were added as new amps beside them.`);
  }
  const listPath = answer && typeof answer.refusedListPath === 'string' ? answer.refusedListPath : '';
  if (refusedCount > 1 && listPath !== '') {
    // One line holds a count, not the reasons: the file has them all.
    parts.push(`${counted(refusedCount)} amps were not imported; each is named with the reason in ${listPath}.`);
  } else if (refusedCount > 0) {
    const why = refused.slice(0, kNamesShown)
      .map((amp) => `${shownName(amp.name)} (${cut(String(amp.reason ?? ''), kReasonShown)})`);
    parts.push(`Not imported: ${listOf(why, refusedCount)}.`);
  }
  if (!answer || answer.rc !== true) {
    parts.push(amps.length > 0 ? 'The rest of the pack could not be read and was not imported.'
      : 'The pack could not be imported.');
  } else if (amps.length === 0 && refusedCount === 0) {
    parts.push('The pack holds no amp.');
  }
  return parts.join(' ');
}

// An import that a quit, a crash or a kill ended, as its record says.
function stoppedImportMessage(record) {
  const count = (value) => (Number.isInteger(value) ? value : 0);
  const file = typeof record.file === 'string' && record.file !== '' ? record.file : 'a pack';
  const refused = count(record.refused) > 0 ? `, ${counted(count(record.refused))} not imported` : '';
  return `The import of ${cut(file, kNameShown)} stopped at ${count(record.percent)}%: `
    + `${counted(count(record.imported))} amps were imported${refused}. Import the pack again for the rest.`;
}

// How far a running import got ('packImportProgress').
function importProgressMessage(progress) {
  const imported = Number.isInteger(progress?.imported) ? progress.imported : 0;
  const refused = Number.isInteger(progress?.refused) ? progress.refused : 0;
  const percent = Number.isInteger(progress?.percent) ? progress.percent : 0;
  const notTaken = refused > 0 ? `, ${counted(refused)} not imported` : '';
  return `Importing the pack: ${counted(imported)} amps so far${notTaken} (${percent}%)\u2026`;
}

// The stored amps by category: load, save, save as, copy, move, rename,
// delete and reorder. Factory amps can only be loaded and copied: their
// changes go into a new amp ("Save as"), as do those of an amp the library
// no longer lists (deleted while open). A name already in the library is
// taken for a new amp only after asking. A load that would throw away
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
  // The line shows what fits; the whole text is there when the pointer rests on it.
  const say = (text) => {
    status.textContent = text;
    status.title = text;
  };
  createPresetPreview(previewRow, { onChanged: onLoaded, report: say });
  createPresetShare(previewRow);
  const confirmLoad = createUnsavedGuard({
    edits,
    // Only "Save as" keeps a factory amp's changes, or those of an amp the
    // library does not list.
    describe: () => ({ name: currentName(), factory: currentIsFactory() || currentIsUnlisted() }),
    keep: (newName, report) => {
      const pressedOn = confirmedName;
      confirmedName = null;
      if (newName !== null && libraryNames.has(newName) && pressedOn !== newName) {
        confirmedName = newName;
        report(`An amp named ${newName} is already in the library: press again to save another one of that name,`
          + ' or change the name.');
        return false;
      }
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
  // Ids asked of "GetPresetInfosAsync" at a time, and the refresh drawing now.
  const kInfosPerCall = 50;
  let drawing = 0;
  let factoryIds = new Set();
  // The names of the amps the list shows, for "Save as", and the rows of
  // each category as shown.
  let libraryNames = new Set();
  let shownRows = new Map();
  // A name the player was told is taken once, and pressed on with.
  let confirmedName = null;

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

  // An amp the library does not list (deleted while open, the snapshot of
  // an amp deleted since): "Save" has nowhere to write it. A device's amp
  // saves into its slot.
  function currentIsUnlisted() {
    const open = call('AudioProcessorManager.GetOpenAmp');
    return !(open && (open.listed === true || open.remote === true));
  }

  function currentName() {
    const name = call('AudioProcessorManager.DisplayNameOfCurrentAmp');
    return typeof name === 'string' && name !== '' ? name : 'this amp';
  }

  // The open amp, whether it has unsaved changes, and "Save" only where it
  // can go: a factory amp, or one the library does not list, offers "Save
  // as" alone.
  function showOpenAmp() {
    const factory = currentIsFactory();
    const unlisted = !factory && currentIsUnlisted();
    openName.textContent = currentName();
    openEdited.hidden = !edits.isEdited();
    saveButton.hidden = factory || unlisted;
    factoryHint.textContent = factory ? kFactoryHint : kUnlistedHint;
    factoryHint.hidden = !factory && !unlisted;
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
    if (currentIsUnlisted()) {
      report(`${name} is not in the library: use Save as to keep your changes.`);
      return false;
    }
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
      say('Give the new amp a name.');
      saveName.focus();
      return;
    }
    if (libraryNames.has(name)) {
      const row = saveAsButton.parentNode;
      row.querySelector('.inline-form')?.remove();
      inlineForm(row, '', el('span', { text: `An amp named ${name} is already in the library. Save another one?` }),
        'Save another', () => saveAsNamed(name));
      return;
    }
    saveAsNamed(name);
  }

  function saveAsNamed(name) {
    if (saveAsNew(name, saveCategory.value) !== '') {
      say(`Saved as ${name}, now open.`);
      saveName.value = '';
      onLoaded();
    }
    showOpenAmp();
    refresh();
  }

  function loadNow(info) {
    const answer = call('AudioProcessorManager.LoadPreset', { id: info.id });
    if (answer && answer.response === -1) {
      say(typeof answer.description === 'string' ? answer.description : 'The amp could not be loaded.');
      return;
    }
    edits.markStored();
    say(`Loaded ${info.name}.`);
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

  // The row's buttons; the forms they open (a category list, a name field)
  // are made when pressed, so a list of thousands of amps stays light.
  function actionsFor(info, position) {
    const actions = [];
    const name = info.name;
    const button = (text, label, handler, disabled = false) =>
      el('button', { type: 'button', text, 'aria-label': `${label} ${name}`, onclick: handler, disabled });
    const categoryChoice = (label, choices) => el('select', { 'aria-label': label },
      choices.map((c) => el('option', { value: c, text: c })));
    actions.push(button('Load', 'Load', () => load(info)));
    actions.push(button('Copy', 'Copy', (event) => {
      const copyTarget = categoryChoice(`Copy ${name} to`, categories);
      inlineForm(event.target.parentNode, 'to', copyTarget, 'Copy', () => {
        call('AudioProcessorManager.CopyPreset', { id: info.id, toCategory: copyTarget.value, toPos: 0 });
        refresh();
      });
    }));
    if (factoryIds.has(info.id)) {
      return actions;
    }
    actions.push(button('Rename', 'Rename', (event) => {
      const newName = el('input', { type: 'text', value: name, 'aria-label': `New name for ${name}`, maxlength: '40' });
      inlineForm(event.target.parentNode, '', newName, 'OK', () => {
        const text = newName.value.trim();
        if (text !== '') {
          call('AudioProcessorManager.RenamePreset', { id: info.id, name: text });
          if (info.id === call('AudioProcessorManager.idOfCurrentPreset')) {
            onLoaded();
          }
          refresh();
        }
      });
    }));
    // Without another category there is nowhere to move to (set once the
    // list knows its categories).
    const move = button('Move', 'Move', (event) => {
      const moveTarget = categoryChoice(`Move ${name} to`, categories.filter((c) => c !== info.category));
      inlineForm(event.target.parentNode, 'to', moveTarget, 'Move', () => {
        call('AudioProcessorManager.MovePreset', { id: info.id, toCategory: moveTarget.value });
        refresh();
      });
    });
    move.dataset.move = 'category';
    actions.push(move);
    actions.push(button('\u2191', 'Move up', () => reorder(info, position - 1), position === 0));
    const down = button('\u2193', 'Move down', () => reorder(info, position + 1));
    down.dataset.move = 'down';
    actions.push(down);
    actions.push(button('Delete', 'Delete', (event) =>
      inlineForm(event.target.parentNode, '', el('span', { text: `Delete ${name}?` }), 'Delete', () => {
        call('AudioProcessorManager.DeletePreset', { id: info.id });
        refresh();
      })));
    return actions;
  }

  // A pack file picked in the dialog. The application files it beside the
  // page, which stays in use and says how far it got; the library lists the
  // amps once native code says 'refreshCustomAmp'. A pack of thousands of
  // amps takes minutes: the answer is waited for as long as it takes.
  let importing = false;
  async function importPack() {
    const path = call('FileSystem.showFileOpenDialog', { filePath: '', filter: '*' });
    if (typeof path !== 'string' || path === '') {
      return;
    }
    importing = true;
    importButton.disabled = true;
    say('Importing the pack\u2026');
    try {
      say(importMessage(await callAsync('AudioProcessorManager.ImportPackFile', { filePath: path }, Infinity)));
      call('AudioProcessorManager.TakePackImportOutcome'); // shown: not again after a reload
    } catch (error) {
      say('The pack could not be imported.');
    } finally {
      importing = false;
      importButton.disabled = false;
    }
  }

  // Where the application keeps the amp in its category: the list it stores
  // may hold amps the page does not show (one whose folder is gone).
  function storedPosition(category, id) {
    for (let pos = 0; ; pos += 1) {
      const at = call('AudioProcessorManager.GetAmpIdWithPos', { category, pos });
      if (typeof at !== 'string' || at === '') {
        return -1;
      }
      if (at === id) {
        return pos;
      }
    }
  }

  // Puts the amp where the row at `to` on the page stands.
  function reorder(info, to) {
    const neighbour = shownRows.get(info.category)[to];
    const from = storedPosition(info.category, info.id);
    const stored = storedPosition(info.category, neighbour.id);
    if (from >= 0 && stored >= 0) {
      call('AudioProcessorManager.ChangeAmpOrder', { category: info.category, from, to: stored });
    }
    refresh();
  }

  async function refresh() {
    snapshots.refresh();
    const factory = call('AudioProcessorManager.GetFactoryDefaultAmps');
    const custom = call('AudioProcessorManager.GetCustomAmps');
    factoryIds = new Set(Array.isArray(factory) ? factory : []);
    // The application's list, in its order, holds every amp, factory ones
    // included; a factory amp it does not list comes last. Each once.
    const ids = [...new Set([...(Array.isArray(custom) ? custom : []), ...factoryIds])]
      .filter((id) => typeof id === 'string');
    // Asked a batch at a time: each answer carries its amps' icons, so a
    // library of thousands never comes as one answer of hundreds of
    // megabytes, and the page goes on between two. The rows are built aside
    // and shown together once all are there.
    const generation = ++drawing;
    const current = call('AudioProcessorManager.idOfCurrentPreset');
    const byCategory = new Map([[kCustom, []]]);
    const listOfCategory = new Map();
    const drawn = el('div', { class: 'library-lists-content' });
    const listFor = (category) => {
      if (!listOfCategory.has(category)) {
        const list = el('ul', { class: 'amp-list', 'aria-label': category });
        listOfCategory.set(category, list);
        drawn.append(el('section', { class: 'category', dataset: { category } }, el('h3', { text: category }), list));
      }
      return listOfCategory.get(category);
    };
    listFor(kCustom);
    for (let start = 0; start < ids.length; start += kInfosPerCall) {
      let infos = [];
      try {
        infos = await callAsync('AudioProcessorManager.GetPresetInfosAsync', { ids: ids.slice(start, start + kInfosPerCall) });
      } catch (error) {
        say('The amp library could not be read.');
      }
      if (generation !== drawing) {
        return; // a later refresh draws the list
      }
      for (const info of Array.isArray(infos) ? infos : []) {
        if (!info || typeof info.id !== 'string') {
          continue;
        }
        const category = typeof info.category === 'string' && info.category !== '' ? info.category : kCustom;
        if (!byCategory.has(category)) {
          byCategory.set(category, []);
        }
        const amps = byCategory.get(category);
        const shown = { ...info, category, name: typeof info.name === 'string' ? info.name : info.id };
        listFor(category).append(el('li', { class: info.id === current ? 'amp current' : 'amp', dataset: { id: info.id } },
          el('img', { class: 'amp-list-icon', alt: '', src: safeImageSource(info.imageUrl) || undefined }),
          el('span', { class: 'amp-list-name', text: shown.name, title: shown.name }),
          el('span', { class: 'amp-actions' }, actionsFor(shown, amps.length))));
        amps.push(shown);
      }
    }
    // The last row of each category cannot move down.
    for (const list of listOfCategory.values()) {
      list.lastElementChild?.querySelector('button[data-move="down"]')?.setAttribute('disabled', '');
    }
    categories = [...byCategory.keys()];
    for (const moveButton of drawn.querySelectorAll('button[data-move="category"]')) {
      moveButton.disabled = categories.length < 2;
    }
    const keep = saveCategory.value;
    clear(saveCategory).append(...categories.map((c) => el('option', { value: c, text: c, selected: c === keep })));
    libraryNames = new Set([...byCategory.values()].flat().map((info) => info.name));
    shownRows = byCategory;
    clear(lists).append(...drawn.childNodes);
    showOpenAmp();
    root.dataset.loaded = String(Number(root.dataset.loaded || 0) + 1);
  }

  on('refreshCustomAmp', () => refresh());
  // An import this page did not start (begun before the page was loaded
  // again, or one an earlier run did not end) says how it went here.
  let importRunsElsewhere = false;
  on('packImportProgress', (progress) => {
    if (importing || importRunsElsewhere) {
      say(importProgressMessage(progress));
    }
  });
  const takeImportOutcome = () => {
    const taken = call('AudioProcessorManager.TakePackImportOutcome');
    importRunsElsewhere = taken?.running === true;
    if (taken?.outcome) {
      say(importMessage(taken.outcome));
    } else if (importRunsElsewhere) {
      say('Importing the pack\u2026');
    }
  };
  on('packImportDone', () => {
    if (!importing) {
      takeImportOutcome();
    }
  });
  takeImportOutcome();
  on('AmpDownloaded', () => refresh());
  edits.onChange(() => showOpenAmp());
  return { refresh, confirmLoad };
}
