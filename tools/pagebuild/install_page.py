#!/usr/bin/env python3
"""Installs the page into the application's HTML folder.

    install_page.py <page source folder> <HTML folder>

The web view loads the page from file:// addresses, where WebKit refuses
module scripts (they load with CORS, and a file page has no origin to
match). So the ES modules under js/ become one classic script, js/page.js:
each module a function scope returning its exports, imports read from the
modules before it. The block configuration files already in the HTML
folder's Config/ are embedded too, since a file page cannot fetch them
either. Everything else is copied as it is. Deterministic: the same input
gives the same bytes.
"""
import json
import os
import re
import shutil
import sys

IMPORT = re.compile(r"^import\s*\{([^}]*)\}\s*from\s*'(\.{1,2}/[^']+)';\s*$", re.M)
EXPORT = re.compile(r"^export\s+(?:async\s+)?(function|const|let|class)\s+([A-Za-z_$][\w$]*)", re.M)
MODULE_TAG = '<script type="module" src="js/main.js"></script>'
CLASSIC_TAG = '<script src="js/page.js"></script>'


def module_name(path, root):
    return '__module_' + re.sub(r'\W', '_', os.path.relpath(path, root))


def bundle(root, entry, embedded):
    order, seen = [], set()

    def visit(path):
        if path in seen:
            return
        seen.add(path)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        for _, target in IMPORT.findall(text):
            visit(os.path.normpath(os.path.join(os.path.dirname(path), target)))
        order.append((path, text))

    visit(entry)
    out = ['// Generated from the page\'s modules by tools/pagebuild/install_page.py.', '(function () {', "'use strict';"]
    for path, text in order:
        names = [name for _, name in EXPORT.findall(text)]
        if os.path.basename(path) == 'embeddedConfig.js':
            text = 'export const embeddedConfig = ' + json.dumps(embedded, sort_keys=True) + ';\n'
            names = ['embeddedConfig']

        def to_const(match):
            target = os.path.normpath(os.path.join(os.path.dirname(path), match.group(2)))
            return 'const {%s} = %s;' % (match.group(1), module_name(target, root))

        body = IMPORT.sub(to_const, text)
        body = EXPORT.sub(lambda m: m.group(0)[len('export '):], body)
        if re.search(r'^\s*(import|export)\b', body, re.M):
            sys.exit('%s: an import or export this build does not understand' % path)
        out.append('const %s = (function () {' % module_name(path, root))
        out.append(body.rstrip())
        out.append('return { %s };' % ', '.join(names))
        out.append('})();')
    out.append('})();')
    return '\n'.join(out) + '\n'


def main():
    source, html = sys.argv[1], sys.argv[2]
    js = os.path.join(source, 'js')
    # The script folder is the page's alone: no module of an earlier build stays.
    shutil.rmtree(os.path.join(html, 'js'), ignore_errors=True)
    for folder, _, files in os.walk(source):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.commonpath([path, js]) == js:
                continue
            target = os.path.join(html, os.path.relpath(path, source))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(path, target)
    embedded = {}
    config = os.path.join(html, 'Config')
    # Block documents by their path under Config/: the knob files at the top,
    # the block index and one document per block id under blocks/.
    for sub in ('', 'blocks'):
        folder = os.path.join(config, sub)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith('.json'):
                continue
            try:
                with open(os.path.join(folder, name), encoding='utf-8') as f:
                    doc = json.load(f)
            except (OSError, ValueError):
                continue
            key = name if sub == '' else sub + '/' + name
            is_block = isinstance(doc, dict) and isinstance(doc.get('data'), dict) and 'controls' in doc['data']
            if is_block or key == 'blocks/index.json':
                embedded[key] = doc
    os.makedirs(os.path.join(html, 'js'), exist_ok=True)
    with open(os.path.join(html, 'js', 'page.js'), 'w', encoding='utf-8') as f:
        f.write(bundle(source, os.path.join(js, 'main.js'), embedded))
    index = os.path.join(html, 'index.html')
    with open(index, encoding='utf-8') as f:
        text = f.read()
    if MODULE_TAG not in text:
        sys.exit('index.html: the module script tag is missing')
    with open(index, 'w', encoding='utf-8') as f:
        f.write(text.replace(MODULE_TAG, CLASSIC_TAG))


if __name__ == '__main__':
    main()
