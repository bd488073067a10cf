#!/usr/bin/env node
// Reference bench driver: times inkjs on the same work as `kelvane-ink bench` and prints
// the same JSON line of medians, so the two can be set side by side.
//
//   bench.js STORY.json [REPS]     (REPS default 20)
//
// Each repetition: load from the text already in memory, one play-through by the pick
// rule (no output), state to JSON, state from JSON. The first repetition runs before the
// JIT has warmed up and is not counted.
'use strict';
const drv = require('./ink-driver');

const USAGE = 'usage: bench.js STORY.json [REPS]\n';

function micros(a, b) {
  return Number(b - a) / 1000;
}

function median(values) {
  const v = [...values].sort((x, y) => x - y);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Counts the lines of a play-through without writing any.
class CountingOut {
  constructor() { this.lines = 0; this.failed = false; }
  emit(obj) {
    if (obj.text !== undefined) this.lines++;
    if (obj.error) this.failed = true;
  }
}

function runOnce(file, text) {
  const t0 = process.hrtime.bigint();
  const story = drv.loadStory(file, text);
  const t1 = process.hrtime.bigint();
  const out = new CountingOut();
  drv.play(story, out, { picks: 0 });
  const t2 = process.hrtime.bigint();
  if (out.failed) throw new Error(`${file}: story error during the play-through`);
  const state = story.state.ToJson();
  const t3 = process.hrtime.bigint();
  story.state.LoadJson(state);
  const t4 = process.hrtime.bigint();
  return { load: micros(t0, t1), play: micros(t1, t2), save: micros(t2, t3), restore: micros(t3, t4), lines: out.lines };
}

function main(argv) {
  if (argv[0] === '-h' || argv[0] === '--help') { process.stdout.write(USAGE); return 0; }
  if (argv.length < 1 || argv.length > 2) throw drv.usageError('expected STORY.json [REPS]');
  let reps = 20;
  if (argv.length === 2) {
    try { reps = drv.parseCount(argv[1], 'REPS'); } catch (e) { throw drv.usageError(e.message); }
    if (reps === 0) throw drv.usageError('REPS must be at least 1');
  }
  const text = drv.readStoryText(argv[0]);
  const samples = [];
  for (let i = 0; i <= reps; i++) {
    const s = runOnce(argv[0], text);
    if (i > 0) samples.push(s);
  }
  const pick = (key) => median(samples.map((s) => s[key]));
  process.stdout.write(JSON.stringify({
    load_us: pick('load'), play_us: pick('play'), save_us: pick('save'), restore_us: pick('restore'),
    lines: samples[samples.length - 1].lines,
  }) + '\n');
  return 0;
}

drv.runMain(main, USAGE);
