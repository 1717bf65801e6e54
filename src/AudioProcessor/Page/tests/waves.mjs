// Small test waves: mono 24-bit PCM, a decaying click, written by hand;
// `decay` (samples) tells two responses apart.
import { writeFileSync } from 'node:fs';

export function writeWave(file, { sampleRate = 48000, seconds = 0.5, decay = 200 } = {}) {
  const frames = Math.round(sampleRate * seconds);
  const bytesPerSample = 3;
  const data = Buffer.alloc(frames * bytesPerSample);
  for (let i = 0; i < frames; i += 1) {
    const value = Math.round(Math.exp(-i / decay) * 0.5 * 8388607);
    data.writeIntLE(value, i * bytesPerSample, bytesPerSample);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8, 'ascii');
  header.write('fmt ', 12, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(1, 22); // mono
  header.writeUInt32LE(sampleRate, 24);
  header.writeUInt32LE(sampleRate * bytesPerSample, 28);
  header.writeUInt16LE(bytesPerSample, 32);
  header.writeUInt16LE(24, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(data.length, 40);
  writeFileSync(file, Buffer.concat([header, data]));
}
