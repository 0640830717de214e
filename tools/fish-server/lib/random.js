'use strict';

// A small seeded source (mulberry32): the same seed gives the same spawns, paths, hits and wins.
class SeededRandom {
  constructor(seed) {
    this.seed(seed);
  }

  seed(seed) {
    this._state = (Number(seed) >>> 0) || 1;
  }

  // A float in [0, 1).
  next() {
    this._state = (this._state + 0x6d2b79f5) >>> 0;
    let t = this._state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  // A float in [min, max).
  range(min, max) {
    return min + (max - min) * this.next();
  }

  // An integer in [min, max] (both included).
  int(min, max) {
    return min + Math.floor(this.next() * (max - min + 1));
  }

  pick(list) {
    return list[Math.floor(this.next() * list.length)];
  }
}

module.exports = { SeededRandom };
