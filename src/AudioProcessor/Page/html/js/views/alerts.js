import { on } from '../bridge.js';
import { el } from '../dom.js';

// Messages native code shows ('ShowAlertMessage'): always as text.
export function createAlerts(root) {
  const list = el('div', { class: 'alerts', role: 'alert', 'aria-live': 'assertive' });
  root.append(list);

  function show(message) {
    const close = el('button', { type: 'button', class: 'alert-close', text: 'Close', 'aria-label': 'Close message' });
    const box = el('div', { class: 'alert' }, el('p', { class: 'alert-text', text: message }), close);
    close.addEventListener('click', () => box.remove());
    list.append(box);
    close.focus();
  }

  on('ShowAlertMessage', (argument) => {
    const message = argument && typeof argument === 'object' ? argument.message : argument;
    if (message !== undefined && message !== null) {
      show(String(message));
    }
  });
  return { show };
}
