#!/usr/bin/env node
// Writes an ink story of random expressions (seeded, so the same seed gives the same
// story) for differential tests: integers, floats, booleans, strings and lists mixed by
// operators, casts and built-in functions, printed one per line and used in conditions.
//
// It stays clear of known differences between runtimes that are not faults: no division
// or remainder of negative numbers (inkjs floors, ink truncates), no float division and
// only floats that single and double precision print alike (sums and products of
// quarters), floats kept away from division (inkjs turns a whole float such as FLOOR(2.5)
// or POW(2, 3) into an integer), and small magnitudes (no integer overflow).
//
//   gen-expr-story.js [--seed N] [--lines N] [-o OUT.ink]     (defaults: seed 1, 120 lines)
'use strict';
const fs = require('fs');

function parseArgs(argv) {
  const args = { seed: 1, lines: 120, out: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--seed') args.seed = Number(argv[++i]);
    else if (argv[i] === '--lines') args.lines = Number(argv[++i]);
    else if (argv[i] === '-o') args.out = argv[++i];
    else {
      process.stderr.write('usage: gen-expr-story.js [--seed N] [--lines N] [-o OUT.ink]\n');
      process.exit(2);
    }
  }
  return args;
}

// A small seeded generator (mulberry32), so stories do not depend on Math.random.
function makeRandom(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
    pick: (items) => items[Math.floor(next() * items.length)],
  };
}

const INT_VARS = ['a', 'b', 'c'];
const FLOAT_VARS = ['f', 'g'];
const STRING_VARS = ['s', 't'];
const ITEMS = ['red', 'green', 'blue', 'black'];

function makeExpressions(rnd) {
  const int = (depth) => {
    if (depth <= 0) return rnd.pick([() => String(rnd.int(0, 20)), () => rnd.pick(INT_VARS)])();
    return rnd.pick([
      () => `(${int(depth - 1)} + ${int(depth - 1)})`,
      () => `(${int(depth - 1)} - ${int(depth - 1)})`,
      () => `(${int(0)} * ${int(depth - 1)})`,
      () => `(MAX(${int(depth - 1)}, 0) / ${rnd.int(1, 7)})`,
      () => `(MAX(${int(depth - 1)}, 0) % ${rnd.int(1, 7)})`,
      () => `MIN(${int(depth - 1)}, ${int(depth - 1)})`,
      () => `INT(MAX(${float(depth - 1)}, 0.0))`,
      () => `LIST_COUNT(${list(depth - 1)})`,
      () => `LIST_VALUE(LIST_MAX(${list(depth - 1)}))`,
      () => `(-${int(depth - 1)})`,
      () => `(${bool(depth - 1)} + ${int(depth - 1)})`,
    ])();
  };
  const float = (depth) => {
    if (depth <= 0) return rnd.pick([() => rnd.pick(['0.5', '1.25', '2.5', '3.75', '0.25']), () => rnd.pick(FLOAT_VARS)])();
    return rnd.pick([
      () => `(${float(depth - 1)} + ${float(depth - 1)})`,
      () => `(${float(depth - 1)} - ${int(depth - 1)})`,
      () => `(${float(0)} * ${rnd.int(0, 4)})`,
      () => `(${int(depth - 1)} + ${float(depth - 1)})`,
      () => `FLOAT(${int(depth - 1)})`,
      () => `POW(${rnd.int(0, 3)}, ${rnd.int(0, 4)})`,
      () => `FLOOR(${float(depth - 1)})`,
      () => `CEILING(${float(depth - 1)})`,
      () => `MAX(${float(depth - 1)}, ${float(depth - 1)})`,
    ])();
  };
  const bool = (depth) => {
    if (depth <= 0) return rnd.pick(['true', 'false', 'flag']);
    return rnd.pick([
      () => `(${int(depth - 1)} < ${int(depth - 1)})`,
      () => `(${int(depth - 1)} >= ${float(depth - 1)})`,
      () => `(${int(depth - 1)} == ${int(depth - 1)})`,
      () => `(${float(depth - 1)} != ${float(depth - 1)})`,
      () => `(${bool(depth - 1)} and ${bool(depth - 1)})`,
      () => `(${bool(depth - 1)} or ${bool(depth - 1)})`,
      () => `(not ${bool(depth - 1)})`,
      () => `(${str(depth - 1)} == ${str(depth - 1)})`,
      () => `(${str(depth - 1)} ? "${rnd.pick(['a', 'b', 'ab', 'x'])}")`,
      () => `(${list(depth - 1)} ? ${rnd.pick(ITEMS)})`,
      () => `(${list(depth - 1)} has ${list(0)})`,
      () => `(${list(depth - 1)} == ${list(depth - 1)})`,
      () => `(${list(depth - 1)} ${rnd.pick(['<', '>', '<=', '>='])} ${list(depth - 1)})`,
      () => `(${list(depth - 1)} hasnt ${list(0)})`,
      () => `(${str(depth - 1)} != ${str(depth - 1)})`,
      () => `(${float(depth - 1)} ${rnd.pick(['<', '>', '<=', '>='])} ${int(depth - 1)})`,
    ])();
  };
  const str = (depth) => {
    if (depth <= 0) return rnd.pick([() => `"${rnd.pick(['a', 'b', 'ab', ''])}"`, () => rnd.pick(STRING_VARS)])();
    return rnd.pick([
      () => `(${str(depth - 1)} + ${str(depth - 1)})`,
      () => `(${str(depth - 1)} + ${int(depth - 1)})`,
    ])();
  };
  const list = (depth) => {
    if (depth <= 0) {
      return rnd.pick([
        () => `(${ITEMS.filter(() => rnd.int(0, 1)).join(', ')})`,
        () => 'paint',
        () => rnd.pick(ITEMS),
      ])();
    }
    return rnd.pick([
      () => `(${list(depth - 1)} + ${list(depth - 1)})`,
      () => `(${list(depth - 1)} - ${list(depth - 1)})`,
      () => `(${list(depth - 1)} ^ ${list(depth - 1)})`,
      () => `LIST_INVERT(${list(depth - 1)})`,
      () => `LIST_ALL(${rnd.pick(ITEMS)})`,
      () => `LIST_RANGE(LIST_ALL(red), ${rnd.int(0, 3)}, ${rnd.int(2, 5)})`,
    ])();
  };
  return { int, float, bool, str, list };
}

function story(seed, lineCount) {
  const rnd = makeRandom(seed);
  const e = makeExpressions(rnd);
  const out = [
    `// Generated by tools/inkc/gen-expr-story.js --seed ${seed}.`,
    `LIST colours = ${ITEMS.join(', ')}`,
    `VAR paint = (red, blue)`,
    ...INT_VARS.map((v, i) => `VAR ${v} = ${[3, 7, 12][i]}`),
    ...FLOAT_VARS.map((v, i) => `VAR ${v} = ${['1.5', '2.25'][i]}`),
    ...STRING_VARS.map((v, i) => `VAR ${v} = "${['ab', 'b'][i]}"`),
    'VAR flag = true',
  ];
  for (let i = 0; i < lineCount; i++) {
    const kind = rnd.pick(['int', 'float', 'bool', 'str', 'list', 'cond', 'assign']);
    const depth = rnd.int(1, 3);
    if (kind === 'cond') out.push(`${i}: {${e.bool(depth)}: yes|no}`);
    else if (kind === 'assign') {
      const target = rnd.pick(['int', 'float', 'str', 'list', 'bool']);
      const name = { int: rnd.pick(INT_VARS), float: rnd.pick(FLOAT_VARS), str: rnd.pick(STRING_VARS), list: 'paint', bool: 'flag' }[target];
      // Keep variables small so later expressions stay in range.
      const value = { int: `MIN(MAX(${e.int(depth)}, -20), 20)`, float: `MIN(MAX(${e.float(1)}, -8.0), 8.0)`, str: e.str(1), list: e.list(depth), bool: e.bool(depth) }[target];
      out.push(`~ ${name} = ${value}`);
      out.push(`${i}: ${name} = {${name}}`);
    } else out.push(`${i}: {${e[kind](depth)}}`);
  }
  out.push('-> END', '');
  return out.join('\n');
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const text = story(args.seed, args.lines);
  if (args.out) fs.writeFileSync(args.out, text); else process.stdout.write(text);
}

main();
