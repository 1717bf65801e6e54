import { call, on } from '../bridge.js';
import { clear, el } from '../dom.js';
import { refreshKnobs } from '../knob.js';

// What the application reports for each device it found ("Remote.Devices").
const kStatusTexts = {
  connected: 'Connected',
  connecting: 'Connecting\u2026',
  ready: 'Found',
  ejected: 'Disconnected',
  bootloader: 'In update mode',
  app_exp: 'Needs a newer application',
  fw_exp: 'Firmware out of date',
};
const kFirmwareDone = 100;
const kFirmwareFailed = -1;

function text(value, fallback) {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

// The device panel: the devices found and their state, connecting again
// after a disconnect, the firmware update a device asks for, and what the
// connected device reports: its connection, preset migration, parameters
// and blocks switched on the device itself.
export function createDeviceNotices(root, { alerts, onBlocksChanged, onAmpChanged }) {
  const list = el('ul', { class: 'device-list', 'aria-label': 'Devices' });
  const state = el('p', { class: 'device-state', role: 'status' });
  const panel = el('div', { class: 'device-panel', role: 'group', 'aria-label': 'Device' }, list, state);
  root.append(panel);

  // The list arrives later as 'Remote.Devices'.
  function askForDevices() {
    call('Remote.GetDevices');
  }

  function act(command, params, failure, pending) {
    const answer = params === undefined ? call(command) : call(command, params);
    if (answer !== true) {
      state.textContent = failure;
      return;
    }
    state.textContent = pending;
    askForDevices();
  }

  function actionsFor(status) {
    if (status === 'connected') {
      return el('button', {
        type: 'button', text: 'Disconnect',
        onclick: () => act('Remote.Disconnect', undefined, 'The device could not be disconnected.', 'Disconnecting\u2026'),
      });
    }
    if (status === 'ejected') {
      return el('button', {
        type: 'button', text: 'Connect',
        onclick: () => act('Remote.Connect', undefined, 'The device could not be connected.', 'Connecting\u2026'),
      });
    }
    if (status === 'fw_exp' || status === 'bootloader') {
      // An empty address: the firmware image this application brings.
      return el('button', {
        type: 'button', text: 'Update firmware',
        onclick: () => act('Remote.UpdateFirmware', '', 'The firmware update could not start.', 'Updating the firmware: 0%'),
      });
    }
    return null;
  }

  function versionsOf(device) {
    if (device.status !== 'fw_exp') {
      return null;
    }
    return el('span', {
      class: 'device-versions',
      title: 'The device\'s firmware \u2192 the firmware this application brings',
      text: `${text(device.currentFWVer, '?')} \u2192 ${text(device.newerFWVer, '?')}`,
    });
  }

  function show(devices) {
    clear(list);
    const shown = Array.isArray(devices) ? devices.filter((device) => device && typeof device === 'object') : [];
    for (const device of shown) {
      const status = typeof device.status === 'string' ? device.status : '';
      list.append(el('li', { class: 'device', dataset: { status } },
        el('span', { class: 'device-name', text: text(device.name, 'Unknown device') }),
        el('span', { class: 'device-status', text: kStatusTexts[status] || status }),
        versionsOf(device), actionsFor(status)));
    }
    // The device the application works with reports more than "ready".
    const own = shown.find((device) => device.status !== 'ready') || shown[0];
    panel.dataset.state = own ? String(own.status) : 'none';
    state.textContent = shown.length === 0 ? 'No device connected.' : '';
  }

  show([]);
  askForDevices();

  on('Remote.Devices', show);
  on('Remote.ConnectStatusChanged', () => {
    askForDevices();
    onAmpChanged();
  });
  on('Remote.AbnormallyDisconnect', (uuid) => {
    show([]);
    state.textContent = 'The device was disconnected.';
    const which = typeof uuid === 'string' && uuid !== '' ? `The device ${uuid}` : 'The device';
    alerts.show(`${which} was disconnected unexpectedly. Check its cable.`);
    onAmpChanged();
  });
  on('Remote.PresetMigrationStart', () => {
    state.textContent = 'Updating the presets on the device\u2026';
  });
  on('Remote.PresetMigrationEnd', () => {
    state.textContent = 'The presets on the device were updated.';
  });
  on('Remote.PresetMigrationFailed', () => {
    state.textContent = 'The presets on the device could not be updated.';
  });
  on('Remote.FirmwareUpdateProgress', (percent) => {
    if (percent === kFirmwareDone) {
      state.textContent = 'The firmware was updated.';
      askForDevices();
    } else if (percent === kFirmwareFailed) {
      state.textContent = 'The firmware update failed.';
      askForDevices();
    } else if (Number.isInteger(percent) && percent >= 0 && percent < kFirmwareDone) {
      state.textContent = `Updating the firmware: ${percent}%`;
    }
  });
  on('Remote.ParamChanged', (change) => {
    if (change && typeof change.block_id === 'string' && Number.isInteger(change.param_index)) {
      refreshKnobs(change.block_id, change.param_index);
    }
  });
  on('Remote.ActiveChanged', () => onBlocksChanged());
}
