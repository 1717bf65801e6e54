import { call, registerNumberedPromise } from '../bridge.js';
import { el } from '../dom.js';
import { facebookApp } from '../facebookApp.js';

// Signing in with the social network in the system browser
// ("Facebook.Login"): native code keeps the page's numbered promise and
// settles it once.
export function createFacebookSignIn(root) {
  const button = el('button', { type: 'button', text: 'Sign in with Facebook' });
  const status = el('span', { class: 'signin-status', role: 'status' });
  root.append(el('div', { class: 'signin' }, button, status));
  let nextId = 1;
  let waiting = false;

  if (facebookApp.clientId === '') {
    button.disabled = true;
    status.textContent = 'Sign-in is not set up in this build.';
  }

  function settle(text) {
    waiting = false;
    button.disabled = false;
    status.textContent = text;
  }

  button.addEventListener('click', () => {
    if (waiting) {
      return;
    }
    const deferredId = nextId++;
    registerNumberedPromise(deferredId, {
      keep: () => { status.textContent = 'Continue in your browser\u2026'; },
      resolve: (answer) => settle(answer && typeof answer.code === 'string' && answer.code !== ''
        ? 'Signed in with Facebook.' : 'The sign-in did not finish.'),
      reject: (answer) => settle(answer && answer.errorType === 'pressCloseButton'
        ? 'Sign-in cancelled.' : 'The sign-in failed.'),
    });
    waiting = true;
    button.disabled = true;
    call('Facebook.Login', { deferredId, clientId: facebookApp.clientId, scope: facebookApp.scope });
  });

  return {};
}
