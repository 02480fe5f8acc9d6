import fs from 'node:fs';

// The right answer for a headword: among the CC-CEDICT entries that give the headword as an
// English gloss, the Chinese word a learner expects, which is mostly the most common one
// (jieba's counts), preferring an entry's first sense and a sense that is the headword alone.
const POS_OF_JIEBA_TAG = [
  [/^(n|nr|ns|nt|nz|ng|nrt|nrfg)$/, 'n'],
  [/^vn$/, 'v', 'n'],
  [/^(v|vd|vg|vi|vq)$/, 'v'],
  [/^an$/, 'adj', 'n'],
  [/^ad$/, 'adj', 'adv'],
  [/^(a|ag|b|z)$/, 'adj'],
  [/^(d|dg)$/, 'adv'],
  [/^(m|mq)$/, 'num'],
  [/^(r|rr|rz|rg)$/, 'pron'],
  [/^p$/, 'prep'],
  [/^c$/, 'conj'],
  [/^(e|y|o)$/, 'intj'],
];

// Single characters that are mostly grammar (particles, prepositions, pronouns): their counts
// say little about the sense a headword matched unless it is their first one.
const GRAMMAR_CHARACTERS = new Set([...'于与着把已其之将所以而为得地的了被在对从因同除和及或且则乃亦也就都还又再才便即等个些这那此该各每某使令给让向往至自由当']);

// A headword whose best meaning scores less has no meaning a learner would expect.
export const LEAST_SCORE = 3.0;
const SINGLE_PENALTY = 0.5;

// How well a candidate fits as the common meaning: jieba's count of the Chinese word, less
// for a sense far down its list, for a polysemous single character and for bound, tagged or
// long words; more for the word's primary sense and a sense that is the headword alone.
export function scoreCandidate(candidate, jieba, sense = { pos: null, synonyms: [] }, cedict = null) {
  const known = jieba.get(candidate.simplified);
  const count = known ? known.count : 0;
  const length = [...candidate.simplified].length;
    let score = Math.log10(count + 1);
  // The headword's place among all the glosses of the Chinese word: the count is the whole
  // word's, so it speaks for the first glosses far more than for the last.
  const position = candidate.glossPosition;
  score -= 0.4 * Math.min(position, 6);
  if (position === 0) score += 0.4;
  if (length === 1 && position > 0) score -= 0.05 * Math.min(candidate.glossCount, 30);
  if (length === 1 && GRAMMAR_CHARACTERS.has(candidate.simplified)) score -= position > 0 ? 2.0 : 1.0;
  if (length > 4) score -= 1.0;
  if (length === 1) score -= SINGLE_PENALTY;
  if (candidate.alternativeCount === 1) score += 0.2;
  if (candidate.bound) score -= 1.0;
  if (candidate.tagged) score -= 0.8;
  // The English word's commonest part of speech and sense (WordNet).
  if (sense.pos) score += partsOfSpeech(candidate, jieba).includes(sense.pos) ? 0.5 : -0.6;
  if (candidate.pluralGloss) score -= 0.3;
  const glosses = cedict?.glossesOf.get(candidate.simplified);
  if (glosses && sense.synonyms.some((s) => glosses.has(s))) score += 0.3;
  return { score, count };
}

// The parts of speech a candidate can stand for: a verb for a "to ..." gloss, else what jieba
// tags the Chinese word as.
function partsOfSpeech(candidate, jieba) {
  if (candidate.verb) return ['v'];
  const known = jieba.get(candidate.simplified);
  const tag = known ? known.tag : '';
  for (const [pattern, ...pos] of POS_OF_JIEBA_TAG) if (pattern.test(tag)) return pos;
  return candidate.noun ? ['n'] : ['x'];
}

// The English word's commonest part of speech and the other words of its commonest sense.
export function senseOf(word, wordnet) {
  const pos = wordnet ? wordnet.commonestPos(word) : null;
  return { pos, synonyms: pos ? wordnet.firstSynonyms(word, pos) : [] };
}

function preferredMeaning(word, chinese, cedict, jieba, sense) {
  if (chinese === null) return null;
  const candidate = (cedict.byEnglish.get(word) || []).find((c) => c.simplified === chinese);
  if (!candidate) throw new Error(`preferred.txt: ${chinese} is no CC-CEDICT meaning of "${word}"`);
  const ranked = [{ candidate, score: 0 }];
  return {
    answer: chinese,
    pos: sense.pos || partsOfSpeech(candidate, jieba)[0],
    meanings: everyMeaningOf(word, ranked, cedict),
  };
}

// Every Chinese word CC-CEDICT gives the headword as, the ranked ones first.
function everyMeaningOf(word, ranked, cedict) {
  const list = ranked.map((r) => r.candidate.simplified);
  const rest = [...(cedict.everyMeaning.get(word) || [])].filter((m) => !list.includes(m)).sort();
  return [...list, ...rest];
}

// Returns { answer, pos, meanings } or null when the headword has no meaning good enough.
// The hand-checked choices of preferred.txt: word -> Chinese word, or null to leave it out.
export function loadPreferred(file) {
  const preferred = new Map();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const t = line.trim();
    if (!t || t.startsWith('#')) continue;
    const [word, chinese] = t.split(/\s+/);
    preferred.set(word, chinese === '-' ? null : chinese);
  }
  return preferred;
}

export function chooseMeaning(word, cedict, jieba, wordnet, preferred = new Map()) {
  const sense = senseOf(word, wordnet);
  if (preferred.has(word)) return preferredMeaning(word, preferred.get(word), cedict, jieba, sense);
  // A meaning jieba hardly counted is rare or bookish, and a single character needs many
  // counts to be more than part of longer words: neither makes a good quiz answer.
  const candidates = (cedict.byEnglish.get(word) || []).filter((c) => {
    const known = jieba.get(c.simplified);
    const single = [...c.simplified].length === 1;
    // The headword must be among the first glosses of the Chinese word, or the word's count
    // speaks for other senses.
    // A single character's count is spread over all its senses and readings: only the first
    // sense of its main reading counts.
    return !c.tagged && known && known.count >= (single ? 2000 : 50) &&
      (single ? c.mainEntry && c.senseIndex === 0 && c.glossPosition <= 3 : c.glossPosition <= 2);
  });
  if (candidates.length === 0) return null;
  const bestOf = new Map();
  for (const candidate of candidates) {
    const { score, count } = scoreCandidate(candidate, jieba, sense, cedict);
    const seen = bestOf.get(candidate.simplified);
    if (!seen || score > seen.score) bestOf.set(candidate.simplified, { candidate, score, count });
  }
  const ranked = [...bestOf.values()].sort((a, b) => b.score - a.score ||
    (a.candidate.simplified < b.candidate.simplified ? -1 : 1));
  const best = ranked[0];
  if (best.score < LEAST_SCORE) return null;
  return {
    answer: best.candidate.simplified,
    pos: sense.pos || partsOfSpeech(best.candidate, jieba)[0],
    meanings: everyMeaningOf(word, ranked, cedict),
  };
}
