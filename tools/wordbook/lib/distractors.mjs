// Three wrong choices for a question: meanings of other words of the same book, of the same
// part of speech where there are enough, none of which a reader could take for a meaning of
// the question's word (by CC-CEDICT's glosses, shared characters, or WordNet's synonyms), and
// none unfit for a general audience (unfit.txt).
import { isUnfitChinese } from './unfit.mjs';

const HAN = /[\u3400-\u4dbf\u4e00-\u9fff]/gu;

function shuffled(list, random) {
  const out = [...list];
  for (let i = out.length - 1; i > 0; --i) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

function sharesCharacter(a, b) {
  const chars = new Set(a.match(HAN) || []);
  return (b.match(HAN) || []).some((c) => chars.has(c));
}

// Whether `other`'s answer is safe as a wrong choice for `word`.
export function isSafeDistractor(word, other, cedict, wordnet, unfit = null) {
  const wrong = other.answer;
  if (unfit && isUnfitChinese(wrong, unfit, cedict)) return false;
  // Two English words that WordNet puts in one sense mean the same there.
  if (wordnet && (wordnet.allSynonyms(word.word).has(other.word) ||
      wordnet.allSynonyms(other.word).has(word.word) || wordnet.sameCluster(word.word, other.word))) {
    return false;
  }
  if (wrong === word.answer || word.meanings.includes(wrong)) return false;
  if (sharesCharacter(wrong, word.answer)) return false;
  const wrongGlosses = cedict.glossesOf.get(wrong) || new Set();
  const rightGlosses = cedict.glossesOf.get(word.answer) || new Set();
  // The wrong choice means the question's word, or the right answer means the other word.
  if (wrongGlosses.has(word.word) || rightGlosses.has(other.word)) return false;
  // Two Chinese words sharing an English gloss are near synonyms; so is a wrong choice with a
  // gloss that WordNet puts beside the question's word ("meticulous" for "thorough").
  const near = wordnet ? wordnet.allSynonyms(word.word) : new Set();
  // The other way round, and words that share two synonyms ("crazy" and "silly": "wacky",
  // "zany"): near enough that the other's meaning may pass for this one.
  if (wordnet) {
    const otherNear = wordnet.allSynonyms(other.word);
    for (const gloss of rightGlosses) if (otherNear.has(gloss)) return false;
    let shared = 0;
    for (const w of otherNear) if (near.has(w) && ++shared >= 2) return false;
  }
  for (const gloss of wrongGlosses) {
    if (rightGlosses.has(gloss) || near.has(gloss)) return false;
    if (wordnet && word.pos === 'adj' && wordnet.sameCluster(word.word, gloss)) return false;
  }
  return true;
}

export function chooseDistractors(word, bookWords, cedict, random, wordnet, unfit = null) {
  const others = bookWords.filter((w) => w.word !== word.word);
  const samePos = shuffled(others.filter((w) => w.pos === word.pos), random);
  const rest = shuffled(others.filter((w) => w.pos !== word.pos), random);
  const chosen = [];
  for (const other of [...samePos, ...rest]) {
    if (chosen.length === 3) break;
    if (!isSafeDistractor(word, other, cedict, wordnet, unfit)) continue;
    if (chosen.some((c) => c.answer === other.answer || sharesCharacter(c.answer, other.answer))) continue;
    chosen.push(other);
  }
  if (chosen.length < 3) throw new Error(`no three safe wrong choices for "${word.word}"`);
  return chosen.map((c) => c.answer);
}
