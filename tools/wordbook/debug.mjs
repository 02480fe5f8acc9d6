// node debug.mjs WORD...: the candidates of each word with their scores (for tuning).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadCedict } from './lib/cedict.mjs';
import { loadJieba } from './lib/jieba.mjs';
import { scoreCandidate, chooseMeaning, senseOf } from './lib/meaning.mjs';
import { loadWordnet } from './lib/wordnet.mjs';
const modules = path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules');
const cedict = await loadCedict(modules);
const jieba = loadJieba(modules);
const wordnet = loadWordnet(modules);
for (const word of process.argv.slice(2)) {
  const sense = senseOf(word, wordnet);
  const list = (cedict.byEnglish.get(word) || []).map((c) => ({ c, ...scoreCandidate(c, jieba, sense, cedict, wordnet) }))
    .sort((a, b) => b.score - a.score).slice(0, 8);
  console.log(word, sense.pos, sense.synonyms.join('|'), '=>', chooseMeaning(word, cedict, jieba, wordnet)?.answer);
  for (const { c, score, count } of list) {
    console.log(`   ${c.simplified} ${score.toFixed(2)} n=${count} p${c.glossPosition}/${c.glossCount} a${c.alternativeCount} ${c.verb ? 'v' : ''}${c.tagged ? 'T' : ''}${c.bound ? 'B' : ''}`);
  }
}
