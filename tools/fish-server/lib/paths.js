'use strict';

// Movement templates: the server's paths for fish and bosses, in server coordinates (y grows
// downwards from the top edge). Every keyframe after the first is a straight move of `t` seconds,
// a whole number of the client's 0.031 s movement ticks, so both sides agree on where a fish is.

const { GAME_SIZE } = require('./config');

const TICK = 0.031;

function ticks(seconds) {
  return Math.round(Math.max(1, Math.ceil(seconds / TICK)) * TICK * 1000) / 1000;
}

const round2 = (v) => Math.round(v * 100) / 100;

// A path that enters from one edge, passes `waypoints` points inside the field and leaves by the
// opposite edge. `margin` keeps the start and end just outside the field.
function crossingTemplate(random, { speed, margin, waypoints, id, boss }) {
  const W = GAME_SIZE.x;
  const H = GAME_SIZE.y;
  const horizontal = random.next() < 0.75;
  const forward = random.next() < 0.5;
  const points = [];
  const inside = (lo, hi) => random.range(lo, hi);
  if (horizontal) {
    const xs = [forward ? -margin : W + margin];
    for (let i = 1; i <= waypoints; ++i) {
      const share = i / (waypoints + 1);
      xs.push(forward ? W * share : W * (1 - share));
    }
    xs.push(forward ? W + margin : -margin);
    for (const x of xs) points.push({ x, y: inside(H * 0.15, H * 0.85) });
  } else {
    const ys = [forward ? -margin : H + margin];
    for (let i = 1; i <= waypoints; ++i) {
      const share = i / (waypoints + 1);
      ys.push(forward ? H * share : H * (1 - share));
    }
    ys.push(forward ? H + margin : -margin);
    for (const y of ys) points.push({ x: inside(W * 0.2, W * 0.8), y });
  }
  const keyframes = [{ x: round2(points[0].x), y: round2(points[0].y), t: 0, type: 'Linear' }];
  for (let i = 1; i < points.length; ++i) {
    const dx = points[i].x - points[i - 1].x;
    const dy = points[i].y - points[i - 1].y;
    keyframes.push({ x: round2(points[i].x), y: round2(points[i].y), t: ticks(Math.hypot(dx, dy) / speed), type: 'Linear' });
  }
  return {
    availableForTargets: boss ? [] : [id],
    availableForBosses: boss ? [id] : [],
    reverse: !forward,
    randomize: { max: { x: 0, y: 0 }, min: { x: 0, y: 0 } },
    keyframes,
  };
}

function duration(template) {
  let total = 0;
  for (let i = 1; i < template.keyframes.length; ++i) total += template.keyframes[i].t;
  return total;
}

// Where an object is `elapsed` seconds after it started its path: the running keyframe's index
// (from 1), the time spent in it, the position and the unit direction of travel. Past the end it
// stays at the last keyframe with index = the keyframe count.
function locate(template, elapsed) {
  const k = template.keyframes;
  let start = 0;
  for (let i = 1; i < k.length; ++i) {
    const t = k[i].t;
    if (elapsed < start + t) {
      const spent = elapsed - start;
      const share = t > 0 ? spent / t : 1;
      const dx = k[i].x - k[i - 1].x;
      const dy = k[i].y - k[i - 1].y;
      const len = Math.hypot(dx, dy) || 1;
      return {
        index: i,
        time: spent,
        position: { x: k[i - 1].x + dx * share, y: k[i - 1].y + dy * share },
        direction: { x: dx / len, y: dy / len },
      };
    }
    start += t;
  }
  const last = k[k.length - 1] || { x: 0, y: 0 };
  return { index: k.length, time: 0, position: { x: last.x, y: last.y }, direction: { x: 0, y: 0 } };
}

module.exports = { crossingTemplate, duration, locate, round2, TICK };
