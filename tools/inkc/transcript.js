#!/usr/bin/env node
// Reference transcript driver: plays a compiled story with inkjs by the transcript rule
// (see ink-driver.js) and prints one JSON object per line, as `kelvane-ink transcript`.
//
// With --ops FILE it follows a small script of operations instead of one play-through,
// so that tests can drive the runtime's API (observers, function evaluation, jumps...)
// the same way in both runtimes. One operation a line, `#` starts a comment:
//   play [N]            continue by the pick rule; with N, pause right after the choice
//                       that makes N in total, or where choices are offered when N were
//                       taken already (prints nothing at the pause)
//   lines N             up to N single Continue() calls, each printing its text line
//   observe VAR         print {"observed":VAR,"value":V} each time VAR changes
//   bind FN KIND        bind external FN: KIND sum (adds its numeric args), first (returns
//                       its first arg) or none (returns nothing); each call prints
//                       {"call":FN,"args":[...]}
//   unbind FN           remove the binding (the story's fallback is used)
//   eval FN [ARG...]    {"eval":FN,"result":V,"output":TEXT}; ARGs are JSON literals
//   jump PATH           ChoosePathString(PATH); prints {"jump":PATH}
//   tags PATH           {"tags_at":PATH,"tags":[...]}
//   visits PATH         {"visits":PATH,"count":N}
//   get VAR             {"var":VAR,"value":V}
//   set VAR VALUE       set a global variable (observers print as they run)
//   turn                {"turn":N}, the current turn index
//   roundtrip           state to JSON, a fresh story loads it, play goes on with that one;
//                       prints {"roundtrip":true}
//   reset               ResetState(); prints {"reset":true}
// --explore jumps to every top-level knot in turn (see explore()), with fallbacks on.
// A plain transcript plays with external function fallbacks off, the reference runtime's
// default; an operations script turns them on, as the game does.
// With -o the transcript goes to a file and the exit status is 0 even after an error line.
// Values print as numbers, booleans, strings, {"list":["origin.item",...]},
// {"divert":PATH} or null. Any story error prints {"error":true} and ends the run.
'use strict';
const fs = require('fs');
const drv = require('./ink-driver');

const USAGE = 'usage: transcript.js STORY.json [MAX_PICKS] [--ops FILE | --explore] [-o OUT.jsonl]\n';

function parseArgs(argv) {
  const args = { maxPicks: drv.DEFAULT_MAX_PICKS };
  const rest = [];
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--ops' || argv[i] === '-o') {
      if (i + 1 >= argv.length) throw drv.usageError(`${argv[i]} needs a file`);
      args[argv[i] === '-o' ? 'out' : 'ops'] = argv[++i];
    } else if (argv[i] === '--explore') {
      args.explore = true;
    } else if (argv[i] === '-h' || argv[i] === '--help') {
      process.stdout.write(USAGE);
      process.exit(0);
    } else {
      rest.push(argv[i]);
    }
  }
  if (rest.length < 1 || rest.length > 2) throw drv.usageError('expected STORY.json [MAX_PICKS]');
  args.story = rest[0];
  if (rest.length === 2) {
    try { args.maxPicks = drv.parseCount(rest[1], 'MAX_PICKS'); } catch (e) { throw drv.usageError(e.message); }
  }
  return args;
}

// Splits an operation line into words; a JSON string literal may hold spaces.
function splitOp(line) {
  const words = [];
  const re = /\s*("(?:[^"\\]|\\.)*"|\S+)/g;
  let m;
  while ((m = re.exec(line)) !== null) words.push(m[1]);
  return words;
}

function readOps(file) {
  const ops = [];
  fs.readFileSync(file, 'utf8').split('\n').forEach((raw, i) => {
    const line = raw.replace(/^\s*#.*$/, '').trim();
    if (line) ops.push({ words: splitOp(line), where: `${file}:${i + 1}` });
  });
  return ops;
}

function literal(word, where) {
  try { return JSON.parse(word); } catch (e) { throw new Error(`${where}: bad value ${word}`); }
}

const externalKinds = {
  sum: (args) => args.reduce((a, b) => a + b, 0),
  first: (args) => args[0],
  none: () => undefined,
};

class OpsRunner {
  constructor(storyFile, maxPicks, out) {
    this.storyText = drv.readStoryText(storyFile);
    this.storyFile = storyFile;
    this.maxPicks = maxPicks;
    this.out = out;
    this.counter = { picks: 0 };
    this.observed = [];
    this.bound = new Map();
    this.story = this.freshStory();
  }

  freshStory() {
    const story = drv.loadStory(this.storyFile, this.storyText);
    for (const name of this.observed) this.attachObserver(story, name);
    for (const [name, kind] of this.bound) this.attachExternal(story, name, kind);
    return story;
  }

  attachObserver(story, name) {
    story.ObserveVariable(name, (varName, value) => {
      this.out.emit({ observed: varName, value: drv.valueToJson(value) });
    });
  }

  attachExternal(story, name, kind) {
    story.BindExternalFunctionGeneral(name, (args) => {
      this.out.emit({ call: name, args: args.map(drv.valueToJson) });
      return externalKinds[kind](args);
    });
  }

  // Returns false once the run is over (an error line or the end of a final play).
  run(op) {
    const [name, ...a] = op.words;
    const s = this.story;
    switch (name) {
      case 'play': {
        const until = a.length ? drv.parseCount(a[0], `${op.where}: play`) : Infinity;
        const r = drv.play(s, this.out, this.counter, { maxPicks: this.maxPicks, untilPicks: until });
        return r !== 'error';
      }
      case 'lines': {
        const n = drv.parseCount(a[0], `${op.where}: lines`);
        for (let i = 0; i < n && s.canContinue; i++) {
          const text = s.Continue();
          this.out.emit({ text, tags: s.currentTags || [] });
        }
        return true;
      }
      case 'observe': this.observed.push(a[0]); this.attachObserver(s, a[0]); return true;
      case 'bind':
        if (!externalKinds[a[1]]) throw new Error(`${op.where}: unknown external kind ${a[1]}`);
        this.bound.set(a[0], a[1]); this.attachExternal(s, a[0], a[1]); return true;
      case 'unbind': this.bound.delete(a[0]); s.UnbindExternalFunction(a[0]); return true;
      case 'eval': {
        const r = s.EvaluateFunction(a[0], a.slice(1).map((w) => literal(w, op.where)), true);
        this.out.emit({ eval: a[0], result: drv.valueToJson(r.returned), output: r.output });
        return true;
      }
      case 'jump': s.ChoosePathString(a[0]); this.out.emit({ jump: a[0] }); return true;
      case 'tags': this.out.emit({ tags_at: a[0], tags: s.TagsForContentAtPath(a[0]) || [] }); return true;
      case 'visits': this.out.emit({ visits: a[0], count: s.state.VisitCountAtPathString(a[0]) || 0 }); return true;
      case 'get': this.out.emit({ var: a[0], value: drv.valueToJson(s.variablesState.$(a[0])) }); return true;
      case 'set': s.variablesState.$(a[0], literal(a[1], op.where)); return true;
      case 'turn': this.out.emit({ turn: s.state.currentTurnIndex }); return true;
      case 'roundtrip': {
        const json = s.state.ToJson();
        this.story = this.freshStory();
        this.story.state.LoadJson(json);
        this.out.emit({ roundtrip: true });
        return true;
      }
      case 'reset': s.ResetState(); this.out.emit({ reset: true }); return true;
      default: throw new Error(`${op.where}: unknown operation ${name}`);
    }
  }

  runAll(ops) {
    for (const op of ops) {
      let goOn;
      try {
        goOn = this.run(op);
      } catch (e) {
        if (/unknown (operation|external)|bad value|must be a whole/.test(e.message)) throw e;
        this.out.emit({ error: true });
        return 3;
      }
      if (!goOn) return 3;
    }
    return 0;
  }
}

// Top-level knots a game could jump to: named containers of the root that take no
// parameters and are not functions (no ~ret among their elements), sorted by name.
function jumpableKnots(text) {
  const root = JSON.parse(text).root;
  const named = root[root.length - 1] || {};
  return Object.keys(named).filter((name) => {
    const c = named[name];
    if (name === 'global decl' || name.startsWith('#') || !Array.isArray(c)) return false;
    const first = c[0];
    if (first && typeof first === 'object' && !Array.isArray(first) && 'temp=' in first) return false;
    return !c.includes('~ret');
  }).sort();
}

// --explore: for every jumpable knot, from a reset state, {"explore":KNOT} and the
// transcript of a jump there, with MAX_PICKS choices at most (errors end only that knot).
function explore(file, maxPicks, out) {
  const text = drv.readStoryText(file);
  const story = drv.loadStory(file, text);
  for (const knot of jumpableKnots(text)) {
    out.emit({ explore: knot });
    try {
      story.ResetState();
      story.ChoosePathString(knot);
    } catch (e) {
      out.emit({ error: true });
      continue;
    }
    drv.play(story, out, { picks: 0 }, { maxPicks });
  }
  return 0;
}

function main(argv) {
  const args = parseArgs(argv);
  drv.quiet.on = Boolean(args.out);
  const out = new drv.Out();
  let status;
  if (args.explore) {
    drv.quiet.on = true;
    status = explore(args.story, args.maxPicks, out);
  } else if (args.ops) {
    status = new OpsRunner(args.story, args.maxPicks, out).runAll(readOps(args.ops));
  } else {
    const story = drv.loadStory(args.story, undefined, false);
    status = drv.play(story, out, { picks: 0 }, { maxPicks: args.maxPicks }) === 'error' ? 3 : 0;
  }
  out.flush(args.out);
  // Written to a file for a build step, a transcript that ends in a story error is still
  // a good result; only a failure to produce it fails the step.
  return args.out ? 0 : status;
}

drv.runMain(main, USAGE);
