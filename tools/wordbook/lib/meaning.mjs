import fs from 'node:fs';

import { isUnfitChinese } from './unfit.mjs';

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
export function scoreCandidate(candidate, jieba, sense = { pos: null, synonyms: [] }, cedict = null, wordnet = null) {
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
  // A noun only is no answer for a word that is mostly an adjective or a verb ("immortal" is
  // not 仙, "weekly" not 周刊): that costs more than a mismatch the other way.
  if (sense.pos) {
    const pos = partsOfSpeech(candidate, jieba);
    if (pos.includes(sense.pos)) score += 0.5;
    else score -= (sense.pos === 'adj' || sense.pos === 'v') && isNounOnly(candidate, pos, wordnet, sense.pos === 'adj' ? sense.word : null) ? 1.5 : 0.6;
  }
  // A gloss that a note narrows ("to demonstrate (as a protest)") is one use, not the word.
  if (candidate.narrowed) score -= 0.6;
  if (candidate.pluralGloss) score -= 0.3;
  const glosses = cedict?.glossesOf.get(candidate.simplified);
  if (glosses && sense.synonyms.some((s) => glosses.has(s))) score += 0.3;
  return { score, count };
}

// Whether the Chinese word is a noun and nothing else: jieba tags it so, and its first gloss
// is no adjective or verb either (jieba tags 基本 "basic" as a noun). A noun that names the
// headword's own root serves as its adjective too (经济 "economy" for "economic"), though not
// as its verb (广告 "advertisement" for "advertise").
function isNounOnly(candidate, pos, wordnet, word) {
  if (pos.length !== 1 || pos[0] !== 'n') return false;
  if (word && (candidate.firstGloss || '').split(' ').some((w) => sameStem(w, word))) return false;
  const first = wordnet && candidate.firstGloss ? wordnet.commonestPos(candidate.firstGloss) : null;
  return !first || first === 'n';
}

// Whether two English words share a stem ("investigation" and "investigate", "surgical" and
// "surgery").
function sameStem(a, b) {
  let n = 0;
  while (n < a.length && n < b.length && a[n] === b[n]) ++n;
  return n >= Math.max(4, Math.ceil(0.55 * Math.min(a.length, b.length)));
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
  return { word, pos, synonyms: pos ? wordnet.firstSynonyms(word, pos) : [] };
}

function preferredMeaning(word, chinese, cedict, jieba, sense, unfit) {
  if (chinese === null) return null;
  if (unfit && isUnfitChinese(chinese, unfit, cedict)) throw new Error(`preferred.txt: ${chinese} ("${word}") is unfit`);
  const candidate = (cedict.byEnglish.get(word) || []).find((c) => c.simplified === chinese);
  if (!candidate) throw new Error(`preferred.txt: ${chinese} is no CC-CEDICT meaning of "${word}"`);
  const ranked = [{ candidate, score: 0 }];
  return {
    answer: chinese,
    pos: sense.pos || partsOfSpeech(candidate, jieba)[0],
    meanings: everyMeaningOf(word, ranked, cedict, unfit),
  };
}

// Every Chinese word CC-CEDICT gives the headword as, the ranked ones first; the unfit ones
// are left out (they are never a wrong choice, so the check of the choices needs none of them).
function everyMeaningOf(word, ranked, cedict, unfit) {
  const list = ranked.map((r) => r.candidate.simplified);
  const rest = [...(cedict.everyMeaning.get(word) || [])].filter((m) => !list.includes(m)).sort();
  return [...list, ...rest].filter((m) => !unfit || !isUnfitChinese(m, unfit, cedict));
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

// A much commoner word that still gives the headword among its first glosses is the everyday
// word, whatever a rarer word's first gloss says ("investigate": 调查, not 追究).
const COMMONER_FACTOR = 5;
const COMMONER_POSITION = 2;
// A compound holding the single character that would win reads as the word on its own
// ("quilt": 被子, not 被, which reads as the passive marker).
const COMPOUND_BONUS = 0.5;
// A longer word that scores this much less than the character does not fit the headword.
const SINGLE_MARGIN = 0.8;

function isSingle(candidate) {
  return [...candidate.simplified].length === 1;
}

// The candidate to take from a ranked list: the best, unless a candidate of the same kind
// (single character or not) is far commoner and fits nearly as well.
// Its count speaks for the headword only when the commoner word is first of all the headword
// itself or a word of its stem (调查 "investigation", 手术 "surgical operation"), not when it
// is first another word (战争 "war" for "conflict", 十分 "very" for "completely").
function pickFrom(word, ranked, wordnet) {
  const best = ranked[0];
  let pick = best;
  for (const r of ranked) {
    const first = (r.candidate.firstGloss || '').split(' ');
    const leads = r.candidate.glossPosition === 0 || first.some((w) => sameStem(w, word)) ||
      (wordnet && wordnet.allSynonyms(word).has(r.candidate.firstGloss));
    // A single character's count belongs mostly to its other uses: only words compare.
    if (leads && r.fitsPos && !isSingle(r.candidate) && !isSingle(best.candidate) &&
        r.count >= COMMONER_FACTOR * Math.max(best.count, 1) && r.count > pick.count &&
        r.candidate.glossPosition <= COMMONER_POSITION &&
        !r.candidate.narrowed && r.score >= best.score - 1.5) {
      pick = r;
    }
  }
  return pick;
}

// options.allowSingle: whether a single character may be the answer when a word of two or
// more characters fits (the commonest words only: above them a lone character mostly reads as
// another word or lives only in compounds). options.unfit: the unfit words (loadUnfit), never
// an answer.
export function chooseMeaning(word, cedict, jieba, wordnet, preferred = new Map(), options = {}) {
  const allowSingle = options.allowSingle !== false;
  const sense = senseOf(word, wordnet);
  const unfit = options.unfit || null;
  if (preferred.has(word)) return preferredMeaning(word, preferred.get(word), cedict, jieba, sense, unfit);
  // A meaning jieba hardly counted is rare or bookish, and a single character needs many
  // counts to be more than part of longer words: neither makes a good quiz answer.
  const candidates = (cedict.byEnglish.get(word) || []).filter((c) => {
    const known = jieba.get(c.simplified);
    const single = [...c.simplified].length === 1;
    // The headword must be among the first glosses of the Chinese word, or the word's count
    // speaks for other senses.
    // A single character's count is spread over all its senses and readings: only the first
    // sense of its main reading counts.
    if (unfit && isUnfitChinese(c.simplified, unfit, cedict)) return false;
    return !c.tagged && known && known.count >= (single ? 2000 : 50) &&
      (single ? c.mainEntry && c.senseIndex === 0 && c.glossPosition <= 3 : c.glossPosition <= 2);
  });
  if (candidates.length === 0) return null;
  const bestOf = new Map();
  for (const candidate of candidates) {
    const { score, count } = scoreCandidate(candidate, jieba, sense, cedict, wordnet);
    const seen = bestOf.get(candidate.simplified);
    const fitsPos = !sense.pos || partsOfSpeech(candidate, jieba).includes(sense.pos);
    if (!seen || score > seen.score) bestOf.set(candidate.simplified, { candidate, score, count, fitsPos });
  }
  const order = (a, b) => b.score - a.score || (a.candidate.simplified < b.candidate.simplified ? -1 : 1);
  let ranked = [...bestOf.values()].sort(order);
  if (!allowSingle && isSingle(ranked[0].candidate)) {
    const character = ranked[0].candidate.simplified;
    for (const r of ranked) if (!isSingle(r.candidate) && r.candidate.simplified.includes(character)) r.score += COMPOUND_BONUS;
    ranked.sort(order);
    const single = ranked.find((r) => isSingle(r.candidate));
    const compounds = ranked.filter((r) => !isSingle(r.candidate));
    if (compounds.length > 0 && compounds[0].score >= Math.max(LEAST_SCORE, single.score - SINGLE_MARGIN) &&
        compounds[0].fitsPos) {
      ranked = [...compounds, ...ranked.filter((r) => isSingle(r.candidate))];
    }
  }
  if (ranked[0].score < LEAST_SCORE) return null;
  const best = pickFrom(word, ranked, wordnet);
  ranked = [best, ...ranked.filter((r) => r !== best)];
  return {
    answer: best.candidate.simplified,
    pos: sense.pos || partsOfSpeech(best.candidate, jieba)[0],
    meanings: everyMeaningOf(word, ranked, cedict, unfit),
  };
}

