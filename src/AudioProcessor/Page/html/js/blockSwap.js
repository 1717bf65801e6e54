import { call } from './bridge.js';
import { blockInfo, familyMemberIn, successorPid } from './blockConfig.js';
import { chainBlockIds, panelElements } from './views/ampFace.js';

// Points every panel knob whose block left the chain at the block that took
// its place (the chain's block of the same model family), at the control of
// the same role (or name; see successorPid). A knob the new model has no
// control for stays where it was, so a swap back restores it, and the amp
// face says that the new model has no such control.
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
    const successor = familyMemberIn(item.indexID, ids);
    if (!successor) {
      continue;
    }
    const [was, now] = await Promise.all([blockInfo(item.indexID), blockInfo(successor)]);
    const control = was.controls.get(Number.parseInt(item.paramID, 10));
    const mapped = taken.get(successor) || new Set();
    const pid = control ? successorPid(now, control, mapped) : null;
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
