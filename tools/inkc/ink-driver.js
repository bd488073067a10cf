// Shared part of the reference drivers: plays a story with inkjs by the transcript rule
// and writes one JSON object per line, the same protocol as `kelvane-ink transcript`.
//
// Pick rule: when the story offers choices, take (choices taken so far) mod (offered).
// Lines: {"text","tags"} after every Continue(), {"choices","pick"}, {"end":true},
// {"stopped":true} once maxPicks choices were taken and more are offered, and
// {"error":true} when the runtime reports a story error (nothing follows).
'use strict';
const fs = require('fs');
const { Story, InkList } = require('inkjs');

const DEFAULT_MAX_PICKS = 200;

// inkjs 2.4.0 warns on every load of an inkVersion 21 story although it plays it fully;
// the note would bury the drivers' own messages.
const consoleWarn = console.warn;
console.warn = (...args) => {
  if (typeof args[0] === 'string' && args[0].startsWith('WARNING: Version of ink')) return;
  consoleWarn(...args);
};

function readStoryText(file) {
  let text = fs.readFileSync(file, 'utf8');
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  return text;
}

// Loads a story; a failure to load is not a transcript line but a usage fault of the file.
// `fallbacks`: whether unbound external functions may use the story's own fallback. The
// game allows them (our runtime's default); the plain transcript keeps the runtimes'
// original default, off.
function loadStory(file, text, fallbacks = true) {
  try {
    const story = new Story(text === undefined ? readStoryText(file) : text);
    story.allowExternalFunctionFallbacks = fallbacks;
    return story;
  } catch (e) {
    throw new Error(`${file}: cannot load story: ${e.message || e}`);
  }
}

// A value as both drivers print it: numbers, booleans and strings as themselves, lists as
// {"list": ["origin.item", ...]} in ink's order, divert targets as {"divert": path}, void as null.
function valueToJson(v) {
  if (v === undefined || v === null) return null;
  if (v instanceof InkList) return { list: v.orderedItems.map((kv) => kv.Key.fullName) };
  if (typeof v === 'object' && v.componentsString !== undefined) return { divert: v.componentsString };
  if (typeof v === 'object' && v.constructor && v.constructor.name === 'Path') return { divert: v.toString() };
  return v;
}

// Set by a driver that writes expected transcripts at build time, where a story error is
// an expected result and not news.
const quiet = { on: false };

// Writes lines to a buffer so that a driver prints the whole transcript at once.
class Out {
  constructor() { this.lines = []; }
  emit(obj) { this.lines.push(JSON.stringify(obj)); }
  flush(file) {
    const text = this.lines.length ? this.lines.join('\n') + '\n' : '';
    if (file) fs.writeFileSync(file, text); else process.stdout.write(text);
  }
}

// True when the story raised an error that the caller must report.
function storyHasError(story) {
  return story.hasError;
}

// The transcript loop. `counter.picks` is the number of choices taken so far and is updated.
// Pauses right after the choice that makes it `untilPicks`, or where choices are offered
// when it already is (no line printed: the caller goes on later); prints "stopped" when
// maxPicks is reached. Returns 'end', 'stopped', 'paused' or 'error'.
function play(story, out, counter, { maxPicks = DEFAULT_MAX_PICKS, untilPicks = Infinity } = {}) {
  try {
    for (;;) {
      while (story.canContinue) {
        const text = story.Continue();
        if (storyHasError(story)) { out.emit({ error: true }); return 'error'; }
        out.emit({ text, tags: story.currentTags || [] });
      }
      const choices = story.currentChoices;
      if (choices.length === 0) { out.emit({ end: true }); return 'end'; }
      if (counter.picks >= untilPicks) return 'paused';
      if (counter.picks >= maxPicks) { out.emit({ stopped: true }); return 'stopped'; }
      const pick = counter.picks % choices.length;
      out.emit({ choices: choices.map((c) => c.text), pick });
      story.ChooseChoiceIndex(pick);
      counter.picks++;
      if (counter.picks >= untilPicks) return 'paused';
    }
  } catch (e) {
    out.emit({ error: true });
    if (!quiet.on) process.stderr.write(`story error: ${e && e.message ? e.message : e}\n`);
    return 'error';
  }
}

// Plays silently to a save point: right after the `picks`th choice (or at the start when
// `picks` is 0), then `lines` more Continue() calls (lines < 0: on to where choices are offered). Returns false when the
// story ended first.
function playTo(story, counter, picks, lines) {
  const sink = new Out();
  if (picks > 0 && play(story, sink, counter, { untilPicks: picks }) !== 'paused') return false;
  if (lines < 0) return play(story, sink, counter, { untilPicks: picks }) === 'paused';
  for (let i = 0; i < lines; i++) {
    if (!story.canContinue) return false;
    story.Continue();
  }
  return story.canContinue;
}

function parseCount(text, what) {
  if (!/^\d+$/.test(text || '')) throw new Error(`${what} must be a whole number, got "${text}"`);
  return Number(text);
}

// Runs `main` and turns a thrown Error into a message and exit status 1 (2 for usage).
function runMain(main, usage) {
  try {
    const status = main(process.argv.slice(2));
    process.exitCode = status || 0;
  } catch (e) {
    if (e && e.usage) {
      process.stderr.write(`${e.message}\n${usage}`);
      process.exitCode = 2;
    } else {
      process.stderr.write(`${e && e.message ? e.message : e}\n`);
      process.exitCode = 1;
    }
  }
}

function usageError(message) {
  const e = new Error(message);
  e.usage = true;
  return e;
}

module.exports = {
  DEFAULT_MAX_PICKS, Story, InkList, readStoryText, loadStory, valueToJson, Out,
  play, playTo, parseCount, runMain, usageError, quiet,
};
