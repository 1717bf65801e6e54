import { call, callAsync } from '../bridge.js';
import { el } from '../dom.js';

const kPollMs = 250;

// Software updates: the check, the download with its progress and where
// the installer was saved (it is never opened from here). A build without
// an update address says that updates are not set up.
export function createUpdates(root) {
  const status = el('p', { class: 'update-status', role: 'status' });
  const check = el('button', { type: 'button', text: 'Check for updates' });
  const download = el('button', { type: 'button', text: 'Download', hidden: true });
  const bar = el('progress', { max: '1', value: '0', hidden: true, 'aria-label': 'Download progress' });
  root.append(el('h2', { text: 'Updates' }), el('div', { class: 'ir-bar' }, check, download, bar), status);
  let timer = null;

  check.addEventListener('click', async () => {
    check.disabled = true;
    download.hidden = true;
    status.textContent = 'Checking\u2026';
    try {
      const answer = await callAsync('Update.Check', {}, 60000);
      if (answer && answer.configured === false) {
        // Nothing failed: this build has no address to ask.
        status.textContent = 'Updates are not set up in this build. Get new versions where you got this one.';
      } else if (!answer || answer.rc !== true) {
        status.textContent = `The check failed: ${answer && answer.error ? answer.error : 'no answer'}`;
      } else if (answer.update_available) {
        status.textContent = `Version ${answer.version} is available.`;
        download.hidden = false;
      } else {
        status.textContent = 'This is the latest version.';
      }
    } catch (error) {
      status.textContent = 'The check failed: no answer.';
    }
    check.disabled = false;
  });

  function poll() {
    const state = call('Update.getProgress');
    if (!state) {
      return;
    }
    if (state.rc === true) {
      const total = Number(state.total) || 0;
      bar.value = total > 0 ? Math.min(1, Number(state.now) / total) : 0;
      return;
    }
    clearInterval(timer);
    bar.hidden = true;
    download.disabled = false;
    if (state.allok && state.move_ok) {
      status.textContent = `The installer was saved to ${state.dst}`;
    } else {
      status.textContent = `The download failed: ${state.error || 'unknown error'}`;
    }
  }

  download.addEventListener('click', () => {
    const started = call('Update.Download');
    if (!started || started.rc !== true) {
      status.textContent = 'The download could not start.';
      return;
    }
    download.disabled = true;
    bar.hidden = false;
    bar.value = 0;
    status.textContent = 'Downloading\u2026';
    clearInterval(timer);
    timer = setInterval(poll, kPollMs);
  });
}
