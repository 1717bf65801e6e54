import { call, on } from './bridge.js';

// Properties that change without changing the amp: which block is open.
const kNotEdits = new Set(['selected', 'isSelected', 'selBlock']);
const kSettleMs = 60;
// The page's store keeps, for each amp the player opened, a fingerprint of
// its stored document as the engine read it. It survives restarts (the amp
// that comes back after one is compared with it) and reloads of the page.
const kStoreKey = 'amp.storedDocuments';
const kKeptAmps = 64;
// The block a tone-matching run drives (and adds when the amp has none).
const kMatchingBlock = 'mivo.toneMatching';

// A 53-bit hash of a text (cyrb53): fingerprints of whole documents, which
// are too large to keep in the store by the dozen.
function fingerprint(text) {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ code, 2654435761);
    h2 = Math.imul(h2 ^ code, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36);
}

function print(documents) {
  return fingerprint(JSON.stringify(documents, (key, value) => (kNotEdits.has(key) ? undefined : value)));
}

// The documents without the tone-matching block: what a run leaves alone.
function withoutMatching(documents) {
  const items = documents.data && documents.data.sigPath && documents.data.sigPath.blocks
    && documents.data.sigPath.blocks.items;
  if (!Array.isArray(items)) {
    return documents;
  }
  const blocks = { ...documents.data.sigPath.blocks, items: items.filter((item) => !item || item.id !== kMatchingBlock) };
  return { ...documents, data: { ...documents.data, sigPath: { ...documents.data.sigPath, blocks } } };
}

// The open amp as it would be saved: its chain and its panel, without the
// selection, fingerprinted whole and without the tone-matching block (null
// without an amp).
function openAmp() {
  const amp = call('AudioProcessorManager.GetAmpData');
  if (!amp || typeof amp !== 'object' || !amp.data || typeof amp.data !== 'object') {
    return null;
  }
  const id = call('AudioProcessorManager.idOfCurrentPreset');
  if (typeof id !== 'string' || id === '') {
    return null;
  }
  const documents = { data: amp.data, template: amp.template };
  return { id, print: print(documents), bare: print(withoutMatching(documents)) };
}

// id -> { print, bare }; entries stored before the second print have none.
function readStored() {
  const kept = call('AudioProcessorManager.GetDataFromDisk', { key: kStoreKey });
  return new Map(kept && typeof kept === 'object' && Array.isArray(kept.amps)
    ? kept.amps.filter((entry) => Array.isArray(entry) && typeof entry[0] === 'string' && typeof entry[1] === 'string')
      .map(([id, whole, bare]) => [id, { print: whole, bare: typeof bare === 'string' ? bare : null }])
    : []);
}

// Whether the open amp differs from the amp as stored: its documents against
// the stored amp's as the engine read them when the page last opened or
// saved it. A model swapped and back, a block selected, a restart or a
// reload of the page do not change the answer; whatever changed the amp (a
// control of the page, the device, a local program), the comparison sees it.
// While a tone-matching run is open (`matching`), its own settings of the
// tone-matching block (and the block it adds) are no changes of the player's.
export function createAmpEdits() {
  const listeners = new Set();
  const stored = readStored();
  let edited = false;
  let timer = null;
  let matchingRun = false;

  function remember(amp) {
    stored.delete(amp.id);
    stored.set(amp.id, { print: amp.print, bare: amp.bare });
    while (stored.size > kKeptAmps) {
      stored.delete(stored.keys().next().value);
    }
    const amps = [...stored].map(([id, kept]) => [id, kept.print, kept.bare]);
    call('AudioProcessorManager.StoreDataToDisk', { key: kStoreKey, value: { amps } });
  }

  function differs(kept, now) {
    return matchingRun && kept.bare !== null ? kept.bare !== now.bare : kept.print !== now.print;
  }

  function check(now = openAmp()) {
    clearTimeout(timer);
    timer = null;
    const value = now !== null && stored.has(now.id) && differs(stored.get(now.id), now);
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
      timer = setTimeout(() => check(), kSettleMs);
    }
  }

  // The open amp is now the stored one (opened or saved by the page).
  function markStored() {
    const now = openAmp();
    if (now !== null) {
      remember(now);
    }
    check(now);
  }

  // An amp the page has not seen yet (loaded by a local program or the
  // device, or the first start): as it arrived is as it is stored.
  function learnNewAmp() {
    const now = openAmp();
    if (now !== null && !stored.has(now.id)) {
      remember(now);
    }
    check(now);
  }

  for (const type of ['input', 'change', 'click', 'keyup']) {
    document.addEventListener(type, checkSoon, true);
  }
  for (const event of ['Fx.ParamChanged', 'Fx.ActiveChanged', 'Remote.ParamChanged', 'Remote.ActiveChanged',
    'audioProcessor.mainPanelParamChanged', 'sigpath.didUpdateState']) {
    on(event, checkSoon);
  }
  on('sigpath.didDeserializeJson', learnNewAmp);
  learnNewAmp();

  return {
    isEdited: () => check(),
    markStored,
    // A tone-matching run opened or ended.
    matching(open) {
      if (open !== matchingRun) {
        matchingRun = open;
        check();
      }
    },
    onChange(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
