// Small test waves: mono 24-bit PCM, written by hand.
import { writeFileSync } from 'node:fs';

// `samples` (numbers within -1..1) as a wave file.
function writeSamples(file, samples, sampleRate) {
  const bytesPerSample = 3;
  const data = Buffer.alloc(samples.length * bytesPerSample);
  samples.forEach((sample, i) => {
    const value = Math.round(Math.max(-1, Math.min(1, sample)) * 8388607);
    data.writeIntLE(value, i * bytesPerSample, bytesPerSample);
  });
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

// A decaying click (an impulse response); `decay` (samples) tells two
// responses apart.
export function writeWave(file, { sampleRate = 48000, seconds = 0.5, decay = 200 } = {}) {
  const samples = Array.from({ length: Math.round(sampleRate * seconds) }, (_, i) => Math.exp(-i / decay) * 0.5);
  writeSamples(file, samples, sampleRate);
}

// A guitar played into the input: an E minor chord struck four times a
// second, each string a decaying set of harmonics, darker up the series.
export function writeGuitar(file, { sampleRate = 48000, seconds = 1 } = {}) {
  const strings = [82.41, 123.47, 164.81, 196.0, 246.94, 329.63];
  const strike = Math.round(sampleRate / 4);
  const samples = Array.from({ length: Math.round(sampleRate * seconds) }, (_, i) => {
    const t = (i % strike) / sampleRate;
    let sum = 0;
    for (const f of strings) {
      for (let h = 1; h <= 12; h += 1) {
        sum += Math.sin(2 * Math.PI * f * h * t) * Math.exp(-t * (3 + h)) / (h * h);
      }
    }
    return 0.08 * sum;
  });
  writeSamples(file, samples, sampleRate);
}

// A reference recording brighter than any amp: white noise, the same every
// time (a fixed generator).
export function writeNoise(file, { sampleRate = 48000, seconds = 1, level = 0.1 } = {}) {
  let state = 12345;
  const samples = Array.from({ length: Math.round(sampleRate * seconds) }, () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return level * (state / 2147483648 - 1);
  });
  writeSamples(file, samples, sampleRate);
}
