// The page's sound player, on the audio thread: the game's stream arrives a
// retrace at a time (interleaved 16-bit stereo at 48 kHz) and is played in
// order. Each retrace's frames come in the first animation frame after its
// deadline, up to one animation frame late (a 60 Hz display drifts across
// our 59.94 Hz grid), so a queue that runs dry (the start, a stall) is first
// given silence enough to last until the next retrace's frames on the
// grid, however late these came: the stream then keeps the grid's time, and
// the queue ahead of the picture stays within three retraces. One grown
// past four (a stall, a device slower than our clock) is cut back to what
// just came.
// Every half second the player tells the page what it has seen.
'use strict';

const RATE = 48000;
const RETRACE = RATE / 59.94;       // frames of the stream a retrace owns
const PAD = Math.round(1.5 * RETRACE);
const MOST = Math.floor(4 * RETRACE);

class KeltoSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];   // Int16Arrays, oldest first
    this.at = 0;        // frames of chunks[0] played
    this.queued = 0;    // frames waiting
    this.playing = false;
    this.recount();
    this.told = 0;
    this.port.onmessage = e => this.take(e.data);
  }

  // most and least: the frames queued just after and just before a chunk.
  // recounts says how often counting started.
  recount() {
    const recounts = this.seen ? this.seen.recounts + 1 : 0;
    this.seen = { recounts, chunks: 0, frames: 0, most: 0, least: Infinity, underruns: 0, cut: 0, played: 0 };
  }

  take(data) {
    if (data === 'recount')  // for the page's benchmark: counting starts afresh
      return this.recount();
    if (data === 'clear') {  // the page paused or hid: silence at once, no underrun
      this.chunks = [];
      this.at = this.queued = 0;
      this.playing = false;
      return;
    }
    if (!this.playing) {
      const pad = Math.max(0, Math.round(PAD - data.late * RATE / 1000));
      this.chunks.push(new Int16Array(2 * pad));
      this.queued += pad;
      this.playing = true;
    } else
      this.seen.least = Math.min(this.seen.least, this.queued);
    const frames = data.frames, n = frames.length / 2;
    if (this.queued + n > MOST) {
      this.seen.cut += this.queued;
      this.chunks = [];
      this.at = this.queued = 0;
    }
    this.chunks.push(frames);
    this.queued += n;
    this.seen.chunks++;
    this.seen.frames += n;
    this.seen.most = Math.max(this.seen.most, this.queued);
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const c = this.chunks[0];
      const n = Math.min(left.length - i, c.length / 2 - this.at);
      for (let k = 0; k < n; k++, i++) {
        left[i] = c[2 * (this.at + k)] / 32768;
        right[i] = c[2 * (this.at + k) + 1] / 32768;
      }
      this.at += n;
      this.queued -= n;
      this.seen.played += n;
      if (this.at * 2 === c.length) {
        this.chunks.shift();
        this.at = 0;
      }
    }
    if (i < left.length && this.playing) {
      this.seen.underruns++;
      this.playing = false;
    }
    left.fill(0, i);
    right.fill(0, i);
    if (currentTime - this.told >= 0.5) {
      this.told = currentTime;
      this.port.postMessage(this.seen);
    }
    return true;
  }
}

registerProcessor('kelto-sound', KeltoSound);
