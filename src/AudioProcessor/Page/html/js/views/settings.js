import { call } from '../bridge.js';
import { clear, el } from '../dom.js';
import { createFacebookSignIn } from './facebookSignIn.js';
import { createUnsavedGuardBox } from './unsavedGuard.js';

// The settings document ("GetSysSettings"): each item with the control its
// kind needs (a list, a switch, a number in its range; the sample rates the
// audio device offers), checked before it is saved whole ("SaveSettings");
// the application refuses a value an item cannot take and keeps the stored
// one. And the factory reset after a confirmation.
export function createSettings(root, { confirmLoad }) {
  const form = el('form', { class: 'settings-form', novalidate: true });
  const status = el('p', { role: 'status', class: 'settings-status' });
  const save = el('button', { type: 'submit', text: 'Save settings' });
  const reset = el('button', { type: 'button', class: 'danger', text: 'Reset to factory defaults\u2026' });
  const confirmBox = el('div', { class: 'confirm', hidden: true, role: 'alertdialog', 'aria-label': 'Confirm factory reset' },
    el('p', { text: 'Reset every amp and preset to the factory state? Your own amps are kept; factory amps and presets are restored, and the quick snapshots are deleted.' }));
  const confirmYes = el('button', { type: 'button', class: 'danger', text: 'Reset' });
  const confirmNo = el('button', { type: 'button', text: 'Cancel' });
  confirmBox.append(confirmYes, confirmNo);
  // The application's own folder (amps, impulse responses, presets) in the
  // desktop's file manager.
  const openFolder = el('button', {
    type: 'button', text: 'Open the documents folder',
    onclick: () => {
      const folder = call('Application.docPath');
      if (typeof folder === 'string' && folder !== '') {
        call('Native.Open', folder);
      }
    },
  });
  // The reset loads the default amp: unsaved changes are asked about first.
  const guard = createUnsavedGuardBox();
  root.append(form, status, el('div', { class: 'settings-actions' }, openFolder, reset), guard, confirmBox);
  const account = el('div', { class: 'settings-account' });
  root.append(account);
  createFacebookSignIn(account);
  let documentValue = null;
  // One entry per shown item: how to read its control and check the value.
  let fields = [];

  const textOf = (value) => (value === undefined || value === null ? '' : String(value));

  // The sample rates the open audio device offers, as text; empty when
  // there is no device to ask.
  function deviceRates(info) {
    if (!info || typeof info !== 'object' || !Array.isArray(info.options) || info.open === false) {
      return [];
    }
    const type = info.current && info.options.find((option) => option && option.name === info.current.AudioDeviceType);
    return type && Array.isArray(type.sampleRate) ? type.sampleRate.map((rate) => String(rate)) : [];
  }

  // The group with the device's rates holds stored choices: it says so, and
  // what the audio device plays now (the Audio page chooses that).
  function playingNote(info) {
    const current = info && typeof info === 'object' && info.open === true ? info.current : null;
    const rate = current ? Number(current.sampleRate) : 0;
    const size = current ? Number(current.bufferSize) : 0;
    const now = rate > 0 && size > 0
      ? `The audio device plays at ${rate} Hz with buffers of ${size} samples, as chosen on the Audio page.`
      : 'No audio device is open now.';
    return el('p', { class: 'setting-hint setting-playing', text: `Stored with the settings. ${now}` });
  }

  function choiceControl(item, label, rates) {
    let choices = Array.isArray(item.choices) ? item.choices.map(textOf) : [];
    if (item.deviceRates && rates.length > 0) {
      const offered = choices.filter((choice) => rates.includes(choice));
      choices = offered.length > 0 ? offered : choices;
    }
    const value = textOf(item.value);
    if (value !== '' && !choices.includes(value)) {
      // A stored value the list no longer has stays visible as it is.
      choices = [value, ...choices];
    }
    const unit = typeof item.unit === 'string' ? ` ${item.unit}` : '';
    const control = el('select', { 'aria-label': label },
      choices.map((choice) => el('option', { value: choice, text: `${choice}${unit}`, selected: choice === value })));
    return { control, read: () => control.value, check: () => '' };
  }

  function numberControl(item, label) {
    const min = Number.isInteger(item.min) ? item.min : undefined;
    const max = Number.isInteger(item.max) ? item.max : undefined;
    const control = el('input', { type: 'number', step: '1', min, max, value: textOf(item.value), 'aria-label': label });
    const unit = typeof item.unit === 'string' ? ` ${item.unit}` : '';
    const range = min !== undefined && max !== undefined ? `${min} to ${max}${unit}` : '';
    const check = () => {
      const text = control.value.trim();
      const number = Number(text);
      if (text === '' || !Number.isInteger(number)) {
        return `${item.name} must be a whole number${range ? ` from ${range}` : ''}.`;
      }
      if ((min !== undefined && number < min) || (max !== undefined && number > max)) {
        return `${item.name} must be from ${range}.`;
      }
      return '';
    };
    return { control, read: () => control.value.trim(), check, hint: range };
  }

  function switchControl(item, label) {
    const on = item.value === true || item.value === 'true';
    const control = el('input', { type: 'checkbox', role: 'switch', checked: on, 'aria-label': label });
    return { control, read: () => (typeof item.value === 'string' ? String(control.checked) : control.checked), check: () => '' };
  }

  function textControl(item, label) {
    const control = el('input', { type: 'text', value: textOf(item.value), 'aria-label': label });
    return { control, read: () => control.value, check: () => '' };
  }

  function controlFor(item, label, rates) {
    switch (item.kind) {
      case 'choice': return choiceControl(item, label, rates);
      case 'number': return numberControl(item, label);
      case 'switch': return switchControl(item, label);
      default: return textControl(item, label);
    }
  }

  function refresh() {
    documentValue = call('AudioProcessorManager.GetSysSettings');
    clear(form);
    fields = [];
    if (!documentValue || typeof documentValue !== 'object') {
      status.textContent = 'The settings could not be read.';
      return;
    }
    const info = call('Standalone.getDeviceInfo');
    const rates = deviceRates(info);
    for (const [group, content] of Object.entries(documentValue)) {
      const items = content && Array.isArray(content.items) ? content.items : [];
      const rows = [];
      for (const item of items) {
        // Actions (about, update check) have places of their own.
        if (!item || typeof item.name !== 'string' || item.kind === 'action') {
          continue;
        }
        const field = { item, ...controlFor(item, `${group}: ${item.name}`, rates) };
        fields.push(field);
        rows.push(el('label', { class: 'setting' }, el('span', { text: item.name }), field.control,
          field.hint ? el('span', { class: 'setting-hint', text: field.hint }) : null));
      }
      if (rows.length > 0) {
        const note = items.some((item) => item && item.deviceRates) ? playingNote(info) : null;
        form.append(el('fieldset', {}, el('legend', { text: group }), note, rows));
      }
    }
    form.append(save);
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!documentValue) {
      return;
    }
    const wrong = fields.map((field) => [field, field.check()]).find(([, why]) => why !== '');
    if (wrong) {
      status.textContent = `Not saved: ${wrong[1]} The stored settings are kept.`;
      wrong[0].control.focus();
      return;
    }
    for (const field of fields) {
      const value = field.read();
      // Keep numbers numbers when the menu holds them so.
      field.item.value = typeof field.item.value === 'number' && value !== '' && Number.isFinite(Number(value))
        ? Number(value) : value;
    }
    const answer = call('AudioProcessorManager.SaveSettings', documentValue);
    if (answer && typeof answer === 'object' && answer.rc === false) {
      const why = typeof answer.description === 'string' && answer.description !== '' ? answer.description : 'the settings were refused';
      status.textContent = `Not saved: ${why}. The stored settings are kept.`;
      return;
    }
    status.textContent = answer === null || answer === undefined || (answer && answer.rc === true)
      ? 'Settings saved.' : 'The settings could not be saved.';
  });

  reset.addEventListener('click', () => confirmLoad({
    box: guard,
    action: 'the factory reset',
    proceed: () => {
      confirmBox.hidden = false;
      confirmNo.focus();
    },
    report: (text) => { status.textContent = text; },
  }));
  confirmNo.addEventListener('click', () => {
    confirmBox.hidden = true;
    reset.focus();
  });
  confirmYes.addEventListener('click', () => {
    confirmBox.hidden = true;
    // The page reloads once the reset is done.
    call('ResetToFactoryDefault');
  });

  return { refresh };
}
