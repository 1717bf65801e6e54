import { call } from './bridge.js';
import { blockInfo, familyOf } from './blockConfig.js';
import { chainBlockIds, panelElements } from './views/ampFace.js';

// The parameter of `info` named `name` (shown parameters only), or null.
function pidNamed(info, name) {
  for (const [pid, control] of info.controls) {
    if (!control.hidden && control.name === name) {
      return pid;
    }
  }
  return null;
}

// Points every panel knob whose block left the chain at the block that took
// its place (the chain's block of the same model family), at the parameter
// of the same name. A knob with no such parameter stays where it was, and
// the amp face shows it as unavailable.
export async function repairPanel() {
  const ids = chainBlockIds();
  const elements = panelElements();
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
    const pid = control ? pidNamed(now, control.name) : null;
    if (pid === null) {
      continue;
    }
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
