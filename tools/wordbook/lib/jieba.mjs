// jieba's dictionary (shipped inside the nodejieba package): how often each Chinese word
// occurs in its corpus, and its part of speech. Only the file is read; the addon is never built.
import fs from 'node:fs';
import path from 'node:path';

export function loadJieba(modules) {
  const file = path.join(modules, 'nodejieba', 'submodules', 'cppjieba', 'dict', 'jieba.dict.utf8');
  const words = new Map();
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const [word, count, tag] = line.trim().split(' ');
    if (!word || !count) continue;
    words.set(word, { count: Number(count), tag: tag || '' });
  }
  return words;
}
