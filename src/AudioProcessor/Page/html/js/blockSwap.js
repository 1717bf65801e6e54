import { call } from './bridge.js';
import { blockInfo, familyOf } from './blockConfig.js';
import { chainBlockIds, panelElements } from './views/ampFace.js';

const lastWord = (name) => name.trim().split(/\s+/).pop().toLowerCase();

// The parameter of the new block that takes over a knob named `name`: the
// one of that name, else the first free one whose name ends in the same word
// ("Gain" finds "Normal Gain"); null when there is none.
function successorPid(info, name, taken) {
  const shown = [...info.controls.entries()].filter(([, control]) => !control.hidden);
  const same = shown.find(([, control]) => control.name === name);
  if (same) {
    return same[0];
  }
  const alike = shown.find(([pid, control]) => !taken.has(pid) && lastWord(control.name) === lastWord(name));
  return alike ? alike[0] : null;
}

// Points every panel knob whose block left the chain at the block that took
// its place (the chain's block of the same model family), at the parameter
// of the same name (or of a name ending alike). A knob with no such
// parameter stays where it was, and the amp face shows it as unavailable.
export async function repairPanel() {
  const ids = chainBlockIds();
  const elements = panelElements();
  // Parameters of each block already on the panel.
  const taken = new Map();
  for (const item of elements) {
    if (item) {
      taken.set(item.indexID, (taken.get(item.indexID) || new Set()).add(Number.parseInt(item.paramID, 10)));
    }
  }
  for (let slot = 0; slot < elements.length; slot += 1) {
    const item = elements[slot];
    if (!item || ids.includes(item.indexID)) {
      continue;
    }
    const family = familyOf(item.indexID);
    const successor = family ? ids.find((id) => family.includes(id)) : undefined;
    if (!successor) {
      continue;
    }
    const [was, now] = await Promise.all([blockInfo(item.indexID), blockInfo(successor)]);
    const control = was.controls.get(Number.parseInt(item.paramID, 10));
    const mapped = taken.get(successor) || new Set();
    const pid = control ? successorPid(now, control.name, mapped) : null;
    if (pid === null) {
      continue;
    }
    taken.set(successor, mapped.add(pid));
    call('AudioProcessorManager.SetKnobsOfCurrentAmp', { id: 'indexID', value: successor, index: slot });
    call('AudioProcessorManager.SetKnobsOfCurrentAmp', { id: 'paramID', value: pid, index: slot });
  }
}

// Puts a block of `toId` where `fromId` is ("ChangeBlockFxWithId": settings
// it had when it last left come back), then repairs the panel. Resolves
// false when the application refused (the chain is unchanged).
export async function changeBlock(fromId, toId) {
  const index = call('AudioProcessorManager.ChangeBlockFxWithId', { fromId, toId });
  if (!Number.isInteger(index) || index < 0) {
    return false;
  }
  await repairPanel();
  return true;
}
