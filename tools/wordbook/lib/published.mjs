// Players' cards name a word by its book's id and its index in that book, so a book once
// published keeps every word at its index: a rebuild that would move or replace one would
// point every player's progress at other words. Appending words is fine; a revised order
// goes out as a book with a new id (the old cards stay with the old id, and the round
// composer ignores cards of words a book does not have).
import fs from 'node:fs';
import path from 'node:path';

// The headwords of a published book in index order, or null when `dir` has no such book.
export function readPublishedWords(dir, id) {
  const file = path.join(dir, `${id}.csv`);
  if (!fs.existsSync(file)) return null;
  const words = [];
  // Two header lines (types, names), then index,answer,question,... with the index in order.
  for (const line of fs.readFileSync(file, 'utf8').split('\n').slice(2)) {
    if (!line) continue;
    const [index, , question] = line.split(',');
    if (Number(index) !== words.length) throw new Error(`${file}: row ${words.length} has index ${index}`);
    words.push(question);
  }
  return words;
}

// Throws, naming the first words that moved, when `words` would change a published book.
export function checkPublishedOrder(dir, id, words) {
  const published = readPublishedWords(dir, id);
  if (!published) return;
  const moved = [];
  for (let i = 0; i < published.length; ++i) {
    if (words[i] !== published[i]) moved.push(`${i}: "${published[i]}" would become "${words[i] ?? '(none)'}"`);
  }
  if (moved.length === 0) return;
  throw new Error(
    `${id}: ${moved.length} published words would change index (${moved.slice(0, 5).join('; ')}); ` +
      'players\' cards point at these indexes: keep the order, append instead, or publish the ' +
      'revised book under a new id');
}
