import { call, on } from './bridge.js';

// Properties that change without changing the amp (which block is open).
const kNotEdits = new Set(['isSelected']);
const kSettleMs = 60;

// The open amp's document as the engine plays it (null without one).
function chainText() {
  const amp = call('AudioProcessorManager.GetAmpData');
  if (!amp || typeof amp !== 'object' || !amp.data || typeof amp.data !== 'object') {
    return null;
  }
  return JSON.stringify(amp.data, (key, value) => (kNotEdits.has(key) ? undefined : value));
}

// Whether the open amp has changes that are not stored: the chain as the
// engine plays it against the chain as it was when the amp was opened or
// saved. Whatever changed it (a control of the page, the device, a local
// program), the comparison sees it.
export function createAmpEdits() {
  const listeners = new Set();
  let stored = chainText();
  let edited = false;
  let timer = null;

  function check() {
    clearTimeout(timer);
    timer = null;
    const now = chainText();
    const value = stored !== null && now !== null && now !== stored;
    if (value !== edited) {
      edited = value;
      for (const listener of [...listeners]) {
        listener(edited);
      }
    }
    return edited;
  }

  // Changes often come in runs (a slider dragged): look once they settle.
  function checkSoon() {
    if (timer === null) {
      timer = setTimeout(check, kSettleMs);
    }
  }

  // The open amp is now the stored one (opened, saved).
  function markStored() {
    stored = chainText();
    check();
  }

  for (const type of ['input', 'change', 'click', 'keyup']) {
    document.addEventListener(type, checkSoon, true);
  }
  for (const event of ['Fx.ParamChanged', 'Fx.ActiveChanged', 'Remote.ParamChanged', 'Remote.ActiveChanged',
    'audioProcessor.mainPanelParamChanged']) {
    on(event, checkSoon);
  }
  on('sigpath.didDeserializeJson', markStored);

  return {
    isEdited: check,
    markStored,
    onChange(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
