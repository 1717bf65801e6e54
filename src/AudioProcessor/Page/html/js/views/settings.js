import { call } from '../bridge.js';
import { clear, el } from '../dom.js';
import { createFacebookSignIn } from './facebookSignIn.js';

// The settings document ("GetSysSettings"): one field per item of each
// group, saved whole ("SaveSettings"); and the factory reset after a
// confirmation.
export function createSettings(root) {
  const form = el('form', { class: 'settings-form' });
  const status = el('p', { role: 'status', class: 'settings-status' });
  const save = el('button', { type: 'submit', text: 'Save settings' });
  const reset = el('button', { type: 'button', class: 'danger', text: 'Reset to factory defaults\u2026' });
  const confirmBox = el('div', { class: 'confirm', hidden: true, role: 'alertdialog', 'aria-label': 'Confirm factory reset' },
    el('p', { text: 'Reset every amp and preset to the factory state? Your own amps are kept; factory amps and presets are restored.' }));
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
  root.append(form, status, el('div', { class: 'settings-actions' }, openFolder, reset), confirmBox);
  const account = el('div', { class: 'settings-account' });
  root.append(account);
  createFacebookSignIn(account);
  let documentValue = null;

  function refresh() {
    documentValue = call('AudioProcessorManager.GetSysSettings');
    clear(form);
    if (!documentValue || typeof documentValue !== 'object') {
      status.textContent = 'The settings could not be read.';
      return;
    }
    for (const [group, content] of Object.entries(documentValue)) {
      const items = content && Array.isArray(content.items) ? content.items : [];
      const fields = items.map((item, index) => {
        if (!item || typeof item.name !== 'string') {
          return null;
        }
        const value = item.value === undefined || item.value === null ? '' : String(item.value);
        return el('label', { class: 'setting' }, el('span', { text: item.name }),
          el('input', { type: 'text', value, dataset: { group, index: String(index) }, 'aria-label': `${group}: ${item.name}` }));
      });
      form.append(el('fieldset', {}, el('legend', { text: group }), fields));
    }
    form.append(save);
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!documentValue) {
      return;
    }
    for (const input of form.querySelectorAll('input[data-group]')) {
      const item = documentValue[input.dataset.group].items[Number(input.dataset.index)];
      // Keep numbers numbers when the menu holds them so.
      item.value = typeof item.value === 'number' && input.value.trim() !== '' && Number.isFinite(Number(input.value))
        ? Number(input.value) : input.value;
    }
    call('AudioProcessorManager.SaveSettings', documentValue);
    status.textContent = 'Settings saved.';
  });

  reset.addEventListener('click', () => {
    confirmBox.hidden = false;
    confirmNo.focus();
  });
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
