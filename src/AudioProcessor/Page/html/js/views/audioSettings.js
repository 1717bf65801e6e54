import { call, on } from '../bridge.js';
import { clear, el, onListChoice } from '../dom.js';

// The audio page: driver type, input and output devices, which input and
// output channels are used (mono or stereo, and which channel or pair),
// sample rate, buffer size, MIDI inputs and the test sound ("Standalone."
// commands). Every change is read back from "Standalone.getDeviceInfo".
// Without an open device the page says so, why, and what to do; a device
// that stopped while playing ("stopped") is opened again by the application
// when it is back, or at once on the player's word ("ReopenDevice"). Shown,
// the page reads the device again whenever it stops or is back
// ('Standalone.deviceChanged').
//   onDeviceInfo(info): each reading of the device, for the Amp page's notice.
export function createAudioSettings(root, { onDeviceInfo = () => {} } = {}) {
  const form = el('div', { class: 'audio-form' });
  const status = el('p', { role: 'status', class: 'audio-status' });
  // Says when no device is open, why, and what the player can do; it lies
  // beside the form, which it never moves.
  const notice = el('div', { class: 'audio-notice', role: 'alert', hidden: true });
  const testSound = el('button', {
    type: 'button', text: 'Play test sound', onclick: () => playTestSound(),
  });
  root.append(notice, form, el('div', { class: 'audio-actions' }, testSound), status);

  function playTestSound() {
    const answer = call('Standalone.PlayTestSound');
    if (answer && typeof answer.error === 'string' && answer.error !== '') {
      refresh('');
      status.textContent = `The test sound cannot play: ${answer.error}.`;
      return;
    }
    status.textContent = 'Playing the test sound.';
  }

  function reopen() {
    const answer = call('Standalone.ReopenDevice');
    const error = answer && typeof answer.error === 'string' ? answer.error : 'no answer';
    refresh('');
    status.textContent = error === '' ? 'The audio device plays again.' : `The device could not be opened: ${error}.`;
  }

  // The device as the page names it: its driver type and name.
  function deviceName(current) {
    const name = [current.outputDeviceName, current.inputDeviceName].find((text) => typeof text === 'string' && text !== '');
    const type = typeof current.AudioDeviceType === 'string' ? `${current.AudioDeviceType} ` : '';
    return name ? `The device ${type}"${name}"` : 'The device';
  }

  function showStopped(info) {
    const current = info.current && typeof info.current === 'object' ? info.current : {};
    const reason = typeof info.error === 'string' && info.error !== '' ? ` The device reports: ${info.error}.` : '';
    notice.hidden = false;
    clear(notice).append(
      el('p', { class: 'audio-notice-title', text: 'The audio device stopped: there is no sound.' }),
      el('p', { text: `${deviceName(current)} stopped while playing. The application opens it again as soon as it is back.${reason}` }),
      el('button', { type: 'button', text: 'Open it again now', onclick: () => reopen() }));
  }

  function showNotice(info) {
    if (!info || typeof info !== 'object' || !Array.isArray(info.options)) {
      notice.hidden = false;
      clear(notice).append(el('p', { class: 'audio-notice-title', text: 'No audio device is open.' }),
        el('p', { text: 'The application has no access to audio devices. Restart it; if this stays, reinstall it.' }));
      return;
    }
    if (info.open !== false) {
      notice.hidden = true;
      clear(notice);
      return;
    }
    if (info.stopped === true) {
      showStopped(info);
      return;
    }
    const reason = typeof info.error === 'string' && info.error !== '' ? `The device reports: ${info.error}.` : 'No audio device was found.';
    notice.hidden = false;
    clear(notice).append(
      el('p', { class: 'audio-notice-title', text: 'No audio device is open: there is no sound.' }),
      el('p', { text: reason }),
      el('p', { text: 'Connect an audio interface and choose it as Input device and Output device, or pick another driver type or device. If another program uses the device, close it and choose the device again.' }));
  }

  function names(list) {
    return Array.isArray(list) ? list.filter((name) => typeof name === 'string') : [];
  }

  function select(label, choices, chosen, onChange, dataset) {
    const node = el('select', { 'aria-label': label, dataset },
      choices.map(([value, text]) => el('option', { value: String(value), text, selected: String(value) === String(chosen) })));
    // The form is built again after each change, this list included.
    onListChoice(node, () => onChange(node.value));
    return el('label', { class: 'audio-field' }, el('span', { text: label }), node);
  }

  // Runs a change and shows the device again with the device's error, if any.
  function change(command, params) {
    const answer = call(`Standalone.${command}`, params);
    refresh(answer && typeof answer.error === 'string' ? answer.error : '');
  }

  // One side's layout and channel: changing either sends both, the index
  // counted in the choices shown (the ones of the layout in use).
  function channelFields(side, modes, choices, mode, index) {
    const command = side === 'Input' ? 'SetCurrentInputDevice' : 'SetCurrentOutputDevice';
    const fields = el('div', { class: 'audio-channels' });
    let chosenMode = typeof mode === 'string' ? mode : names(modes)[0];
    let chosenIndex = Number.isInteger(index) ? index : 0;
    const send = () => change(command, { Type: chosenMode, Index: chosenIndex });
    fields.append(
      select(`${side} channels`, names(modes).map((name) => [name, name]), chosenMode, (value) => {
        chosenMode = value;
        send();
      }),
      select(`${side} channel`, names(choices).map((name, position) => [position, name]), chosenIndex, (value) => {
        chosenIndex = Number(value);
        send();
      }));
    return fields;
  }

  function refresh(error) {
    const info = call('Standalone.getDeviceInfo');
    clear(form);
    showNotice(info);
    onDeviceInfo(info);
    if (!info || typeof info !== 'object' || !Array.isArray(info.options)) {
      status.textContent = '';
      return;
    }
    const current = info.current && typeof info.current === 'object' ? info.current : {};
    const type = info.options.find((option) => option && option.name === current.AudioDeviceType) || {};
    form.append(
      select('Driver type', info.options.filter((option) => option && typeof option.name === 'string')
        .map((option) => [option.name, option.name]), current.AudioDeviceType,
      (value) => change('SetDeviceType', { type: value })),
      select('Input device', names(type.inputs).map((name) => [name, name]), current.inputDeviceName,
        (value) => change('SetInputDevice', { name: value })),
      channelFields('Input', type.Input, type.InputChannel, current.InputSelectStr, current.InputChannelIndex),
      select('Output device', names(type.outputs).map((name) => [name, name]), current.outputDeviceName,
        (value) => change('SetOutputDevice', { name: value })),
      channelFields('Output', type.Output, type.OutputChannel, current.OutputSelectStr, current.OutputChannelIndex),
      select('Sample rate', (Array.isArray(type.sampleRate) ? type.sampleRate : []).map((rate) => [rate, `${rate} Hz`]),
        current.sampleRate, (value) => change('SetDeviceSampleRate', { sampleRate: Number(value) })),
      select('Buffer size', (Array.isArray(type.bufferSize) ? type.bufferSize : []).map((size) => [size, `${size} samples`]),
        current.bufferSize, (value) => change('SetDeviceBufferSize', { bufferSize: Number(value) })));
    const midi = Array.isArray(type.InputMidi) ? type.InputMidi.filter((entry) => entry && typeof entry.DeviceName === 'string') : [];
    if (midi.length > 0) {
      form.append(el('fieldset', { class: 'audio-midi' }, el('legend', { text: 'MIDI inputs' }),
        midi.map((entry) => el('label', { class: 'audio-field' },
          el('input', {
            type: 'checkbox', checked: entry.Enable === true,
            onchange: (event) => change('SetInputMidiDevice', { DeviceName: entry.DeviceName, Enable: event.target.checked }),
          }),
          el('span', { text: entry.DeviceName })))));
    }
    // Without a device the notice beside the form says it all.
    const shownError = error || (info.open !== false && typeof info.error === 'string' ? info.error : '');
    status.textContent = shownError ? `The device reports: ${shownError}` : '';
  }

  on('Standalone.deviceChanged', () => {
    if (!root.hidden) {
      refresh('');
    }
  });

  return { refresh: () => refresh('') };
}
