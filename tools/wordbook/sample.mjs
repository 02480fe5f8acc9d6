// node sample.mjs SEED COUNT [BOOKSDIR]: a seeded random sample of the books' questions, for a
// reader to judge (the same seed draws the same sample from the same books).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { seededRandom } from './lib/random.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [seed = '1', count = '50', dir = path.join(here, '..', '..', 'Data', 'books')] = process.argv.slice(2);
const rows = [];
const manifest = fs.readFileSync(path.join(dir, 'manifest.csv'), 'utf8').trim().split('\n').slice(2);
for (const line of manifest) {
  const [id, , , file] = line.split(',');
  const questions = fs.readFileSync(path.join(dir, file), 'utf8').trim().split('\n').slice(2);
  for (const q of questions) rows.push([id, ...q.split(',')]);
}
const random = seededRandom(`sample:${seed}`);
const picked = new Set();
while (picked.size < Math.min(Number(count), rows.length)) picked.add(Math.floor(random() * rows.length));
let n = 0;
for (const i of picked) {
  const [id, index, answer, word, ...choices] = rows[i];
  const marked = choices.map((c, k) => (k === Number(answer) ? `[${c}]` : c)).join(' ');
  console.log(`${String(++n).padStart(3)} ${id}#${index} ${word} = ${choices[Number(answer)]}   | ${marked}`);
}
