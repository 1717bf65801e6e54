import { call } from '../bridge.js';
import { clear, el } from '../dom.js';
import { createUnsavedGuardBox } from './unsavedGuard.js';

const kBlock = 'mivo.toneMatching';
// Codes of the matching block's command parameter (value x 1000).
const kCode = { captureSource: 100, freezeSource: 101, captureTarget: 200, freezeTarget: 201, design: 300 };
// The block's flags that a spectrum is held, and its spectra (realtime data).
const kHeld = { source: 1, reference: 2 };
const kSpectrum = { source: 0, reference: 1 };
// A spectrum whose every band stays below this (dB) heard nothing: silence,
// or no more than the noise of an idle input.
const kHeardFloorDb = -100;
// What the open amp plays, by "GetAmpMatchingResultStatus".
const kAmpStatusText = ['Not matched yet.', 'Match applied.', 'Match applied from both recordings.'];

// A tone-matching run: start, the source amp, the player's own sound, the
// reference recording, the match, then save it as a new amp (which then
// opens) or cancel. Start gives an amp without a tone-matching block one.
// Each step says what happened on the status line (a place of its own above
// the steps, so they never move): a recording that heard nothing says
// so and counts as not recorded, and Match needs both recordings.
// A factory source amp replaces the player's amp: with unsaved changes, the
// library's question (`confirmLoad`) comes first.
// The run itself lives in the application: it mutes the output until it
// ends, and any other amp opening ends it. The view follows it (`sync`): a
// page opened again finds the run open and offers its Cancel, and a run that
// another amp ended is over here too. `onRunChanged(open)` tells the rest of
// the page.
export function createToneMatching(root, { onAmpChanged, edits, confirmLoad, onRunChanged }) {
  const status = el('p', { class: 'match-status', role: 'status' });
  const progress = el('p', { class: 'match-progress' });
  const steps = el('ol', { class: 'match-steps' });
  const start = el('button', { type: 'button', text: 'Start tone matching' });
  const cancel = el('button', { type: 'button', text: 'Cancel', disabled: true });
  const guard = createUnsavedGuardBox();
  root.append(el('div', { class: 'ir-bar' }, start, cancel), guard, status, steps, progress);
  let playerAmp = '';
  // The run (null outside one): each recording heard something, the match
  // was made, the reference file is playing into the input.
  let run = null;

  function newRun() {
    return { sourceHeard: false, recordingSource: false, referenceHeard: false, referencePlaying: false, matched: false };
  }

  function code(value) {
    call('Fx.SetParameter', { id: kBlock, index: 0, value: value / 1000 });
  }

  // Whether the block's held spectrum (source or reference) heard anything.
  function heard(which) {
    const spectrum = call('Fx.GetRealtimeData', { id: kBlock, index: kSpectrum[which] });
    return Array.isArray(spectrum) && spectrum.some((db) => typeof db === 'number' && db > kHeardFloorDb);
  }

  // A recording that heard nothing holds no spectrum: the block's flag says
  // so, so the saved amp and the match status do not count it.
  function keepRecording(which) {
    const ok = heard(which);
    if (!ok) {
      call('Fx.SetParameter', { id: kBlock, index: kHeld[which], value: 0 });
    }
    return ok;
  }

  function recorded(yes) {
    return yes ? 'recorded' : 'not recorded';
  }

  function showProgress() {
    if (run !== null) {
      progress.textContent = run.matched
        ? 'Matched from both recordings: name the matched amp and save it.'
        : `Not matched yet: your sound is ${recorded(run.sourceHeard)}, the reference is ${recorded(run.referenceHeard)}.`;
      return;
    }
    const state = call('AmpMatch.GetAmpMatchingResultStatus');
    progress.textContent = kAmpStatusText[Number.isInteger(state) ? state : 0] || kAmpStatusText[0];
  }

  function say(text) {
    status.textContent = text;
    status.title = text;
    showProgress();
  }

  function step(title, ...controls) {
    steps.append(el('li', { class: 'match-step' }, el('span', { class: 'match-step-title', text: title }), ...controls));
  }

  // The reference file stops playing into the input (stopping names no file).
  function stopReference() {
    if (run !== null && run.referencePlaying) {
      call('AmpMatch.CaptureAudioFile', { filePath: '', bPlay: false });
      run.referencePlaying = false;
    }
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
      say(ok === true ? 'Source amp chosen.' : 'That amp cannot be the source.');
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
          report: say,
        });
      },
    }));
    step('Your sound: play for a few seconds',
      el('button', {
        type: 'button', text: 'Record source', onclick: () => {
          stopReference();
          code(kCode.captureSource);
          run.recordingSource = true;
          run.sourceHeard = false;
          run.matched = false;
          say('Recording your sound\u2026 play, then press Stop source.');
        },
      }),
      el('button', {
        type: 'button', text: 'Stop source', onclick: () => {
          if (!run.recordingSource) {
            say('Your sound is not being recorded: press Record source first.');
            return;
          }
          code(kCode.freezeSource);
          run.recordingSource = false;
          run.sourceHeard = keepRecording('source');
          say(run.sourceHeard ? 'Your sound is recorded.'
            : 'Nothing was heard from your sound: is an audio device open (Audio page)? Record again while you play.');
        },
      }));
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
          stopReference();
          if (call('AmpMatch.CaptureAudioFile', { filePath: reference.value, bPlay: true }) !== true) {
            say('The reference recording could not be played: bring it in with Choose\u2026 (a path typed here must lie in the program\'s documents folder), and it must be a .wav file.');
            return;
          }
          code(kCode.captureTarget);
          // A source recording not stopped yet ends here, unrecorded.
          run.recordingSource = false;
          run.referencePlaying = true;
          run.referenceHeard = false;
          run.matched = false;
          say('Listening to the reference\u2026 press Stop reference after a few seconds.');
        },
      }),
      el('button', {
        type: 'button', text: 'Stop reference', onclick: () => {
          if (!run.referencePlaying) {
            say('No reference is playing: choose a .wav file and press Record reference.');
            return;
          }
          code(kCode.freezeTarget);
          stopReference();
          run.referenceHeard = keepRecording('reference');
          say(run.referenceHeard ? 'The reference is recorded.'
            : 'Nothing was heard from the reference: is an audio device open (Audio page)? Then record it again.');
        },
      }));
    step('Match', el('button', {
      type: 'button', text: 'Match', onclick: () => {
        if (!run.sourceHeard || !run.referenceHeard) {
          say('Nothing to match yet: record your sound and the reference first.');
          return;
        }
        code(kCode.design);
        run.matched = true;
        say('Matched: the filter is made from both recordings.');
      },
    }));
    const name = el('input', { type: 'text', 'aria-label': 'Matched amp name', maxlength: '40' });
    step('Save', name, el('button', {
      type: 'button', text: 'Save matched amp', onclick: () => {
        const title = name.value.trim();
        if (!run.matched) {
          say('Nothing is matched yet: record your sound and the reference, then press Match.');
          return;
        }
        if (title === '') {
          name.focus();
          return;
        }
        const id = call('AmpMatch.GenerateMatchedPreset', { name: title, category: 'custom' });
        if (typeof id !== 'string' || id === '') {
          say('The matched amp could not be saved.');
          return;
        }
        endRun(false);
        // As after "Save as" in the library, the new amp is the open one.
        const answer = call('AudioProcessorManager.LoadPreset', { id });
        if (answer && answer.response === -1) {
          say(`Saved ${title}; it could not be opened.`);
        } else {
          edits.markStored();
          say(`Saved ${title}, now open.`);
        }
        onAmpChanged();
      },
    }));
  }

  function showRun(open) {
    start.disabled = open;
    cancel.disabled = !open;
    if (!open) {
      run = null;
      clear(steps);
      guard.hidden = true;
      clear(guard);
    }
    edits.matching(open);
    onRunChanged(open);
  }

  function endRun(cancelled) {
    stopReference();
    call('AmpMatch.Finish', { bCancel: cancelled });
    showRun(false);
  }

  // The application's word on the run: a run this page did not start (the
  // page opened again) is taken up; one that ended there ends here.
  function sync() {
    const open = call('AmpMatch.IsRunOpen') === true;
    if (open && run === null) {
      run = newRun();
      playerAmp = call('AudioProcessorManager.idOfCurrentPreset');
      buildSteps();
      showRun(true);
      say('Tone matching is running: the output is muted until you cancel it or save the matched amp.');
    } else if (!open && run !== null) {
      showRun(false);
      say('Tone matching ended: the amp it started on is no longer open, and the output plays again.');
    }
  }

  function cancelRun() {
    endRun(true);
    say('Tone matching cancelled.');
    onAmpChanged();
  }

  start.addEventListener('click', () => {
    playerAmp = call('AudioProcessorManager.idOfCurrentPreset');
    const hadBlock = Number.isInteger(call('Fx.GetNumParameters', { id: kBlock }));
    if (call('AmpMatch.Start') !== true) {
      // One at a time: a preview refuses the run, which would start on the
      // previewed preset instead of the player's amp.
      if (call('AudioProcessorManager.isPreviewingPreset') === true) {
        say('Tone matching did not start: a preset preview is playing. Stop the preview in the Library first.');
        return;
      }
      call('AmpMatch.Finish', { bCancel: true });
      say('Tone matching could not start: the amp has no tone-matching block.');
      return;
    }
    run = newRun();
    buildSteps();
    showRun(true);
    if (hadBlock) {
      say('Tone matching started.');
      return;
    }
    say('Tone matching started: the amp got a tone-matching block at the end of its chain.');
    onAmpChanged();
  });
  cancel.addEventListener('click', cancelRun);

  return {
    refresh: () => {
      sync();
      if (run === null) {
        showProgress();
      }
    },
    sync,
    cancel: cancelRun,
  };
}
