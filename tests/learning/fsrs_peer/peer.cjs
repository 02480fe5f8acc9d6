// Runs the reference scheduler (ts-fsrs, default options, fuzz off) over review histories.
// stdin: one history a line, a JSON array of [unixSeconds, rating] pairs (rating 1..4), the
// card new before the first review. stdout: one line a history, a flat JSON array with seven
// numbers per review: stability, difficulty, due (unix seconds), state, step, reps, lapses;
// then a last line "compute_ms X": the fastest of --repeat N passes over all histories
// (default 1), timed with process.hrtime around the scheduling alone.
'use strict';
const { fsrs, createEmptyCard } = require('ts-fsrs');

const repeatAt = process.argv.indexOf('--repeat');
const repeat = repeatAt > 0 ? Math.max(1, parseInt(process.argv[repeatAt + 1], 10) || 1) : 1;

const lines = require('fs').readFileSync(0, 'utf8').split('\n').filter((line) => line.length);
// Times become Date objects before any timing, so that only the scheduling is measured.
const histories = lines.map((line) =>
  JSON.parse(line).map(([seconds, rating]) => [new Date(seconds * 1000), rating]));
const scheduler = fsrs({ enable_fuzz: false });

let results = [];
let fastest = Infinity;
for (let pass = 0; pass < repeat; ++pass) {
  const out = [];
  const start = process.hrtime.bigint();
  for (const history of histories) {
    let card = createEmptyCard(history[0][0]);
    const row = [];
    for (const [when, rating] of history) {
      card = scheduler.next(card, when, rating).card;
      row.push(card.stability, card.difficulty, card.due.getTime() / 1000, card.state,
        card.learning_steps, card.reps, card.lapses);
    }
    out.push(row);
  }
  const spent = Number(process.hrtime.bigint() - start) / 1e6;
  if (spent < fastest) fastest = spent;
  results = out;
}

const text = results.map((row) => JSON.stringify(row)).join('\n');
process.stdout.write(text + '\n' + `compute_ms ${fastest}\n`);
