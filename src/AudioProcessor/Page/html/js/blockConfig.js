import { embeddedConfig } from './embeddedConfig.js';

// What the page knows of blocks, from the documents the factory content
// generator writes under Config/blocks: "index.json" (every block id with
// its display name, category, whether the pedal browser offers it, whether
// it is an empty slot, and for a second id of an effect the offered id) and "<id>.json" (its controls and the knobs
// its pedal shows in the chain).

// Pedal categories in the order a player reads a pedalboard, each pedal
// designer's modules after the pedals of their kind; with the words
// players use for a kind the category's name leaves out.
export const categories = [
  ['drive', 'Drive'], ['fuzz', 'Fuzz'], ['boost', 'Boost'],
  ['distortion-designer', 'Distortion designer'], ['dynamics', 'Compressor & dynamics'],
  ['gate', 'Noise gate'], ['eq', 'EQ & filter'], ['wah', 'Wah'], ['pitch', 'Pitch & octave'],
  ['chorus', 'Chorus & vibe', ['modulation']], ['flanger-phaser', 'Flanger & phaser', ['modulation']],
  ['tremolo-rotary', 'Tremolo & rotary', ['modulation']], ['modulation-designer', 'Modulation designer'],
  ['delay', 'Delay'], ['delay-designer', 'Delay designer'], ['reverb', 'Reverb'], ['amp', 'Amp'],
  ['cabinet', 'Cabinet & IR'], ['utility', 'Utility'],
];

// Blocks that can stand in for one another in a slot of the chain.
export const modelFamilies = [
  ['mivo.preamp', 'mivo.crunchpreamp', 'mivo.glassypreamp', 'mivo.metalpreamp', 'mivo.basspreamp',
    'mivo.bluespreamp'],
  ['mivo.poweramp', 'mivo.crunchpoweramp', 'mivo.glassypoweramp', 'mivo.metalpoweramp', 'mivo.basspoweramp',
    'mivo.bluespoweramp'],
  // A cabinet model or a loaded impulse response.
  ['mivo.cab2', 'mivo.cab2celestion', 'mivo.IRLoader'],
];

export function familyOf(blockId) {
  return modelFamilies.find((family) => family.includes(blockId)) || null;
}

// The block of `ids` (a chain) of the same model family as `blockId`.
export function familyMemberIn(blockId, ids) {
  const family = familyOf(blockId);
  return family ? ids.find((id) => family.includes(id)) : undefined;
}

// A document of Config/: embedded when the page was installed for file
// addresses, fetched when it is served.
function loadDocument(path) {
  if (Object.prototype.hasOwnProperty.call(embeddedConfig, path)) {
    return Promise.resolve(embeddedConfig[path]);
  }
  const address = `Config/${path.split('/').map(encodeURIComponent).join('/')}`;
  return fetch(address).then((response) => (response.ok ? response.json() : null)).catch(() => null);
}

let index = new Map();
let indexLoad = null;

// The block index; resolves once (an unreadable index is an empty one).
export function loadBlockIndex() {
  if (!indexLoad) {
    indexLoad = loadDocument('blocks/index.json').then((doc) => {
      const blocks = doc && Array.isArray(doc.blocks) ? doc.blocks : [];
      index = new Map(blocks.filter((b) => b && typeof b.id === 'string').map((b) => [b.id, {
        id: b.id,
        name: typeof b.name === 'string' && b.name !== '' ? b.name : b.id,
        category: typeof b.category === 'string' ? b.category : '',
        offered: b.offered === true,
        placeholder: b.placeholder === true,
        sameAs: typeof b.sameAs === 'string' ? b.sameAs : '',
      }]));
      return index;
    });
  }
  return indexLoad;
}

// The index entry of a block (after loadBlockIndex), or what the id alone says.
export function blockEntry(blockId) {
  return index.get(blockId) || {
    id: blockId, name: String(blockId), category: '', offered: false, placeholder: false, sameAs: '',
  };
}

export function displayName(blockId) {
  return blockEntry(blockId).name;
}

// An empty pedal slot: a pass-through placeholder.
export function isPlaceholder(blockId) {
  return blockEntry(blockId).placeholder;
}

// Every empty-slot placeholder the index knows.
export function placeholderIds() {
  return [...index.values()].filter((b) => b.placeholder).map((b) => b.id);
}

// A stage of the configurable amp (preamp, tone stack, power amp, cabinet):
// it swaps within its model family, but is no pedal to take out.
export function isAmpStage(blockId) {
  const entry = blockEntry(blockId);
  return Boolean(familyOf(blockId))
    || (blockId.startsWith('mivo.') && (entry.category === 'amp' || entry.category === 'cabinet'));
}

// A block the player can put in a pedal slot and take out again; a second
// id of an offered pedal (from a stored amp) is that pedal.
export function isPedal(blockId) {
  const entry = blockEntry(blockId);
  const offered = entry.offered || (entry.sameAs !== '' && blockEntry(entry.sameAs).offered);
  return offered && !entry.placeholder && !isAmpStage(blockId);
}

// Every offered block, by category in pedalboard order, names sorted.
export function offeredByCategory() {
  const groups = [];
  for (const [key, title, words = []] of categories) {
    const blocks = [...index.values()].filter((b) => b.offered && !b.placeholder && b.category === key)
      .sort((a, b) => a.name.localeCompare(b.name));
    if (blocks.length > 0) {
      groups.push({ key, title, words, blocks });
    }
  }
  return groups;
}

// A name worth showing: not empty, not a bare number.
export function usefulName(name) {
  return typeof name === 'string' && name.trim() !== '' && !/^\d+$/.test(name.trim());
}

const infos = new Map();

// A knob's range from a block document: a value the effect keeps in its
// physical unit (Hz, ms, dB, Q) travels low..high, a frequency's or a Q's on
// a log scale. Null for the plain 0..1.
function travelOf(range) {
  if (!range || typeof range.low !== 'number' || typeof range.high !== 'number' || !(range.high > range.low)) {
    return null;
  }
  return {
    low: range.low,
    high: range.high,
    unit: typeof range.unit === 'string' ? range.unit : '',
    log: range.travel === 'log' && range.low > 0,
  };
}

// A block's controls: Map of parameter index -> {name, role (what it does
// where a family's models name it differently: "gain", "level", "presence",
// "master", or ''), kind ("knob", "switch" or "choice"), choices [{value,
// text}], hidden, default, range (where a knob travels other than 0..1: {low,
// high, unit, log}, else null)}; and its face: the indices of the knobs its pedal
// shows in the chain.
export function blockInfo(blockId) {
  if (infos.has(blockId)) {
    return infos.get(blockId);
  }
  const loaded = loadDocument(`blocks/${blockId}.json`).then((doc) => {
    const data = doc && doc.data ? doc.data : {};
    const controls = new Map();
    for (const control of Array.isArray(data.controls) ? data.controls : []) {
      if (!control || !Number.isInteger(control.pid)) {
        continue;
      }
      const choices = Array.isArray(control.choices)
        ? control.choices.filter((c) => c && typeof c.value === 'number' && typeof c.text === 'string') : [];
      controls.set(control.pid, {
        name: typeof control.name === 'string' ? control.name : '',
        role: typeof control.role === 'string' ? control.role : '',
        kind: ['switch', 'choice'].includes(control.kind) && choices.length >= 2 ? control.kind : 'knob',
        choices,
        hidden: control.hidden === true,
        default: typeof control.default === 'number' ? control.default : 0,
        range: travelOf(control.range),
      });
    }
    const face = (Array.isArray(data.face) ? data.face : []).filter((pid) => controls.has(pid));
    return {
      id: blockId, name: typeof data.name === 'string' && data.name !== '' ? data.name : blockId, controls, face,
    };
  });
  infos.set(blockId, loaded);
  return loaded;
}

// The controls a player sees, in parameter order.
export function shownControls(info) {
  return [...info.controls.entries()].filter(([, c]) => !c.hidden).map(([pid, c]) => ({ pid, ...c }));
}

const lastWord = (name) => name.trim().split(/\s+/).pop().toLowerCase();

// The control of the block `info` that takes over a knob on `control` of the
// model it replaced: the one of the same role, else of the same name, else
// the first one not in `taken` whose name ends in the same word ("Level"
// finds "Master Level"); null when the new model has no such control.
export function successorPid(info, control, taken = new Set()) {
  const shown = [...info.controls.entries()].filter(([, c]) => !c.hidden);
  const tests = [
    ([, c]) => control.role !== '' && c.role === control.role,
    ([, c]) => c.name === control.name,
    ([pid, c]) => !taken.has(pid) && lastWord(c.name) === lastWord(control.name),
  ];
  for (const test of tests) {
    const found = shown.find(test);
    if (found) {
      return found[0];
    }
  }
  return null;
}
