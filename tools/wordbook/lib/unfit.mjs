// The words unfit for a game for a general audience (unfit.txt): English headwords no book
// asks about and Chinese words that are neither answers nor wrong choices.
import fs from 'node:fs';

const LATIN = /^[a-z]+$/;
const HAN = /^[\u3400-\u4dbf\u4e00-\u9fff]+$/u;

export function loadUnfit(file) {
  const english = new Set();
  const chinese = new Set();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    for (const entry of line.replace(/#.*/, '').split(/\s+/).filter(Boolean)) {
      if (LATIN.test(entry)) english.add(entry);
      else if (HAN.test(entry)) chinese.add(entry);
      else throw new Error(`unfit.txt: "${entry}" is neither an English nor a Chinese word`);
    }
  }
  return { english, chinese };
}

// Whether a Chinese word may not be shown: listed, or CC-CEDICT marks one of its senses as
// vulgar, derogatory or offensive.
export function isUnfitChinese(chinese, unfit, cedict) {
  return unfit.chinese.has(chinese) || cedict.offensive.has(chinese);
}
