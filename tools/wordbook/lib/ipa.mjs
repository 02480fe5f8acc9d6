// IPA of each word from espeak-ng's US English voice, all words in one run: one word a line,
// each ended by a full stop so that every word is its own clause and its own output line.
import { execFileSync } from 'node:child_process';

export function speakIpa(words) {
  const input = words.map((w) => `${w}.`).join('\n') + '\n';
  const output = execFileSync('espeak-ng', ['-q', '--ipa', '-v', 'en-us'], {
    input,
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
  });
  const lines = output.split('\n').map((l) => l.trim()).filter((l) => l.length > 0);
  if (lines.length !== words.length) {
    throw new Error(`espeak-ng gave ${lines.length} lines for ${words.length} words`);
  }
  const ipa = new Map();
  words.forEach((w, i) => ipa.set(w, lines[i].replace(/[\s\u0000-\u001f,]+/g, ' ').trim()));
  return ipa;
}
