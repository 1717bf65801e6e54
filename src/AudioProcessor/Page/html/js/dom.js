// Builds elements. Texts always go in as text: nothing from native code is
// ever parsed as HTML.

export function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (value === undefined || value === null || value === false) {
      continue;
    }
    if (key === 'text') {
      node.textContent = String(value);
    } else if (key === 'class') {
      node.className = value;
    } else if (key === 'dataset') {
      Object.assign(node.dataset, value);
    } else if (key.startsWith('on') && typeof value === 'function') {
      node.addEventListener(key.slice(2), value);
    } else if (key in node && typeof value !== 'string') {
      node[key] = value;
    } else {
      node.setAttribute(key, value === true ? '' : String(value));
    }
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined || child === false) {
      continue;
    }
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

// Runs `handler` after the player chose an entry of the list `select`, in
// a task of its own: WebKitGTK is still inside the list's pop-up while the
// change event runs, and a handler that takes the list out of the page there
// (a view built again) would pull the pop-up's element from under it.
export function onListChoice(select, handler) {
  select.addEventListener('change', () => setTimeout(handler, 0));
}

export function clear(node) {
  node.replaceChildren();
  return node;
}

// Only picture addresses the page may show: its own files and PNG data.
export function safeImageSource(text) {
  if (typeof text !== 'string' || text === '') {
    return '';
  }
  if (text.startsWith('data:image/png;base64,')) {
    return text;
  }
  return /^[\w./-]+$/.test(text) && !text.includes('..') ? text : '';
}
