import { call } from './bridge.js';
import { el } from './dom.js';

const shown = new WeakMap();
const kDragRange = 160; // pixels of vertical drag for the whole range
const kWheelStep = 0.02;

// Every knob on the page showing this block parameter reads it again
// (but `except`, the one that changed it).
export function refreshKnobs(blockId, index, except = null) {
  for (const node of document.querySelectorAll('.knob')) {
    if (node !== except && node.dataset.block === blockId && Number(node.dataset.index) === index
      && shown.has(node)) {
      shown.get(node).refresh();
    }
  }
}

// Every other knob of this block reads again: a switch or a choice may
// change how the block's other values read (the pattern delay's grid makes
// its length a length in ms or one bar).
function refreshBlock(blockId, except) {
  for (const node of document.querySelectorAll('.knob')) {
    if (node !== except && node.dataset.block === blockId && shown.has(node)) {
      shown.get(node).refresh();
    }
  }
}

// The road of a block parameter: the chain's block through the "Fx."
// commands.
export function blockParameter(blockId) {
  return {
    get: (index) => call('Fx.GetParameter', { id: blockId, index }),
    set: (index, value) => call('Fx.SetParameter', { id: blockId, index, value }),
    text: (index) => call('Fx.GetParameterText', { id: blockId, index }),
  };
}

function clamp(value) {
  return Math.min(1, Math.max(0, value));
}

// The value at dial position p (0..1) over a knob's range: 0..1 itself
// without one; a log range turns equal ratios per equal turn.
function travelValue(range, p) {
  const at = clamp(p);
  if (!range) {
    return at;
  }
  if (range.log) {
    return range.low * (range.high / range.low) ** at;
  }
  return range.low + at * (range.high - range.low);
}

// Where the dial points for value v: the inverse of travelValue, held to the ends.
function travelPosition(range, v) {
  if (!range) {
    return clamp(v);
  }
  if (range.log) {
    return v > 0 ? clamp(Math.log(v / range.low) / Math.log(range.high / range.low)) : 0;
  }
  return clamp((v - range.low) / (range.high - range.low));
}

function nearestStop(choices, value) {
  return choices.reduce((best, c) => (Math.abs(c.value - value) < Math.abs(best.value - value) ? c : best),
    choices[0]);
}

// One block parameter as the player expects it: a rotary knob (drag up and
// down, mouse wheel, arrow and page keys, Home/End, double-click for the
// default), a switch (a button) or a choice (a list of its stops), each with
// its name and the block's own value text. The knob's keyboard and
// accessibility are those of the range input inside it; the dial draws it.
// `road` defaults to the chain block `blockId`; without a road the control
// is shown as unavailable. `range` (blockConfig's) is where a knob of a value
// kept in its physical unit travels.
export function createKnob({
  blockId, index, label, kind = 'knob', choices = [], defaultValue = null, range = null,
  road = blockParameter(blockId),
}) {
  const name = el('span', { class: 'knob-name', text: label });
  const text = el('output', { class: 'knob-text', 'aria-live': 'off' });
  const node = el('div', { class: `knob kind-${kind}`, dataset: { block: blockId, index: String(index), kind } });
  let input = null;
  let dial = null;
  let toggle = null;
  let list = null;
  let position = 0; // where the dial points, 0..1
  // A rotary knob over a choice steps through its stops, spread evenly
  // over the turn whatever values they store.
  let stops = kind === 'knob' ? choices : [];
  let travel = range;

  function valueAt(p) {
    if (stops.length < 2) {
      return travelValue(travel, p);
    }
    return stops[Math.round(clamp(p) * (stops.length - 1))].value;
  }

  function positionOf(v) {
    if (stops.length < 2) {
      return travelPosition(travel, v);
    }
    return stops.indexOf(nearestStop(stops, v)) / (stops.length - 1);
  }

  if (kind === 'switch') {
    toggle = el('button', { type: 'button', class: 'knob-switch', 'aria-pressed': 'false', 'aria-label': label });
    toggle.addEventListener('click', () => {
      const on = toggle.getAttribute('aria-pressed') !== 'true';
      send(on ? choices[1].value : choices[0].value);
    });
    node.append(name, toggle, text);
  } else if (kind === 'choice') {
    list = el('select', { class: 'knob-choice', 'aria-label': label },
      choices.map((c, i) => el('option', { value: String(i), text: c.text })));
    list.addEventListener('change', () => send(choices[Number(list.value)].value));
    node.append(name, list, text);
  } else {
    input = el('input', {
      type: 'range', class: 'knob-input', min: '0', max: '1',
      step: stops.length >= 2 ? String(1 / (stops.length - 1)) : '0.01', 'aria-label': label,
    });
    dial = el('div', { class: 'knob-dial', 'aria-hidden': 'true' }, el('span', { class: 'knob-pointer' }));
    input.addEventListener('input', () => turn(Number(input.value)));
    dial.addEventListener('pointerdown', (event) => {
      if (!input || input.disabled) {
        return;
      }
      event.preventDefault();
      input.focus();
      dial.setPointerCapture(event.pointerId);
      readBack(); // from where the block is now
      const startY = event.clientY;
      const startPosition = position;
      const move = (e) => {
        const fine = e.shiftKey ? 0.2 : 1;
        turn(clamp(startPosition + ((startY - e.clientY) / kDragRange) * fine));
      };
      const end = () => {
        dial.removeEventListener('pointermove', move);
        dial.removeEventListener('pointerup', end);
        dial.removeEventListener('pointercancel', end);
      };
      dial.addEventListener('pointermove', move);
      dial.addEventListener('pointerup', end);
      dial.addEventListener('pointercancel', end);
    });
    dial.addEventListener('wheel', (event) => {
      if (input.disabled) {
        return;
      }
      event.preventDefault();
      readBack();
      const step = stops.length >= 2 ? 1 / (stops.length - 1) : kWheelStep;
      turn(clamp(position + (event.deltaY < 0 ? step : -step)));
    }, { passive: false });
    dial.addEventListener('dblclick', () => {
      if (!input.disabled && typeof defaultValue === 'number') {
        send(defaultValue);
      }
    });
    node.append(name, el('div', { class: 'knob-body' }, dial, input), text);
  }

  function draw(v) {
    if (input) {
      position = positionOf(v);
      input.value = String(position);
      node.style.setProperty('--turn', String(position));
    } else if (toggle) {
      const stop = nearestStop(choices, v);
      toggle.setAttribute('aria-pressed', String(stop === choices[1]));
      toggle.textContent = stop.text;
    } else if (list) {
      list.value = String(choices.indexOf(nearestStop(choices, v)));
    }
  }

  function showText() {
    const said = road ? road.text(index) : null;
    text.textContent = typeof said === 'string' ? said : '';
    if (input) {
      input.setAttribute('aria-valuetext', text.textContent);
    }
  }

  function readBack() {
    if (!road) {
      return;
    }
    const read = road.get(index);
    if (typeof read === 'number') {
      draw(read);
    }
    showText();
  }

  // The dial turned to position p.
  function turn(p) {
    send(valueAt(p));
  }

  function send(next) {
    road.set(index, next);
    draw(next);
    readBack();
    // The same parameter on the amp face, a pedal and the editor move together.
    if (kind === 'knob') {
      refreshKnobs(blockId, index, node);
    } else {
      refreshBlock(blockId, node);
    }
  }

  function setAvailable(available, why = 'Not in the chain') {
    node.dataset.state = available ? 'ready' : 'unavailable';
    for (const control of [input, toggle, list]) {
      if (control) {
        control.disabled = !available;
      }
    }
    if (!available) {
      text.textContent = why;
    }
  }

  const knob = {
    node,
    input: input || toggle || list,
    // A value that native code reports (host automation).
    show(v) {
      if (!road) {
        return;
      }
      if (typeof v === 'number' && Number.isFinite(v)) {
        draw(v);
      }
      showText();
    },
    refresh: readBack,
    // A rotary knob over a choice: it steps through these stops.
    setStops(next) {
      if (input && Array.isArray(next) && next.length >= 2) {
        stops = next;
        input.step = String(1 / (stops.length - 1));
        readBack();
      }
    },
    // A knob of a value kept in its physical unit: it travels this range.
    setRange(next) {
      if (input && next && next !== travel) {
        travel = next;
        readBack();
      }
    },
    setLabel(next) {
      name.textContent = next;
      (input || toggle || list).setAttribute('aria-label', next);
    },
    setAvailable,
  };
  if (road) {
    setAvailable(true);
    readBack();
  } else {
    setAvailable(false);
  }
  shown.set(node, knob);
  return knob;
}
