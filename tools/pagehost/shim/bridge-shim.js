// Stands in for the web host's bridge in the browser tests: "ObjCCallBack"
// with a synchronous "nativeCommand" into the test host's real router, and
// the editor's scripts applied in order from the host's event stream. Every
// script is a call Native.<function>(<JSON arguments>); the function is
// called with the parsed arguments, nothing is evaluated.
(function () {
  'use strict';

  function post(path, body) {
    const request = new XMLHttpRequest();
    request.open('POST', path, false);
    request.setRequestHeader('Content-Type', 'text/plain;charset=UTF-8');
    request.send(body);
    return request;
  }

  window.ObjCCallBack = Object.freeze({
    nativeCommand(name, params) {
      const request = post('/host/command?name=' + encodeURIComponent(String(name)),
        params === undefined ? '' : String(params));
      return request.status === 200 ? request.responseText : undefined;
    },
    log(text) {
      post('/host/log', String(text));
    },
  });
  window.hostType = 'MacStandalone';

  const callForm = /^Native\.([A-Za-z_$][\w$]*)\(([\s\S]*)\)$/;

  function apply(script) {
    const parts = callForm.exec(script.trim());
    if (parts === null) {
      console.error('not a Native call: ' + script);
      return;
    }
    const args = parts[2].trim() === '' ? [] : JSON.parse('[' + parts[2] + ']');
    const native = window.Native;
    if (!native || !Object.prototype.hasOwnProperty.call(native, parts[1]) || typeof native[parts[1]] !== 'function') {
      console.error('no Native.' + parts[1]);
      return;
    }
    native[parts[1]](...args);
  }

  // The page's modules have run by then, so Native exists.
  document.addEventListener('DOMContentLoaded', () => {
    const events = new EventSource('/host/events');
    events.onmessage = (event) => {
      try {
        apply(event.data);
      } catch (error) {
        console.error(error);
      }
    };
    events.addEventListener('reload', () => location.reload());
  });
})();
