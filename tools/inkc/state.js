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
// Exit status: 0, 3 after an {"error":true} line, 1 when the save point is never reached
// or a file cannot be read, 2 on bad usage.
'use strict';
const fs = require('fs');
const drv = require('./ink-driver');

const USAGE =
  'usage: state.js continue STORY.json STATE.json PICKS [MAX_PICKS]\n' +
  '       state.js save STORY.json PICKS LINES OUT_STATE.json [MAX_PICKS]\n';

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

function main(argv) {
  const [mode, ...rest] = argv;
  if (mode === '-h' || mode === '--help') { process.stdout.write(USAGE); return 0; }
  if (mode === 'continue') return continueFromState(rest);
  if (mode === 'save') return saveAndContinue(rest);
  throw drv.usageError(`unknown mode ${mode === undefined ? '(none)' : mode}`);
}

drv.runMain(main, USAGE);
