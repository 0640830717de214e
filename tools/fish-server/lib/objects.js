'use strict';

// Fish on circle templates, and fish and bosses placed on request (the control routes `fish` and
// `boss`). A circle template starts on its circle, turns round its centre, then swims straight
// out by the nearer side edge. In server coordinates (y down) the point at angle a of a circle
// round c with radius r is (c.x + r cos a, c.y + r sin a): the client, with y up, draws
// (c.x + r cos a, c.y' - r sin a), the same point.

const { GAME_SIZE, FISH, BOSSES } = require('./config');
const { locate, round2, TICK } = require('./paths');

// Every third fish of the medium and big layer swims a circle.
const CIRCLE_EVERY = 3;
const CIRCLE_RADIUS = 150;

const ticks = (seconds) => Math.round(Math.max(1, Math.ceil(seconds / TICK - 1e-9)) * TICK * 1000) / 1000;
const isCircle = (k) => k.type === 'Circle';
const rad = (deg) => (deg * Math.PI) / 180;

// A circle template of `count` turns round `centre`, starting at `startAngle` degrees.
function circleTemplate({ centre, radius = CIRCLE_RADIUS, count = 1, startAngle = 0, speed, margin, id }) {
  const at = (deg) => ({ x: centre.x + radius * Math.cos(rad(deg)), y: centre.y + radius * Math.sin(rad(deg)) });
  const start = at(startAngle);
  const end = at(startAngle + count * 360);
  const circleTime = ticks((2 * Math.PI * radius * Math.abs(count)) / speed);
  const exit = { x: end.x < GAME_SIZE.x / 2 ? -margin : GAME_SIZE.x + margin, y: end.y };
  return {
    availableForTargets: [id],
    availableForBosses: [],
    reverse: false,
    randomize: { max: { x: 0, y: 0 }, min: { x: 0, y: 0 } },
    keyframes: [
      { x: round2(start.x), y: round2(start.y), t: 0, type: 'Linear' },
      {
        type: 'Circle', startPoint: { x: round2(centre.x), y: round2(centre.y) }, radius: { from: radius, to: radius },
        circleCount: count, time: circleTime, circleTime, t: circleTime, startAngle, lookAtCenter: false, angleOffset: 0,
      },
      { x: round2(exit.x), y: round2(exit.y), t: ticks(Math.abs(exit.x - end.x) / speed), type: 'Linear' },
    ],
  };
}

// The template a spawned fish swims: `straight`, or for every third object id of the medium and
// big kinds a circle round the straight path's first waypoint (no further random draws, so the
// seeded table plays as before for every other fish).
function templateFor(objectId, kind, straight) {
  if (kind.size === 'small' || objectId % CIRCLE_EVERY !== 0) return straight;
  const waypoint = straight.keyframes[1];
  const keep = CIRCLE_RADIUS + Math.max(kind.frame.x, kind.frame.y);
  const centre = {
    x: Math.min(Math.max(waypoint.x, keep), GAME_SIZE.x - keep),
    y: Math.min(Math.max(waypoint.y, keep), GAME_SIZE.y - keep),
  };
  return circleTemplate({
    centre, startAngle: (objectId * 90) % 360, speed: kind.speed, margin: Math.max(kind.frame.x, kind.frame.y), id: kind.id,
  });
}

// Where an object is `elapsed` seconds into its path (as paths.locate, circles included).
function locateOnPath(template, elapsed) {
  const k = template.keyframes;
  if (!k.some(isCircle)) return locate(template, elapsed);
  let start = 0;
  let from = { x: k[0].x, y: k[0].y };
  for (let i = 1; i < k.length; ++i) {
    const kf = k[i];
    const t = kf.t;
    const spent = elapsed - start;
    if (isCircle(kf)) {
      const total = (kf.circleCount || 1) * 360;
      const r = kf.radius.from;
      const angle = (share) => rad((kf.startAngle || 0) + total * share);
      const point = (share) => ({ x: kf.startPoint.x + r * Math.cos(angle(share)), y: kf.startPoint.y + r * Math.sin(angle(share)) });
      if (spent < t) {
        const a = angle(spent / t);
        const turn = Math.sign(total) || 1;
        return { index: i, time: spent, position: point(spent / t), direction: { x: -Math.sin(a) * turn, y: Math.cos(a) * turn } };
      }
      from = point(1);
    } else {
      if (spent < t) {
        const share = t > 0 ? spent / t : 1;
        const dx = kf.x - from.x;
        const dy = kf.y - from.y;
        const len = Math.hypot(dx, dy) || 1;
        return { index: i, time: spent, position: { x: from.x + dx * share, y: from.y + dy * share }, direction: { x: dx / len, y: dy / len } };
      }
      from = { x: kf.x, y: kf.y };
    }
    start += t;
  }
  return { index: k.length, time: 0, position: from, direction: { x: 0, y: 0 } };
}

// A fish of `typeId` now, on a straight path across the middle or on a circle round `centre`.
function placeFish(table, { typeId, circle = false, layerId = 2, centre = { x: 960, y: 540 }, count = 1 }) {
  const kind = FISH.find((f) => f.id === Number(typeId));
  if (!kind) throw new Error(`no fish kind ${typeId}`);
  const margin = Math.max(kind.frame.x, kind.frame.y);
  const template = circle
    ? circleTemplate({ centre, count, speed: kind.speed, margin, id: kind.id })
    : {
      availableForTargets: [kind.id], availableForBosses: [], reverse: false, randomize: { max: { x: 0, y: 0 }, min: { x: 0, y: 0 } },
      keyframes: [
        { x: -margin, y: centre.y, t: 0, type: 'Linear' },
        { x: GAME_SIZE.x + margin, y: centre.y, t: ticks((GAME_SIZE.x + 2 * margin) / kind.speed), type: 'Linear' },
      ],
    };
  const fish = { objectId: table.nextObjectId++, layerId, kind, template, spawnedAt: table.time };
  fish.duration = template.keyframes.reduce((sum, kf) => sum + kf.t, 0);
  table.fish.set(fish.objectId, fish);
  table.broadcast('IObjectCreated', { objectId: fish.objectId, layerId, typeId: kind.id, movementTemplate: template, movementSpeedMultiplier: 1 });
  fish.exit = table.at(table.time + fish.duration, () => table.removeFish(fish, true));
  return { objectId: fish.objectId, layerId, typeId: kind.id, movementTemplate: template };
}

// The control routes of this file.
function objectRoutes(game) {
  const table = () => {
    if (!game.tables.length) throw new Error('no table is open');
    return game.tables[0];
  };
  return {
    'POST fish': (b) => placeFish(table(), b),
    'POST boss': (b) => {
      if (!BOSSES.some((boss) => boss.type === b.type)) throw new Error(`no boss ${b.type}`);
      const t = table();
      t.removeBoss(true);
      t.spawnBoss(b.type);
      return { objectId: t.boss.objectId, type: t.boss.type, movementTemplate: t.boss.template };
    },
  };
}

module.exports = { circleTemplate, templateFor, locateOnPath, placeFish, objectRoutes };
