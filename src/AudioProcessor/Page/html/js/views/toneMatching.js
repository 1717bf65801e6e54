import { call } from '../bridge.js';
import { clear, el } from '../dom.js';
import { createUnsavedGuardBox } from './unsavedGuard.js';

const kBlock = 'mivo.toneMatching';
// Codes of the matching block's command parameter (value x 1000).
const kCode = { captureSource: 100, freezeSource: 101, captureTarget: 200, freezeTarget: 201, design: 300 };
const kStatusText = ['Not matched yet.', 'Match applied.', 'Match applied from both recordings.'];

// A tone-matching run: start, the source amp, the player's own sound, the
// reference recording, the match, then save it as a new amp or cancel.
// A factory source amp replaces the player's amp: with unsaved changes, the
// library's question (`confirmLoad`) comes first.
export function createToneMatching(root, { onAmpChanged, edits, confirmLoad }) {
  const status = el('p', { class: 'match-status', role: 'status' });
  const progress = el('p', { class: 'match-progress' });
  const steps = el('ol', { class: 'match-steps' });
  const start = el('button', { type: 'button', text: 'Start tone matching' });
  const cancel = el('button', { type: 'button', text: 'Cancel', disabled: true });
  const guard = createUnsavedGuardBox();
  root.append(el('div', { class: 'ir-bar' }, start, cancel), guard, status, steps, progress);
  let running = false;
  let timer = null;
  // The run's own settings of the matching block are no changes of the
  // player's: what counts is whether the amp had changes when the run began.
  let changedBeforeRun = false;
  let playerAmp = '';

  function code(value) {
    call('Fx.SetParameter', { id: kBlock, index: 0, value: value / 1000 });
  }

  function showProgress() {
    const state = call('AmpMatch.GetAmpMatchingResultStatus');
    progress.textContent = kStatusText[Number.isInteger(state) ? state : 0] || kStatusText[0];
  }

  function step(title, ...controls) {
    steps.append(el('li', { class: 'match-step' }, el('span', { class: 'match-step-title', text: title }), ...controls));
  }

  function buildSteps() {
    clear(steps);
    const factory = call('AudioProcessorManager.GetFactoryDefaultAmps');
    const source = el('select', { 'aria-label': 'Source amp' },
      el('option', { value: '', text: 'The current amp' }),
      (Array.isArray(factory) ? factory : []).map((id) => {
        const name = call('AudioProcessorManager.NameOfAmp', { id });
        return el('option', { value: id, text: typeof name === 'string' && name ? name : id });
      }));
    const use = (ampId) => {
      const ok = call('AmpMatch.SetSourceType', ampId === '' ? { type: 'current' } : { type: 'genre', ampId });
      status.textContent = ok === true ? 'Source amp chosen.' : 'That amp cannot be the source.';
      onAmpChanged();
    };
    step('Source amp', source, el('button', {
      type: 'button', text: 'Use', onclick: () => {
        const ampId = source.value;
        // Once a source amp has taken its place, the player's amp is kept
        // by the run (back with "The current amp" or Cancel).
        if (ampId === '' || call('AudioProcessorManager.idOfCurrentPreset') !== playerAmp) {
          use(ampId);
          return;
        }
        confirmLoad({
          box: guard,
          target: source.selectedOptions[0].textContent,
          proceed: () => use(ampId),
          report: (text) => { status.textContent = text; },
          edited: changedBeforeRun && edits.isEdited(),
        });
      },
    }));
    step('Your sound: play for a few seconds',
      el('button', { type: 'button', text: 'Record source', onclick: () => { code(kCode.captureSource); status.textContent = 'Recording your sound\u2026'; } }),
      el('button', { type: 'button', text: 'Stop source', onclick: () => { code(kCode.freezeSource); status.textContent = 'Your sound is recorded.'; } }));
    const reference = el('input', { type: 'text', 'aria-label': 'Reference recording', placeholder: 'reference .wav' });
    step('The sound to match',
      el('button', {
        type: 'button', text: 'Choose\u2026', onclick: () => {
          const path = call('FileSystem.showFileOpenDialog', { filePath: '', filter: '*.wav' });
          if (typeof path === 'string') {
            reference.value = path;
          }
        },
      }),
      reference,
      el('button', {
        type: 'button', text: 'Record reference', onclick: () => {
          const ok = call('AmpMatch.CaptureAudioFile', { filePath: reference.value, bPlay: true });
          if (ok === true) {
            code(kCode.captureTarget);
            status.textContent = 'Listening to the reference\u2026';
          } else {
            status.textContent = 'The reference recording could not be played.';
          }
        },
      }),
      el('button', {
        type: 'button', text: 'Stop reference', onclick: () => {
          code(kCode.freezeTarget);
          call('AmpMatch.CaptureAudioFile', { filePath: reference.value, bPlay: false });
          status.textContent = 'The reference is recorded.';
        },
      }));
    step('Match', el('button', { type: 'button', text: 'Match', onclick: () => { code(kCode.design); showProgress(); } }));
    const name = el('input', { type: 'text', 'aria-label': 'Matched amp name', maxlength: '40' });
    step('Save', name, el('button', {
      type: 'button', text: 'Save matched amp', onclick: () => {
        const title = name.value.trim();
        if (title === '') {
          name.focus();
          return;
        }
        const id = call('AmpMatch.GenerateMatchedPreset', { name: title, category: 'custom' });
        if (typeof id === 'string' && id !== '') {
          finish(false);
          status.textContent = `Saved ${title}.`;
        } else {
          status.textContent = 'The matched amp could not be saved.';
        }
      },
    }));
  }

  function finish(cancelled) {
    call('AmpMatch.Finish', { bCancel: cancelled });
    running = false;
    clearInterval(timer);
    clear(steps);
    guard.hidden = true;
    clear(guard);
    start.disabled = false;
    cancel.disabled = true;
    status.textContent = cancelled ? 'Tone matching cancelled.' : status.textContent;
    onAmpChanged();
  }

  start.addEventListener('click', () => {
    changedBeforeRun = edits.isEdited();
    playerAmp = call('AudioProcessorManager.idOfCurrentPreset');
    if (call('AmpMatch.Start') !== true) {
      call('AmpMatch.Finish', { bCancel: true });
      status.textContent = 'This amp has no tone-matching block.';
      return;
    }
    running = true;
    start.disabled = true;
    cancel.disabled = false;
    status.textContent = 'Tone matching started.';
    buildSteps();
    showProgress();
    timer = setInterval(showProgress, 500);
  });
  cancel.addEventListener('click', () => finish(true));

  return { refresh: () => { if (!running) { showProgress(); } } };
}
