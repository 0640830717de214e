'use strict';

// Circle templates, paths with circles, and fish placed on request.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { FISH } = require('../lib/config');
const { circleTemplate, templateFor, locateOnPath, placeFish } = require('../lib/objects');

const near = (actual, expected, what) => {
  assert.ok(Math.abs(actual.x - expected.x) < 1e-6 && Math.abs(actual.y - expected.y) < 1e-6,
    `${what}: (${actual.x}, ${actual.y}) is not (${expected.x}, ${expected.y})`);
};
const wholeTicks = (t) => t > 0 && Math.abs(t / 0.031 - Math.round(t / 0.031)) < 1e-6;

test('a circle template turns round its centre in whole ticks, then swims out', () => {
  // Radius 150 at 100 units a second: 2π·150/100 = 9.425 s, rounded up to 305 ticks = 9.455 s.
  const template = circleTemplate({ centre: { x: 960, y: 540 }, radius: 150, count: 1, startAngle: 90, speed: 100, margin: 50, id: 4 });
  const [start, circle, out] = template.keyframes;
  near(start, { x: 960, y: 690 }, 'it starts on the circle at 90 degrees (below the centre, y down)');
  assert.equal(circle.type, 'Circle');
  assert.equal(circle.t, 9.455);
  assert.equal(circle.time, circle.t);
  assert.ok(wholeTicks(out.t));
  near(locateOnPath(template, circle.t / 2).position, { x: 960, y: 390 }, 'half way round');
  near(locateOnPath(template, circle.t / 4).position, { x: 810, y: 540 }, 'a quarter round');
  assert.equal(locateOnPath(template, circle.t / 2).index, 1);
  const leaving = locateOnPath(template, circle.t + out.t / 2);
  assert.equal(leaving.index, 2);
  near(leaving.position, { x: (960 + (out.x)) / 2, y: 690 }, 'straight out from where the circle ended');
  assert.equal(locateOnPath(template, circle.t + out.t + 1).index, 3, 'past the end');
});

test('every third medium or big fish swims a circle; small fish and the rest keep their straight path', () => {
  const straight = {
    keyframes: [{ x: -100, y: 300, t: 0, type: 'Linear' }, { x: 600, y: 40, t: 3.1, type: 'Linear' }, { x: 2100, y: 500, t: 6.2, type: 'Linear' }],
  };
  const small = FISH.find((f) => f.size === 'small');
  const big = FISH.find((f) => f.size === 'big');
  assert.equal(templateFor(3, small, straight), straight);
  assert.equal(templateFor(4, big, straight), straight);
  const circle = templateFor(3, big, straight);
  assert.equal(circle.keyframes[1].type, 'Circle');
  // The waypoint lies too near the top edge: the circle is kept inside the field.
  assert.ok(circle.keyframes[1].startPoint.y - 150 - Math.max(big.frame.x, big.frame.y) >= 0);
  for (const k of circle.keyframes.slice(1)) assert.ok(wholeTicks(k.t));
});

test('a placed fish is announced on its template and leaves when its path ends', () => {
  const sent = [];
  const timers = [];
  const table = {
    nextObjectId: 12, time: 5, fish: new Map(),
    broadcast: (type, data) => sent.push({ type, data }),
    at: (time, fn) => { timers.push({ time, fn }); return { cancelled: false }; },
    removeFish: (fish) => table.fish.delete(fish.objectId),
  };
  const placed = placeFish(table, { typeId: 6, circle: true });
  assert.equal(placed.objectId, 12);
  assert.deepEqual(sent.map((m) => m.type), ['IObjectCreated']);
  assert.equal(sent[0].data.typeId, 6);
  assert.equal(sent[0].data.movementTemplate.keyframes[1].type, 'Circle');
  const total = placed.movementTemplate.keyframes.reduce((sum, k) => sum + k.t, 0);
  assert.equal(timers[0].time, 5 + total);
  timers[0].fn();
  assert.equal(table.fish.size, 0);
  assert.throws(() => placeFish(table, { typeId: 99 }), /no fish kind 99/);
});
