// A rebuild may append words to a published book but never move one: the check passes an
// unchanged or longer book and a new one, and refuses a moved, replaced or dropped word,
// naming its index.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const builder = process.argv[2];
const { checkPublishedOrder } = await import(path.join(builder, 'lib', 'published.mjs'));

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tesvo_published_'));
try {
  const rows = ['you', 'the', 'cat'].map((w, i) => `${i},0,${w},甲,乙,丙,丁`);
  fs.writeFileSync(path.join(dir, 'band1.csv'),
    ['int,int,string,string,string,string,string', 'index_Id,answer,question,ans0,ans1,ans2,ans3',
      ...rows].join('\n') + '\n');
  const cases = [
    { name: 'unchanged', id: 'band1', words: ['you', 'the', 'cat'], refused: null },
    { name: 'appended', id: 'band1', words: ['you', 'the', 'cat', 'dog'], refused: null },
    { name: 'not yet published', id: 'band2', words: ['dog'], refused: null },
    { name: 'swapped', id: 'band1', words: ['the', 'you', 'cat'], refused: /2 published words.*0: "you" would become "the"/ },
    { name: 'replaced', id: 'band1', words: ['you', 'a', 'cat'], refused: /1: "the" would become "a"/ },
    { name: 'dropped', id: 'band1', words: ['you', 'the'], refused: /2: "cat" would become "\(none\)"/ },
  ];
  for (const c of cases) {
    const run = () => checkPublishedOrder(dir, c.id, c.words);
    if (c.refused) assert.throws(run, c.refused, c.name);
    else assert.doesNotThrow(run, c.name);
  }
  console.log(`published order: ${cases.length} cases`);
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
