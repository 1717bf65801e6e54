import { on } from '../bridge.js';
import { refreshKnobs } from '../knob.js';

// The page shows what the engine plays, whoever changed it: the application
// tells of block changes the page did not make itself (a local program, host
// automation), and the controls showing them read them again.
export function followEngineChanges({ onBlocksChanged }) {
  on('Fx.ParamChanged', (change) => {
    if (change && typeof change.block_id === 'string' && Number.isInteger(change.param_index)) {
      refreshKnobs(change.block_id, change.param_index);
    }
  });
  on('Fx.ActiveChanged', () => onBlocksChanged());
}
