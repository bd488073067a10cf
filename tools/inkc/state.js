#!/usr/bin/env node
// State differential driver: moves ink states between our runtime and inkjs.
//
//   state.js continue STORY.json STATE.json PICKS [MAX_PICKS]
//       Loads the story, restores STATE.json (written by either runtime), and prints the
//       transcript from there on by the pick rule, counting PICKS choices already taken.
//   state.js save STORY.json PICKS LINES OUT_STATE.json [MAX_PICKS]
//       Plays silently to a save point (right after the PICKSth choice, then LINES more
//       lines; LINES -1 means on to where choices are offered), writes the state there to
//       OUT_STATE.json, then prints the transcript of the rest of the play.
//   state.js sweep STORY.json DIR
//       Plays the whole transcript and saves the state before every Continue() and
//       wherever choices are offered: DIR/transcript.jsonl, DIR/state_I.json and
//       DIR/points.json, a list of {"picks":P,"line":L} (L = transcript lines before it).
//   state.js continue-all STORY.json DIR
//       For every DIR/points.json entry, restores DIR/state_I.json (written by either
//       runtime) and writes the rest of the play to DIR/cont_I.jsonl.
// Exit status: 0, 3 after an {"error":true} line, 1 when the save point is never reached
// or a file cannot be read, 2 on bad usage.
'use strict';
const fs = require('fs');
const drv = require('./ink-driver');

const USAGE =
  'usage: state.js continue STORY.json STATE.json PICKS [MAX_PICKS]\n' +
  '       state.js save STORY.json PICKS LINES OUT_STATE.json [MAX_PICKS]\n' +
  '       state.js sweep STORY.json DIR\n' +
  '       state.js continue-all STORY.json DIR\n';

function count(text, what) {
  try { return drv.parseCount(text, what); } catch (e) { throw drv.usageError(e.message); }
}

function finish(story, counter, maxPicks) {
  const out = new drv.Out();
  const result = drv.play(story, out, counter, { maxPicks });
  out.flush();
  return result === 'error' ? 3 : 0;
}

function continueFromState([storyFile, stateFile, picks, maxPicks]) {
  if (!stateFile || picks === undefined) throw drv.usageError('continue needs STORY.json STATE.json PICKS');
  const counter = { picks: count(picks, 'PICKS') };
  const max = maxPicks === undefined ? drv.DEFAULT_MAX_PICKS : count(maxPicks, 'MAX_PICKS');
  const story = drv.loadStory(storyFile);
  let state = fs.readFileSync(stateFile, 'utf8');
  if (state.charCodeAt(0) === 0xfeff) state = state.slice(1);
  try {
    story.state.LoadJson(state);
  } catch (e) {
    throw new Error(`${stateFile}: cannot load state: ${e.message || e}`);
  }
  return finish(story, counter, max);
}

function saveAndContinue([storyFile, picks, lines, outFile, maxPicks]) {
  if (!outFile) throw drv.usageError('save needs STORY.json PICKS LINES OUT_STATE.json');
  const pickCount = count(picks, 'PICKS');
  const lineCount = lines === '-1' ? -1 : count(lines, 'LINES');
  const max = maxPicks === undefined ? drv.DEFAULT_MAX_PICKS : count(maxPicks, 'MAX_PICKS');
  const story = drv.loadStory(storyFile);
  const counter = { picks: 0 };
  if (!drv.playTo(story, counter, pickCount, lineCount)) {
    throw new Error(`${storyFile}: the story ends before pick ${pickCount} + line ${lineCount}`);
  }
  fs.writeFileSync(outFile, story.state.ToJson());
  return finish(story, counter, max);
}

const MAX_POINTS = 400;

function sweep([storyFile, dir]) {
  if (!dir) throw drv.usageError('sweep needs STORY.json DIR');
  const story = drv.loadStory(storyFile);
  const out = new drv.Out();
  const points = [];
  const mark = (picks) => {
    if (points.length >= MAX_POINTS) return;
    fs.writeFileSync(`${dir}/state_${points.length}.json`, story.state.ToJson());
    points.push({ picks, line: out.lines.length });
  };
  let picks = 0;
  try {
    for (;;) {
      while (story.canContinue) {
        mark(picks);
        const text = story.Continue();
        out.emit({ text, tags: story.currentTags || [] });
      }
      const choices = story.currentChoices;
      if (choices.length === 0) { out.emit({ end: true }); break; }
      if (picks >= drv.DEFAULT_MAX_PICKS) { out.emit({ stopped: true }); break; }
      mark(picks);
      const pick = picks % choices.length;
      out.emit({ choices: choices.map((c) => c.text), pick });
      story.ChooseChoiceIndex(pick);
      picks++;
    }
  } catch (e) {
    out.emit({ error: true });
  }
  out.flush(`${dir}/transcript.jsonl`);
  fs.writeFileSync(`${dir}/points.json`, JSON.stringify(points));
  return 0;
}

function continueAll([storyFile, dir]) {
  if (!dir) throw drv.usageError('continue-all needs STORY.json DIR');
  const text = drv.readStoryText(storyFile);
  const points = JSON.parse(fs.readFileSync(`${dir}/points.json`, 'utf8'));
  drv.quiet.on = true;
  points.forEach((point, i) => {
    const story = drv.loadStory(storyFile, text);
    const out = new drv.Out();
    try {
      story.state.LoadJson(fs.readFileSync(`${dir}/state_${i}.json`, 'utf8'));
      drv.play(story, out, { picks: point.picks });
    } catch (e) {
      out.emit({ error: true, load: String(e.message || e) });
    }
    out.flush(`${dir}/cont_${i}.jsonl`);
  });
  return 0;
}

function main(argv) {
  const [mode, ...rest] = argv;
  if (mode === '-h' || mode === '--help') { process.stdout.write(USAGE); return 0; }
  if (mode === 'continue') return continueFromState(rest);
  if (mode === 'save') return saveAndContinue(rest);
  if (mode === 'sweep') return sweep(rest);
  if (mode === 'continue-all') return continueAll(rest);
  throw drv.usageError(`unknown mode ${mode === undefined ? '(none)' : mode}`);
}

drv.runMain(main, USAGE);
