// The one road between the page and native code. Native code calls the
// global `Native` (onNativeNotify, resolve, keepPromise, promiseAction,
// onKelpioPostMessage); the page calls ObjCCallBack.nativeCommand with the
// parameters as JSON text and parses the synchronous answer.

const listeners = new Map();
const pending = new Map();
const kelpioListeners = new Set();
let nextPromise = 1;

function bridge() {
  return window.ObjCCallBack;
}

// Runs one command; answers its parsed result (null when there is none or
// no native side). `params` undefined sends the one-argument form.
export function call(command, params) {
  const native = bridge();
  if (!native || typeof native.nativeCommand !== 'function') {
    return null;
  }
  let text;
  try {
    text = params === undefined
      ? native.nativeCommand(command)
      : native.nativeCommand(command, JSON.stringify(params));
  } catch (error) {
    reportError(`${command}: ${error}`);
    return null;
  }
  if (typeof text !== 'string' || text.trim() === '') {
    return null;
  }
  try {
    return JSON.parse(text);
  } catch (error) {
    reportError(`${command}: unreadable answer`);
    return null;
  }
}

// A command whose answer arrives later through Native.resolve: the page's
// own promise id goes in params.promiseId. `timeoutMs` Infinity waits as
// long as the command takes.
export function callAsync(command, params = {}, timeoutMs = 30000) {
  const promiseId = `p${nextPromise++}`;
  return new Promise((resolve, reject) => {
    const timer = Number.isFinite(timeoutMs) ? setTimeout(() => {
      pending.delete(promiseId);
      reject(new Error(`${command}: no answer`));
    }, timeoutMs) : undefined;
    pending.set(promiseId, { resolve, reject, timer });
    const started = call(command, { ...params, promiseId });
    if (started === false || (started && started.rc === false)) {
      clearTimeout(timer);
      pending.delete(promiseId);
      reject(new Error(`${command}: refused`));
    }
  });
}

// Listens to a native notice; answers a function that stops listening.
export function on(event, listener) {
  if (!listeners.has(event)) {
    listeners.set(event, new Set());
  }
  listeners.get(event).add(listener);
  return () => listeners.get(event).delete(listener);
}

export function onKelpioMessage(listener) {
  kelpioListeners.add(listener);
  return () => kelpioListeners.delete(listener);
}

export function reportError(message) {
  const native = bridge();
  if (native && typeof native.nativeCommand === 'function') {
    try {
      native.nativeCommand('Console.Log', JSON.stringify({ type: 'JS_VLM_ERR', message: String(message) }));
    } catch (ignored) {
      // Nothing else can carry the report.
    }
  }
}

function dispatch(event, argument) {
  const set = listeners.get(event);
  if (!set) {
    return;
  }
  for (const listener of [...set]) {
    try {
      listener(argument);
    } catch (error) {
      reportError(`${event}: ${error && error.stack ? error.stack : error}`);
    }
  }
}

const promiseHooks = new Map();

// A native keepPromise/promiseAction names a page promise by number.
export function registerNumberedPromise(id, hooks) {
  promiseHooks.set(id, hooks);
}

window.Native = Object.freeze({
  onNativeNotify(event, argument) {
    dispatch(String(event), argument);
  },
  resolve(promiseId, value) {
    const entry = pending.get(String(promiseId));
    if (!entry) {
      return;
    }
    pending.delete(String(promiseId));
    clearTimeout(entry.timer);
    entry.resolve(value);
  },
  keepPromise(id) {
    const hooks = promiseHooks.get(id);
    if (hooks && hooks.keep) {
      hooks.keep();
    }
  },
  promiseAction(id, action, value) {
    const hooks = promiseHooks.get(id);
    // A promise is settled once.
    if (action === 'resolve' || action === 'reject') {
      promiseHooks.delete(id);
    }
    if (hooks && typeof hooks[action] === 'function') {
      hooks[action](value);
    }
  },
  onKelpioPostMessage(message) {
    for (const listener of [...kelpioListeners]) {
      listener(message);
    }
  },
});

window.addEventListener('error', (event) => reportError(`${event.message} (${event.filename}:${event.lineno})`));
window.addEventListener('unhandledrejection', (event) => reportError(`unhandled: ${event.reason}`));
