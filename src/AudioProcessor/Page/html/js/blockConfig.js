import { call } from './bridge.js';
import { embeddedConfig } from './embeddedConfig.js';

// What the page knows of a block's parameters: names and choice stops from
// the block's configuration file in Config/, when it has one.

const configFiles = {
  'mivo.preamp': 'preamp.json',
  'mivo.crunchpreamp': 'crunchpreamp.json',
  'mivo.glassypreamp': 'glassypreamp.json',
  'mivo.metalpreamp': 'metalpreamp.json',
  'mivo.basspreamp': 'basspreamp.json',
  'mivo.bluepreamp': 'bluepreamp.json',
  'mivo.poweramp': 'poweramp.json',
  'mivo.crunchpoweramp': 'crunchpoweramp.json',
  'mivo.glassypoweramp': 'glassypreamp.json',
  'mivo.metalpoweramp': 'metalpoweramp.json',
  'mivo.basspoweramp': 'basspoweramp.json',
  'mivo.bluepoweramp': 'bluespoweramp.json',
};

// Blocks that can stand in for one another in a slot of the chain.
export const modelFamilies = [
  ['mivo.preamp', 'mivo.crunchpreamp', 'mivo.glassypreamp', 'mivo.metalpreamp', 'mivo.basspreamp', 'mivo.bluepreamp'],
  ['mivo.poweramp', 'mivo.crunchpoweramp', 'mivo.glassypoweramp', 'mivo.metalpoweramp', 'mivo.basspoweramp',
    'mivo.bluepoweramp'],
  // A cabinet model or a loaded impulse response.
  ['mivo.cab2', 'mivo.cab2celestion', 'mivo.IRLoader'],
];

export function familyOf(blockId) {
  return modelFamilies.find((family) => family.includes(blockId)) || null;
}

// A block's label in the chain: its name when it was given one, else its kind.
export function blockLabel(blockId) {
  const name = call('Fx.Name', { id: blockId });
  if (typeof name === 'string' && name !== '' && name !== 'Untitled') {
    return name;
  }
  return String(blockId).replace(/^mivo\./, '');
}

// A parameter name worth showing (some files number their parameters).
export function usefulName(name) {
  return typeof name === 'string' && name.trim() !== '' && !/^\d+$/.test(name.trim());
}

const cache = new Map();

// Map of parameter index -> {name, kind, choices}; empty when the block has
// no file or it cannot be read.
export function controlsOf(blockId) {
  if (cache.has(blockId)) {
    return cache.get(blockId);
  }
  const file = configFiles[blockId];
  let source = Promise.resolve(null);
  if (file && Object.prototype.hasOwnProperty.call(embeddedConfig, file)) {
    source = Promise.resolve(embeddedConfig[file]);
  } else if (file) {
    source = fetch(`Config/${file}`).then((response) => (response.ok ? response.json() : null));
  }
  const loaded = source
    .then((doc) => {
      const controls = new Map();
      const list = doc && doc.data && Array.isArray(doc.data.controls) ? doc.data.controls : [];
      for (const control of list) {
        if (control && Number.isInteger(control.pid)) {
          controls.set(control.pid, {
            name: typeof control.name === 'string' ? control.name : '',
            kind: control.kind === 'choice' ? 'choice' : 'knob',
            choices: Array.isArray(control.choices) ? control.choices : [],
          });
        }
      }
      return controls;
    })
    .catch(() => new Map());
  cache.set(blockId, loaded);
  return loaded;
}
