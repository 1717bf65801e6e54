import { createAmpEdits } from './ampEdits.js';
import { call, on } from './bridge.js';
import { loadBlockIndex } from './blockConfig.js';
import { repairPanel } from './blockSwap.js';
import { createAlerts } from './views/alerts.js';
import { createAudioNotice } from './views/audioNotice.js';
import { createAudioSettings } from './views/audioSettings.js';
import { createAmpFace } from './views/ampFace.js';
import { createAmpLibrary } from './views/ampLibrary.js';
import { createBlockEditor } from './views/blockEditor.js';
import { createBottomBar } from './views/bottomBar.js';
import { createChain } from './views/chain.js';
import { createDeviceNotices } from './views/deviceNotices.js';
import { createEditedMark } from './views/editedMark.js';
import { followEngineChanges } from './views/engineChanges.js';
import { createIrLibrary } from './views/irLibrary.js';
import { createMatchRunNotice } from './views/matchRunNotice.js';
import { createNoiseGate } from './views/noiseGate.js';
import { createPanelStyle } from './views/panelStyle.js';
import { createPedalBrowser } from './views/pedalBrowser.js';
import { createSettings } from './views/settings.js';
import { createToneMatching } from './views/toneMatching.js';
import { createUpdates } from './views/updates.js';

const kSpace = 32;
// Where the page marks that it finished starting (read by tests and tools).
const kReadyKey = 'page.ready';

function byId(id) {
  return document.getElementById(id);
}

function start() {
  const alerts = createAlerts(byId('alerts'));
  const face = createAmpFace(byId('amp-face'));
  createPanelStyle(byId('panel-style'), { onChanged: () => face.refresh() });
  let refreshAmp = () => {};
  // Whether a tone-matching run is still open, asked after every change of the amp.
  let followRun = () => {};
  const editor = createBlockEditor(byId('block-editor'), {
    onChanged: () => face.refreshValues(),
    onSwapped: () => refreshAmp(),
  });
  // A block put in the chain opens in the editor.
  function showBlock(id) {
    const selected = call('SigPath.GetSelectedFx');
    if (selected && typeof selected.id === 'string' && selected.id !== '' && selected.id !== id) {
      call('Fx.Unselect', { id: selected.id });
    }
    call('Fx.Select', { id });
    refreshAmp();
    editor.open(id);
  }
  const pedals = createPedalBrowser(byId('pedal-browser'), { onChosen: showBlock });
  const chain = createChain(byId('chain'), {
    onSelect: (id) => editor.open(id),
    onChanged: () => face.refreshValues(),
    onChainChanged: () => refreshAmp(),
    onAddPedal: (slotId) => pedals.show(slotId),
    onMessage: (text) => alerts.show(text),
  });
  const gate = createNoiseGate(byId('noise-gate'));
  const edits = createAmpEdits();
  const editedMark = createEditedMark(edits);
  refreshAmp = () => {
    face.refresh();
    editedMark.place();
    gate.refresh();
    const blocks = chain.refresh();
    const open = editor.current();
    if (open && blocks.some((block) => block.id === open)) {
      editor.open(open);
    } else {
      editor.close();
    }
    followRun();
  };
  const library = createAmpLibrary(byId('library'), { onLoaded: refreshAmp, edits });
  const settings = createSettings(byId('settings-form'), { confirmLoad: library.confirmLoad });
  const audioNotice = createAudioNotice(byId('amp-audio-notice'), { onOpenAudio: () => show('audio') });
  const audio = createAudioSettings(byId('audio'), { onDeviceInfo: audioNotice.show });
  const irLibrary = createIrLibrary(byId('ir-library'), { onAmpChanged: refreshAmp });
  const runNotice = createMatchRunNotice(byId('match-run-notice'),
    { onCancel: () => toneMatching.cancel(), onOpen: () => show('match') });
  const toneMatching = createToneMatching(byId('tone-matching'),
    { onAmpChanged: refreshAmp, edits, confirmLoad: library.confirmLoad, onRunChanged: runNotice.show });
  followRun = toneMatching.sync;
  createBottomBar(byId('bottom-bar'));
  createUpdates(byId('updates'));
  createDeviceNotices(byId('device'), { alerts, onBlocksChanged: () => chain.refresh(), onAmpChanged: refreshAmp });
  followEngineChanges({ onBlocksChanged: () => chain.refresh() });

  // One of the views above the bottom bar at a time.
  const views = {
    amp: byId('amp-view'), library: byId('library'), ir: byId('ir-library'),
    match: byId('tone-matching'), settings: byId('settings'), audio: byId('audio'),
  };
  const tabs = document.querySelectorAll('[data-view]');
  function show(name) {
    for (const [key, node] of Object.entries(views)) {
      node.hidden = key !== name;
    }
    for (const tab of tabs) {
      tab.setAttribute('aria-selected', String(tab.dataset.view === name));
    }
    if (name === 'library') {
      library.refresh();
    } else if (name === 'ir') {
      irLibrary.refresh();
    } else if (name === 'match') {
      toneMatching.refresh();
    } else if (name === 'settings') {
      settings.refresh();
    } else if (name === 'audio') {
      audio.refresh();
    } else if (name === 'amp') {
      audioNotice.show(call('Standalone.getDeviceInfo'));
    }
  }
  for (const tab of tabs) {
    tab.addEventListener('click', () => show(tab.dataset.view));
  }

  on('sigpath.didDeserializeJson', refreshAmp);
  on('sigpath.didUpdateState', refreshAmp);
  // A block exchanged by a local program: the face follows it as it does
  // after the page's own exchange.
  on('sigpath.blockExchanged', () => repairPanel().then(refreshAmp));
  on('closePresetMenu', () => {
    if (!views.library.hidden) {
      show('amp');
    }
  });

  // The space bar belongs to the application (play/stop) unless a control
  // of the page takes it.
  document.addEventListener('keydown', (event) => {
    const target = event.target;
    const takesSpace = target instanceof Element && target.closest('input, select, textarea, button, [contenteditable]');
    if (event.code === 'Space' && !takesSpace) {
      event.preventDefault();
      call('Event.forwardJSKeycode', { keycode: kSpace });
    }
  });

  const resources = call('Update.CheckResourceVersion');
  if (resources && resources.rc === false) {
    alerts.show('The interface files do not match this version of the application. Please reinstall it.');
  }

  refreshAmp();
  show('amp');
  // Names, categories and empty slots come with the block index; the page
  // is ready when it has them.
  loadBlockIndex().then(() => {
    refreshAmp();
    call('AudioProcessorManager.StoreDataToDisk', { key: kReadyKey, value: { loadedAt: Date.now() } });
    document.documentElement.dataset.state = 'ready';
  });
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', start);
} else {
  start();
}
