#!/usr/bin/env node
// Tools for story authors and translators.
//   story_tool.js words LANG_DIR        words of prose in a language (the ui texts and
//                                       the stat-line functions are not counted)
//   story_tool.js compare EN_DIR XX_DIR the two languages must share every knot, stitch,
//                                       choice, condition, divert, logic line, mission
//                                       number, checkpoint id and picture; prints the
//                                       first differences and exits 1 when there are any
'use strict';
const fs = require('fs');
const path = require('path');

const PROSE_EXCLUDED = new Set(['ui.ink', 'functions.ink', 'main.ink']);

function inkFiles(dir) {
  return fs.readdirSync(dir).filter((f) => f.endsWith('.ink')).sort();
}

// Splits the inline {...} groups of a line (not nested deeper than one level of braces).
function inlineGroups(line) {
  const groups = [];
  let depth = 0; let start = -1;
  for (let i = 0; i < line.length; i++) {
    if (line[i] === '{') { if (depth === 0) start = i; depth++; }
    else if (line[i] === '}') { depth--; if (depth === 0) groups.push(line.slice(start + 1, i)); }
  }
  return groups;
}

// The condition or expression of an inline group, without its texts.
function inlineLogic(g) {
  const colon = topLevelIndex(g, ':');
  if (colon >= 0) return `{${g.slice(0, colon).trim()}:}`;
  if (topLevelIndex(g, '|') >= 0) return '{|}';
  return `{${g.trim()}}`;
}

function topLevelIndex(s, ch) {
  let depth = 0; let quote = false;
  for (let i = 0; i < s.length; i++) {
    const c = s[i];
    if (c === '"') quote = !quote;
    if (quote) continue;
    if (c === '(' || c === '{') depth++;
    if (c === ')' || c === '}') depth--;
    if (c === ch && depth === 0) return i;
  }
  return -1;
}

function stripComment(line) {
  const i = line.indexOf('//');
  return i >= 0 && !line.slice(0, i).includes('"') ? line.slice(0, i) : line;
}

// The structural skeleton of one file: one token per structural line, with line numbers.
function skeleton(file) {
  const out = [];
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const isUi = path.basename(file) === 'ui.ink';
  lines.forEach((raw, n) => {
    const line = stripComment(raw).trim();
    if (!line) return;
    const push = (t) => out.push({ t, n: n + 1 });
    if (isUi) { const m = line.match(/^VAR (\w+)/); if (m) push(`VAR ${m[1]}`); return; }
    if (/^(INCLUDE|VAR|LIST|CONST) /.test(line) || line.startsWith('===') || /^=\s*\w+/.test(line) || line.startsWith('~')) {
      push(line.replace(/\s+/g, ' ')); return;
    }
    if (line.startsWith('#')) {
      const m = line.match(/^#\s*(\w+):\s*(.*)$/);
      push(m && ['mission', 'levels', 'maxItems'].includes(m[1]) ? `# ${m[1]}: ${m[2]}` : `# ${m ? m[1] : '?'}`);
      return;
    }
    if (line.includes('>>>')) {
      const cmd = line.match(/>>>[A-Z_]+(:\d+)?/)[0];
      const id = line.match(/#\s*(\d+)/);
      push(id ? `${cmd} #${id[1]}` : cmd); return;
    }
    const tokens = [];
    if (line.startsWith('{') && !line.includes('}')) { push(line.replace(/\s+/g, ' ')); return; }
    const choice = line.match(/^((?:[*+]\s*)+)/);
    const gather = !choice && line.match(/^((?:-\s*)+)(?!>)/);
    if (choice) tokens.push(choice[1].replace(/\s/g, ''));
    if (gather) tokens.push(gather[1].replace(/\s/g, ''));
    const label = line.match(/^[*+\-\s]*\((\w+)\)/);
    if (label) tokens.push(`(${label[1]})`);
    for (const g of inlineGroups(line)) tokens.push(inlineLogic(g));
    if (line.includes('<0>')) tokens.push('<0>');
    if (line.includes('>>META>>')) tokens.push('>>META>>');
    const icon = line.match(/>>[A-Z_]+_ICON>>|>>ACH_[A-Z_]+>>/);
    if (icon) tokens.push(icon[0]);
    const divert = line.match(/->\s*([\w.]+)/g);
    if (divert) tokens.push(...divert.map((d) => d.replace(/\s/g, '')));
    if (line === '}' || line.startsWith('{') || line.startsWith('- ') || line === '-' || choice || tokens.length) {
      if (line === '}') tokens.push('}');
      if (/^-\s*(else|[^:>]+):/.test(line) && !choice) tokens.push(line.replace(/:.*$/, ':').replace(/\s+/g, ' '));
      if (tokens.length) push([...new Set(tokens)].join(' '));
    }
  });
  return out;
}

function proseWords(dir) {
  let words = 0;
  for (const f of inkFiles(dir)) {
    if (PROSE_EXCLUDED.has(f)) continue;
    for (const raw of fs.readFileSync(path.join(dir, f), 'utf8').split('\n')) {
      let line = stripComment(raw).trim();
      if (!line || /^(INCLUDE|VAR|LIST|CONST|===|=\s|~|#|>>>|->|\}|\{[^}]*$)/.test(line)) continue;
      line = line.replace(/^[*+\-\s]*(\(\w+\))?\s*(\{[^}]*\}\s*)*/, '');
      line = line.replace(/\[\{ui_continue\}\]/g, '').replace(/->\s*[\w.]+/g, '').replace(/<[01]>/g, '');
      for (const g of inlineGroups(line)) {
        const colon = topLevelIndex(g, ':');
        const texts = colon >= 0 ? g.slice(colon + 1) : (topLevelIndex(g, '|') >= 0 ? g : '');
        line = line.replace(`{${g}}`, ` ${texts.replace(/\|/g, ' ')} `);
      }
      line = line.replace(/>>[A-Z_]+>>/g, '').replace(/[[\]]/g, ' ');
      words += line.split(/\s+/).filter((w) => /\p{L}/u.test(w)).length;
    }
  }
  return words;
}

function compare(enDir, xxDir) {
  let problems = 0;
  const enFiles = inkFiles(enDir);
  const xxFiles = inkFiles(xxDir);
  for (const f of enFiles) if (!xxFiles.includes(f)) { console.log(`${xxDir}: missing ${f}`); problems++; }
  for (const f of xxFiles) if (!enFiles.includes(f)) { console.log(`${xxDir}: extra file ${f}`); problems++; }
  for (const f of enFiles.filter((x) => xxFiles.includes(x))) {
    const a = skeleton(path.join(enDir, f));
    const b = skeleton(path.join(xxDir, f));
    let shown = 0;
    for (let i = 0; i < Math.max(a.length, b.length) && shown < 5; i++) {
      const x = a[i]; const y = b[i];
      if (x && y && x.t === y.t) continue;
      console.log(`${f}: en line ${x ? x.n : 'end'} "${x ? x.t : ''}" but ${path.basename(xxDir)} line ${y ? y.n : 'end'} "${y ? y.t : ''}"`);
      shown++; problems++;
      if (shown === 1) console.log('  (later differences may follow from this one)');
    }
  }
  return problems;
}

const [cmd, a, b] = process.argv.slice(2);
if (cmd === 'words' && a) {
  console.log(proseWords(a));
} else if (cmd === 'compare' && a && b) {
  const n = compare(a, b);
  console.log(n ? `${n} difference(s)` : 'same structure');
  process.exit(n ? 1 : 0);
} else if (cmd === 'skeleton' && a) {
  for (const t of skeleton(a)) console.log(`${t.n}\t${t.t}`);
} else {
  process.stdout.write('usage: story_tool.js words LANG_DIR | compare EN_DIR XX_DIR | skeleton FILE.ink\n');
  process.exit(2);
}
