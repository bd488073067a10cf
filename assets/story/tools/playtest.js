#!/usr/bin/env node
// Plays a compiled Kelvane story with the reference runtime the way the game does, many
// times with different choices, and fails on anything a player could hit: runtime errors,
// dead ends, disabled-only choices, broken mission tags or checkpoint tags, endings or
// achievements that no play-through reaches. Also checks the names and types the game
// reads from the story.
//
// usage: playtest.js LANG_DIR/main.ink STORY.json [--runs N] [--seed S] [--words]
// The contract is checked on STORY.json (the build's output); the play-throughs use a copy
// compiled with every visit counted, so that the endings reached can be told apart.
'use strict';
const fs = require('fs');
const path = require('path');
const inkjs = require(path.join(__dirname, '../../../tools/inkc/node_modules/inkjs'));
const { Story, InkList } = inkjs;

const consoleWarn = console.warn;
console.warn = (...a) => {
  if (typeof a[0] === 'string' && a[0].startsWith('WARNING: Version of ink')) return;
  consoleWarn(...a);
};

const args = process.argv.slice(2);
if (args.length < 2 || args.includes('--help')) {
  process.stdout.write('usage: playtest.js LANG_DIR/main.ink STORY.json [--runs N] [--seed S] [--words]\n');
  process.exit(args.includes('--help') ? 0 : 2);
}
const source = args[0];
const file = args[1];
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? Number(args[i + 1]) : def; };
const RUNS = opt('--runs', 400);
const SHOW = args.includes('--show'); // print the transcript of the run given by --show
let seed = opt('--seed', 12345);
const rand = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
const pick = (arr) => arr[Math.floor(rand() * arr.length)];

const readJson = (f) => fs.readFileSync(f, 'utf8').replace(/^\uFEFF/, '');
const text = readJson(file);
const counted = path.join(require('os').tmpdir(), `kelvane-playtest-${process.pid}.json`);
require('child_process').execFileSync(path.join(__dirname, '../../../tools/inkc/node_modules/.bin/inkjs-compiler'),
  ['-c', '-o', counted, source], { stdio: ['ignore', 'ignore', 'inherit'] });
const playText = readJson(counted);
fs.unlinkSync(counted);
const failures = [];
const fail = (msg) => { if (failures.length < 50) failures.push(msg); };

const UI_KEYS = fs.readFileSync(path.join(__dirname, 'ui_keys.txt'), 'utf8').split('\n').filter(Boolean);
const MISSIONS = ['mission_relay', 'mission_convoy', 'mission_ruins', 'mission_drones', 'mission_rescue', 'mission_raiders'];
const BRANCHES = [
  ['knowledge_planet', 'doria_discovery'], ['knowledge_field', 'kulman_field'],
  ['knowledge_aggression', 'dorians_aggression'], ['knowledge_galactic_union', 'galactic_union']];
const ACHIEVEMENTS = ['ach_battlefield', 'ach_cult_personality', 'ach_forever_war', 'ach_foundation_layer',
  'ach_spaceship_trooper', 'ach_the_captain_on_the_bridge', 'ach_the_final_frontier', 'ach_the_red_pill',
  'ach_the_space_cadet', 'ach_time_machine', 'ach_victors_game'];
const INT_VARS = ['prestige', 'popularity', 'energy', 'maxEnergy', 'days', 'knowledge', 'knowledge_planet_points',
  'knowledge_field_points', 'knowledge_aggression_points', 'knowledge_galactic_union_points'];
const ENDINGS = ['evaluation.triumph', 'evaluation.peace', 'evaluation.voice_of_the_people', 'evaluation.not_enough',
  'evaluation.medal', 'evaluation.recalled', 'the_end'];
const TAG_PREFIXES = ['description: ', 'rewards: ', 'energy: ', 'time: ', 'difficulty: ', 'mission: ', 'levels: ', 'objective: ', 'maxItems: '];

function newStory(t = text) {
  const s = new Story(t);
  s.onError = (msg, type) => { throw new Error(`story ${type === 1 ? 'warning' : 'error'}: ${msg}`); };
  return s;
}

const json = JSON.parse(text);
// The compiled container at a dotted path, or null.
function container(p) {
  let c = json.root;
  for (const part of p.split('.')) {
    const named = c[c.length - 1];
    if (!named || !named[part]) return null;
    c = named[part];
  }
  return c;
}

// ---- Static contract: what the game reads from the untouched "Database" copy. ----
function checkContract() {
  const db = newStory();
  const vs = db.variablesState;
  for (const k of UI_KEYS) {
    const v = vs.$(k);
    if (typeof v !== 'string' || v.trim() === '') fail(`ui key ${k} missing or empty`);
  }
  for (const k of INT_VARS) if (!Number.isInteger(vs.$(k))) fail(`${k} is not an integer`);
  for (const k of ['rank', 'team', 'images', ...BRANCHES.map((b) => b[0])]) if (!(vs.$(k) instanceof InkList)) fail(`${k} is not a list`);
  for (const k of [...ACHIEVEMENTS, 'damage_taken']) if (typeof vs.$(k) !== 'boolean') fail(`${k} is not a boolean`);
  if (vs.$('maxEnergy') <= 0) fail('maxEnergy must be positive');
  const rankItems = [...vs.$('rank').all.orderedItems.map((kv) => kv.Key.itemName)];
  if (!rankItems.includes('general')) fail('rank has no item general');
  for (const r of rankItems) {
    const out = db.EvaluateFunction('echo_rank', [r]);
    if (typeof out !== 'string' || out === r) fail(`echo_rank(${r}) gives no label`);
  }
  const teamItems = vs.$('team').all.orderedItems.map((kv) => kv.Key.itemName);
  for (const m of ['psychologist', 'marketing_agent', 'detective', 'doctor', 'hacker']) {
    if (!teamItems.includes(m)) fail(`team has no item ${m}`);
    const out = db.EvaluateFunction('echo_team', [m]);
    if (typeof out !== 'string' || out === m) fail(`echo_team(${m}) gives no label`);
  }
  for (let d = -1; d <= 40; d++) {
    const out = db.EvaluateFunction('display_days', [d]);
    if (typeof out !== 'string' || out === '') fail(`display_days(${d}) gives no text`);
  }
  const imageItems = vs.$('images').all.orderedItems.map((kv) => kv.Key.itemName);
  imageItems.forEach((name, i) => {
    if (name !== `picture_${String(i + 1).padStart(2, '0')}_normal`) fail(`image item ${i + 1} is ${name}`);
  });
  // Each branch list knows its own four levels, even while it is empty (the secrets window lists them).
  for (const [list] of BRANCHES) {
    const levels = vs.$(list).all.orderedItems.map((kv) => kv.Key.itemName).join(',');
    if (levels !== 'low,medium,high,extreme') fail(`${list} levels are ${levels}`);
    if (vs.$(list).toString() !== '') fail(`${list} does not start empty`);
  }
  if (!Number.isInteger(newStory().EvaluateFunction('get_completed_knowledge_branches', []))) fail('get_completed_knowledge_branches is not an integer');
  for (const knot of ['tutorial_mission', ...MISSIONS]) {
    const tags = db.TagsForContentAtPath(knot) || [];
    if (tags.length !== 9) { fail(`${knot} has ${tags.length} tags, not 9`); continue; }
    tags.forEach((t, i) => {
      if (!t.startsWith(TAG_PREFIXES[i])) fail(`${knot} tag ${i} "${t}" lacks "${TAG_PREFIXES[i]}"`);
      const value = t.split(TAG_PREFIXES[i]).join('').trim();
      if ([5, 6, 8].includes(i) && !/^[+-]?\d+$/.test(value)) fail(`${knot} tag ${i} "${t}" is not an integer`);
      if (value === '') fail(`${knot} tag ${i} is empty`);
    });
    if (!['EASY', 'MEDIUM', 'HARD'].includes(tags[4].replace(TAG_PREFIXES[4], '').toUpperCase())) fail(`${knot} difficulty ${tags[4]}`);
    for (const st of ['victory', 'defeat']) if (!container(`${knot}.${st}`)) fail(`${knot}.${st} missing`);
  }
  // Visit counts the game asks for must be recorded by the runtime.
  for (const p of ['main', 'travel_to_doria', ...MISSIONS.map((m) => `${m}.victory`)]) {
    const c = container(p);
    const meta = c && c[c.length - 1];
    if (!(meta && (meta['#f'] & 1))) fail(`visits of ${p} are not counted`);
  }
  for (const k of ['intro', 'character_creation', 'main', 'travel_to_doria', 'evaluation', 'the_end', 'secrets',
    ...BRANCHES.map((b) => b[1])]) {
    if (!json.root[json.root.length - 1][k]) fail(`knot ${k} missing`);
  }
}

// ---- Play-throughs, driving the story as the game does. ----
const seen = { endings: {}, ach: {}, images: new Set(), checkpoints: {}, lines: new Set(), missionsWon: {}, levels: {} };

function lineKind(line) {
  const t = line.trim();
  if (t === '>>>BATTLE') return 'battle';
  if (t.includes('>>>MAP')) return 'map';
  if (t.includes('>>>IMAGE:')) return 'image';
  if (t.includes('>>>CHECKPOINT')) return 'checkpoint';
  if (t.includes('>>>TUTORIAL')) return 'tutorial';
  if (t.includes('>>>SECRETS')) return 'secrets';
  if (t === '>>>CREATE_CHARACTER') return 'create';
  if (t.startsWith('>>>')) return 'bad';
  return 'text';
}

const GATE_MISSIONS = ['mission_ruins', 'mission_drones', 'mission_rescue', 'mission_raiders'];
const won = (s, m) => s.state.VisitCountAtPathString(`${m}.victory`) > 0;
const inTeam = (s, m) => s.variablesState.$('team').ContainsItemNamed(m);

// Whether the next lead of a branch can be followed now (the same gates as the story's).
function leadReady(s, list, knot) {
  const level = s.variablesState.$(list).toString();
  const gates = {
    doria_discovery: { medium: () => won(s, 'mission_ruins'), high: () => inTeam(s, 'psychologist') || (s.variablesState.$('ashka_trust') >= 4 && s.variablesState.$('met_ashka')) },
    kulman_field: { high: () => won(s, 'mission_rescue') },
    dorians_aggression: { low: () => true, medium: () => inTeam(s, 'detective'), high: () => won(s, 'mission_raiders') },
    galactic_union: { medium: () => inTeam(s, 'hacker'), high: () => won(s, 'mission_drones') },
  };
  const g = gates[knot][level];
  return g ? g() : true;
}

// Whether taking a choice visits a path matching re before the next stop (the story is
// put back as it was).
const WATCHED = ['camp.recruit_quill', 'camp.recruit_teo', 'camp.recruit_lena', 'camp.recruit_amari',
  'camp.recruit_nix', 'camp.trading_post', 'main'];
function leadsTo(s, choice, re) {
  const snap = s.state.ToJson();
  const before = WATCHED.map((p) => s.state.VisitCountAtPathString(p));
  s.ChooseChoiceIndex(choice.index);
  while (s.canContinue) s.Continue();
  const hit = WATCHED.some((p, i) => re.test(p) && s.state.VisitCountAtPathString(p) > before[i]);
  s.state.LoadJson(snap);
  return hit;
}

// Planning players: which missions and mysteries each one works on.
const PLANS = {
  hero: { missions: ['mission_relay', 'mission_convoy', ...GATE_MISSIONS], branches: BRANCHES.map((x) => x[1]) },
  scholar: { missions: GATE_MISSIONS, branches: BRANCHES.map((x) => x[1]) },
  victor: { missions: ['mission_relay', 'mission_convoy', 'mission_ruins', 'mission_drones', 'mission_rescue'],
    branches: ['doria_discovery', 'kulman_field', 'galactic_union'] },
  peacemaker: { missions: ['mission_convoy', 'mission_ruins', 'mission_rescue', 'mission_raiders'],
    branches: ['dorians_aggression', 'doria_discovery', 'kulman_field'] },
};

// A planning player: choices are recognised by where they lead in the script, so the plan
// works for every language. Hub choices: main c-0 board, c-1 lead, c-2 camp, c-3 rest,
// c-4 leave; at the hearing g-0.c-1 is the whole truth. In the camp it looks ahead.
function plan(s, enabled, kind) {
  const by = (re) => enabled.find((c) => re.test(c.targetPath.toString()));
  const v = (n) => s.variablesState.$(n);
  const where = enabled[0].targetPath.toString().replace(/\.c-\d+$/, '');
  const p = PLANS[kind];
  if (where === 'main.0') {
    const openMissions = p.missions.filter((m) => !won(s, m));
    const openLeads = BRANCHES.filter(([l, k]) => p.branches.includes(k) && v(l).toString() !== 'extreme' && leadReady(s, l, k));
    if (v('days') <= 1 || (!openMissions.length && !openLeads.length)) return by(/^main\.0\.c-4$/);
    if (v('energy') <= 4 && by(/^main\.0\.c-3$/)) return by(/^main\.0\.c-3$/);
    if (v('team').Count < 5 && s.state.VisitCountAtPathString('main') % 4 === 0) return by(/^main\.0\.c-2$/);
    if (openLeads.length && (!openMissions.length || rand() < 0.5)) return by(/^main\.0\.c-1$/);
    if (openMissions.length) return by(/^main\.0\.c-0$/);
    return by(/^main\.0\.c-1$/);
  }
  if (where === 'camp.0') {
    // Recruit first (found by looking ahead), the peacemaker visits Ashka, then back.
    const recruit = enabled.find((c) => leadsTo(s, c, /^camp\.recruit_/));
    return recruit || (kind === 'peacemaker' && enabled.find((c) => leadsTo(s, c, /^camp\.trading_post$/)))
      || enabled.find((c) => leadsTo(s, c, /^main$/));
  }
  if (where === 'evaluation.0.g-0') return by(/^evaluation\.0\.g-0\.c-1$/);
  return pick(enabled);
}

function playOnce(run) {
  const s = newStory(playText);
  // 0 random, 1 random but good at battles, 2 reckless player, 3 and up: the planners.
  const style = run % 7;
  const strong = style === 1 || style >= 3;
  const planner = [null, null, null, 'hero', 'scholar', 'victor', 'peacemaker'][style];
  let mission = null;
  let steps = 0;
  let intro = true;
  const knots = [];
  const visit = (p) => { knots.push(p); };
  for (;;) {
    if (++steps > 3000) { fail(`run ${run}: no end after 3000 steps (${knots.slice(-5).join(' ')})`); return; }
    const flags = {};
    while (s.canContinue) {
      const line = s.Continue();
      const kind = lineKind(line);
      flags[kind] = true;
      if (kind === 'bad') fail(`unknown command line "${line.trim()}"`);
      if (kind === 'text' && line.trim() !== '') seen.lines.add(line.trim());
      // Inline conditions that print nothing must not leave doubled or stray spaces.
      if (kind === 'text' && /\S\s{2,}\S|\s[.,;:!?](\s|$)/.test(line.trim())) fail(`spacing in "${line.trim()}"`);
      if (SHOW) console.log(line.trim() === '' ? '...' : line.trim());
      if (kind === 'checkpoint') {
        const tags = s.currentTags || [];
        if (tags.length < 2 || !/^\d+$/.test(tags[0])) fail(`checkpoint with tags ${JSON.stringify(tags)}`);
        else seen.checkpoints[tags[0]] = tags[1];
      }
      if (kind === 'image') {
        const n = (line.match(/\d+/) || ['1'])[0];
        seen.images.add(n);
        if (!s.variablesState.$('images').ContainsItemNamed(`picture_${n.padStart(2, '0')}_normal`)) fail(`picture ${n} shown but not unlocked`);
      }
      if (kind === 'create' && !intro) fail('character creation marker outside the intro');
    }
    for (const k of INT_VARS) if (!Number.isInteger(s.variablesState.$(k))) fail(`${k} became ${s.variablesState.$(k)}`);
    const choices = s.currentChoices;
    if (choices.length > 0) {
      const enabled = choices.filter((c) => !c.text.includes('<0>'));
      if (enabled.length === 0) { fail(`only disabled choices at ${knots.slice(-3).join(' ')}: ${choices.map((c) => c.text).join(' | ')}`); return; }
      let c = planner ? plan(s, enabled, planner) : pick(enabled);
      if (!c) { fail(`planner found no choice among ${enabled.map((x) => x.targetPath.toString()).join(" ")}`); c = pick(enabled); }
      if (style === 2) {
        // A reckless player never rests, retries lost battles and gives the easy report.
        const options = enabled.filter((x) => !/^main\.0\.c-3$/.test(x.targetPath.toString()));
        c = options.find((x) => /^evaluation\.0\.g-0\.c-2$/.test(x.targetPath.toString())) || pick(options);
      }
      if (!planner && !intro && s.state.VisitCountAtPathString('main') > 0 && rand() < (style === 0 ? 0.004 : 0.001)) {
        visit('evaluation'); s.ChoosePathString('evaluation'); continue; // the leave-planet button
      }
      if (SHOW) console.log(`\n  [${choices.map((x) => x.text).join(' | ')}]\n  >> ${c.text}\n`);
      s.ChooseChoiceIndex(c.index);
      continue;
    }
    if (flags.create) { intro = false; visit('character_creation'); s.ChoosePathString('character_creation'); continue; }
    if (intro) { fail('the intro ends without the character creation marker'); return; }
    if (flags.battle || flags.tutorial) {
      const knot = flags.tutorial ? 'tutorial_mission' : mission;
      if (!knot) { fail('battle offered outside a mission'); return; }
      const winP = strong ? 0.9 : style === 2 ? 0.35 : 0.6;
      let energy = s.variablesState.$('energy');
      // Retries cost one energy each outside the tutorial and are only offered above 0.
      while (!flags.tutorial && rand() < (style === 2 ? 0.85 : 0.3) && energy > 0) { energy -= 1; s.variablesState.$('energy', energy); }
      if (rand() < winP) {
        if (rand() < 0.5) s.variablesState.$('damage_taken', false);
        s.ChoosePathString(`${knot}.victory`);
        if (knot !== 'tutorial_mission') seen.missionsWon[knot] = (seen.missionsWon[knot] || 0) + 1;
      } else {
        s.ChoosePathString(`${knot}.defeat`);
        if (!flags.tutorial && s.variablesState.$('energy') <= 0) { visit('the_end'); s.ChoosePathString('the_end'); }
      }
      continue;
    }
    if (flags.map) {
      const open = MISSIONS.filter((m) => s.state.VisitCountAtPathString(`${m}.victory`) === 0);
      if (open.length === 0) fail('map offered with no mission left');
      if (open.length === 0 || rand() < (strong ? 0.05 : 0.2)) { visit('main'); s.ChoosePathString('main'); continue; }
      const planned = planner ? open.filter((m) => PLANS[planner].missions.includes(m)) : [];
      mission = planned.length ? pick(planned) : pick(open);
      visit(mission); s.ChoosePathString(mission); continue;
    }
    if (flags.secrets) {
      const open = BRANCHES.filter(([v]) => s.variablesState.$(v).toString() !== 'extreme');
      if (open.length === 0) fail('secrets offered with every branch complete');
      if (open.length === 0 || rand() < (strong ? 0.05 : 0.2)) { visit('main'); s.ChoosePathString('main'); continue; }
      const ready = open.filter(([v, k]) => leadReady(s, v, k) && (!planner || PLANS[planner].branches.includes(k)));
      const [, knot] = planner && ready.length ? pick(ready) : pick(open);
      visit(knot); s.ChoosePathString(knot); continue;
    }
    // End of the flow: it must be one of the endings.
    if (s.state.VisitCountAtPathString('the_end') === 0) { fail(`dead end after ${knots.slice(-4).join(' ')}`); return; }
    const reached = s.variablesState.$('left_planet')
      ? ENDINGS.filter((e) => e !== 'the_end' && s.state.VisitCountAtPathString(e) > 0) : ['the_end'];
    if (!reached.length) fail('left the planet without an ending of the evaluation');
    for (const e of reached) seen.endings[e] = (seen.endings[e] || 0) + 1;
    for (const a of ACHIEVEMENTS) if (s.variablesState.$(a)) seen.ach[a] = (seen.ach[a] || 0) + 1;
    if (args.includes('--stats')) {
      const v = (n) => s.variablesState.$(n);
      console.log(`style ${style}: ${reached.join(',')} prestige ${v('prestige')} popularity ${v('popularity')} knowledge ${v('knowledge')} rank ${v('rank')} team ${v('team')} days ${v('days')} energy ${v('energy')} branches ${s.EvaluateFunction('get_completed_knowledge_branches', [])} won ${s.EvaluateFunction('missions_won', [])}`);
    }
    for (const [v] of BRANCHES) { const l = s.variablesState.$(v).toString() || 'none'; seen.levels[`${v}=${l}`] = (seen.levels[`${v}=${l}`] || 0) + 1; }
    // Round-trip the state, as saves and checkpoints do.
    const again = newStory(playText);
    again.state.LoadJson(s.state.ToJson());
    return;
  }
}

try {
  checkContract();
  const only = SHOW ? opt('--show', 0) : -1;
  for (let r = only >= 0 ? only : 0; r < (only >= 0 ? only + 1 : RUNS); r++) {
    try { playOnce(r); } catch (e) { fail(`run ${r}: ${e.message}`); }
  }
} catch (e) {
  fail(e.stack || String(e));
}

const missingEndings = ENDINGS.filter((e) => !seen.endings[e]);
const missingAch = ACHIEVEMENTS.filter((a) => !seen.ach[a]);
const missingPictures = [];
for (let i = 1; i <= 14; i++) if (!seen.images.has(String(i))) missingPictures.push(i);
if (missingEndings.length) fail(`endings never reached: ${missingEndings.join(', ')}`);
if (missingAch.length) fail(`achievements never earned: ${missingAch.join(', ')}`);
if (missingPictures.length) fail(`pictures never shown: ${missingPictures.join(', ')}`);
const unwon = MISSIONS.filter((m) => !seen.missionsWon[m]);
if (unwon.length) fail(`missions never won: ${unwon.join(', ')}`);

console.log(`runs: ${RUNS}`);
console.log(`endings: ${JSON.stringify(seen.endings)}`);
console.log(`achievements: ${JSON.stringify(seen.ach)}`);
console.log(`checkpoints: ${JSON.stringify(seen.checkpoints)}`);
console.log(`branch levels at the end: ${JSON.stringify(seen.levels)}`);
if (args.includes('--words')) {
  const words = [...seen.lines].map((l) => l.replace(/>>[A-Z_]+>>/g, '').split(/\s+/).filter((w) => /\p{L}/u.test(w)).length).reduce((a, b) => a + b, 0);
  console.log(`distinct displayed lines: ${seen.lines.size}, words in them: ${words}`);
}
if (failures.length) {
  console.log(`FAILED (${failures.length}):`);
  for (const f of failures) console.log(`  ${f}`);
  process.exit(1);
}
console.log('OK');
