import { on } from '../bridge.js';
import { el } from '../dom.js';
import { refreshKnobs } from '../knob.js';

// What the connected device reports: its connection, parameters and blocks
// switched on the device itself.
export function createDeviceNotices(root, { alerts, onBlocksChanged, onAmpChanged }) {
  const state = el('p', { class: 'device-state', role: 'status' });
  root.append(state);

  on('Remote.ConnectStatusChanged', () => {
    state.textContent = 'The device connection changed.';
    onAmpChanged();
  });
  on('Remote.AbnormallyDisconnect', (uuid) => {
    state.textContent = 'The device was disconnected.';
    const which = typeof uuid === 'string' && uuid !== '' ? `The device ${uuid}` : 'The device';
    alerts.show(`${which} was disconnected unexpectedly. Check its cable.`);
    onAmpChanged();
  });
  on('Remote.ParamChanged', (change) => {
    if (change && typeof change.block_id === 'string' && Number.isInteger(change.param_index)) {
      refreshKnobs(change.block_id, change.param_index);
    }
  });
  on('Remote.ActiveChanged', () => onBlocksChanged());
}
