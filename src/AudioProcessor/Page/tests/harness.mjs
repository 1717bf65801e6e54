// One test host (tools/pagehost) and one headless Chromium for every test of
// the page. The host runs the real application on a temporary home; the
// browser runs on a fresh profile folder that is removed at the end.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { chromium } from 'playwright-core';

const kChromium = process.env.MIVO_CHROMIUM || '/usr/bin/chromium';
const kFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function required(name) {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set (run the test through CTest)`);
  }
  return value;
}

// The amp a new home opens with.
export const kDefaultAmp = '5FD68088-39A3-4A76-A422-F3EA6D8ED68A';

export class Session {
  async start() {
    this.host = spawn(required('MIVO_PAGE_HOST'), [required('MIVO_PAGE_RESOURCES'), required('MIVO_PAGE_SHIM')],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    this.port = await new Promise((resolve, reject) => {
      let seen = '';
      this.host.stdout.on('data', (chunk) => {
        seen += chunk;
        const found = /port (\d+)/.exec(seen);
        if (found) {
          resolve(Number(found[1]));
        }
      });
      this.host.once('exit', (code) => reject(new Error(`the test host ended (${code})`)));
    });
    this.base = `http://127.0.0.1:${this.port}`;
    this.profile = mkdtempSync(path.join(tmpdir(), 'mivo-page-profile-'));
    this.context = await chromium.launchPersistentContext(this.profile, {
      executablePath: kChromium, headless: true, args: kFlags, viewport: { width: 860, height: 624 },
    });
    this.page = this.context.pages()[0] || await this.context.newPage();
    this.dialogs = [];
    this.page.on('dialog', (dialog) => {
      this.dialogs.push(dialog.message());
      dialog.dismiss();
    });
    this.pageErrors = [];
    this.page.on('pageerror', (error) => this.pageErrors.push(String(error)));
    await this.open();
  }

  async open() {
    await this.page.goto(`${this.base}/index.html`);
    await this.page.waitForSelector('html[data-state="ready"]');
  }

  async reload() {
    await this.page.reload();
    await this.page.waitForSelector('html[data-state="ready"]');
  }

  // Shows the view of the tab `name`. Shown, the library reads its amps
  // again and then puts the new rows in place of the old: it is shown once
  // they are in, so no test reads or clicks the rows of before.
  async showView(name) {
    const drawn = name === 'Library' ? await this.page.getAttribute('#library', 'data-loaded') : undefined;
    await this.page.getByRole('tab', { name }).click();
    if (name === 'Library') {
      await this.page.waitForFunction((n) => document.getElementById('library').getAttribute('data-loaded') !== n, drawn);
    }
  }

  // Opens the amp `id` in the engine, then the page again on it.
  async loadAmp(id) {
    const answer = await this.command('AudioProcessorManager.LoadPreset', { id });
    if (answer.response === -1) {
      throw new Error(`the amp ${id} did not load`);
    }
    await this.reload();
  }

  async stop() {
    if (this.context) {
      await this.context.close();
    }
    if (this.profile) {
      rmSync(this.profile, { recursive: true, force: true });
    }
    if (this.host && this.host.exitCode === null) {
      this.host.stdin.end();
      await once(this.host, 'exit');
    }
  }

  // A command run in the host's router, as the page would run it.
  async command(name, params) {
    const response = await fetch(`${this.base}/host/command?name=${encodeURIComponent(name)}`,
      { method: 'POST', body: params === undefined ? '' : JSON.stringify(params) });
    const text = await response.text();
    return text.trim() === '' ? null : JSON.parse(text);
  }

  // Waits until the element reads `text`. A line written when an answer comes
  // back may follow the click, and even the library's new rows, by a moment.
  // If it never comes, the failure shows what the element reads instead.
  async textIs(selector, text) {
    try {
      await this.page.waitForFunction(([s, t]) => document.querySelector(s)?.textContent === t, [selector, text]);
    } catch (error) {
      assert.equal(await this.page.textContent(selector), text, `${selector}: ${error.message.split('\n')[0]}`);
      throw error;
    }
  }

  // The engine chain's block ids, in order.
  async chainIds() {
    const count = await this.command('SigPath.CountOfFxOnPath');
    const ids = [];
    for (let index = 0; index < count; index += 1) {
      ids.push(await this.command('Fx.Id', { index }));
    }
    return ids;
  }

  // A script as native code sends it to the page.
  async nativeScript(script) {
    const response = await fetch(`${this.base}/host/script`, { method: 'POST', body: script });
    if (!response.ok) {
      throw new Error(`the host refused the script: ${response.status}`);
    }
  }

  // The host's update server answers `body` at `url` (empty: the
  // latest-version document's address).
  async publishUpdate(body, url = '') {
    await fetch(`${this.base}/host/update?url=${encodeURIComponent(url)}`, { method: 'POST', body });
  }

  // The next file dialog the application opens picks `paths` ([] cancels).
  async chooseNext(paths) {
    const response = await fetch(`${this.base}/host/choose`, { method: 'POST', body: JSON.stringify(paths) });
    if (!response.ok) {
      throw new Error(`the host refused the answer: ${response.status}`);
    }
  }

  // The player presses "Cancel" in the sign-in's waiting window.
  async cancelSignIn() {
    const response = await fetch(`${this.base}/host/cancel-sign-in`, { method: 'POST' });
    if (!response.ok) {
      throw new Error(`no sign-in waits: ${response.status}`);
    }
  }

  // A command as a local program sends it over the command socket.
  async socketCommand(name, params) {
    const response = await fetch(`${this.base}/host/socket?name=${encodeURIComponent(name)}`,
      { method: 'POST', body: params === undefined ? '' : JSON.stringify(params) });
    if (!response.ok) {
      throw new Error(`the socket refused ${name}: ${response.status}`);
    }
    const text = await response.text();
    return text.trim() === '' ? null : JSON.parse(text);
  }

  // The sound card goes away ('close', with the device's error or none) or
  // comes back ('open'); or it stops while playing ('vanish', as when its
  // JACK server ends) and can be opened again after 'come-back'.
  async audioDevice(action, error = '') {
    const body = action === 'close' && error !== '' ? `close ${error}` : action;
    const response = await fetch(`${this.base}/host/audio-device`, { method: 'POST', body });
    if (!response.ok) {
      throw new Error(`the host refused ${action}: ${response.status}`);
    }
  }

  // The sound card's inputs loop the wave `file` ('' stops it); the card
  // plays the application only while a signal is set.
  async audioSignal(file) {
    const response = await fetch(`${this.base}/host/audio-signal`, { method: 'POST', body: file });
    if (!response.ok) {
      throw new Error(`the host refused the signal ${file}: ${response.status}`);
    }
  }

  // Waits until the sound card has played `frames` more frames of its signal.
  async signalPlays(frames) {
    const played = async () => (await (await fetch(`${this.base}/host/audio-signal`)).json()).frames;
    const until = (await played()) + frames;
    const deadline = Date.now() + 30000;
    while (await played() < until) {
      if (Date.now() > deadline) {
        throw new Error(`the sound card did not play ${frames} frames within 30 s`);
      }
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
  }

  // The application restarted with this update address ('' for none).
  async restartWithUpdateAddress(address) {
    await fetch(`${this.base}/host/update-address`, { method: 'POST', body: address });
    await this.reload();
  }

  // What the engine makes of a test burst (a 40 ms sine of 220 Hz at half
  // scale, 0.1 s in) over `seconds`: {sampleRate, channels: [left, right]}
  // as Float32Arrays.
  async listen(seconds) {
    const response = await fetch(`${this.base}/host/listen`, { method: 'POST', body: JSON.stringify({ seconds }) });
    if (!response.ok) {
      throw new Error(`the host did not listen: ${response.status}`);
    }
    const { sampleRate, channels } = await response.json();
    return {
      sampleRate,
      channels: channels.map((text) => {
        // A copy: the decoded bytes may not start on a float's boundary.
        const bytes = Uint8Array.from(Buffer.from(text, 'base64'));
        return new Float32Array(bytes.buffer);
      }),
    };
  }

  async records() {
    return (await fetch(`${this.base}/host/records`)).json();
  }

  // A new processor and editor on the same home: the application restarted.
  async restartApplication() {
    await fetch(`${this.base}/host/restart`, { method: 'POST' });
    await this.reload();
  }

  async screenshot(name) {
    const folder = process.env.MIVO_PAGE_SCREENSHOTS;
    if (folder) {
      mkdirSync(folder, { recursive: true });
      await this.page.screenshot({ path: path.join(folder, `${name}.png`) });
    }
  }
}
