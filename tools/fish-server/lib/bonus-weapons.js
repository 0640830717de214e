'use strict';

// The weapon bonuses (laser, drill, firestorm) and the vortex and the chain, played for the seat
// that won their fish. After the table's IObjectWon (with triggersBonus) each sends its action;
// a weapon bonus then gives the seat its bonus weapon (WeaponChanged), answers that weapon's
// shots, and at its end sends the total (WonAmount), the weapon change back and BonusDisposed.
// The victims' IObjectWon carry dontAddWin: the bonus's total reaches the seat through WonAmount
// alone, and the table pays it once. A stand-in player's seat fires its firestorm by itself.

const { GAME_SIZE } = require('./config');
const { round2 } = require('./paths');

const TYPES = ['Laser', 'Drill', 'Firestorm', 'Vortex', 'Chain'];
const WEAPONS = { Laser: 'Laser', Drill: 'Drill', Firestorm: 'Firestorm' };
// Seconds: a one-shot weapon not fired by then is fired by the server; from the shot (or the
// end) to the total and the weapon change back; from there to BonusDisposed.
const AUTO_FIRE = 12;
const TOTAL_DELAY = 1;
const DISPOSE_DELAY = 1;
const LASER_HALF_WIDTH = 40;
const DRILL_HALF_WIDTH = 100;
const DRILL_FLIGHT = 6;
// The firestorm lasts as long as the seat's countdown runs: it starts 4 s after the action and
// counts 30 s, and a time boost lengthens both alike (so each boost comes once it counts).
const FIRESTORM_COUNTDOWN_DELAY = 4;
const FIRESTORM_COUNTDOWN = 30;
const FIRESTORM_TIME_BOOST_AT = 6;
const FIRESTORM_MULTIPLIER_BOOST_AT = 8;
const FIRESTORM_BULLET_FLIGHT = 0.5;
const STAND_IN_FIRESTORM_EVERY = 0.5;
const VORTEX_TARGETS = 5;
const VORTEX_TIME = 5;
const CHAIN_LINKS = 4;
const CHAIN_INTERVAL = 0.3;
const CHAIN_EXPLOSION = 3.5;

function handles(type) {
  return TYPES.includes(type);
}

// Plays the won fish's bonus for the seat; the fish has already left the table.
function run(table, seat, fish, bet) {
  const { id, type } = fish.bonus;
  const objectKey = type === 'Laser' || type === 'Drill' ? 'objectId' : 'iObjectId';
  const head = { playerId: seat.playerId, id, layerId: fish.layerId, [objectKey]: fish.objectId, type };
  const bonus = { id, type, fish, bet, totalWin: 0, multiplier: 1, ended: false, timers: [] };
  if (WEAPONS[type]) {
    table.broadcast(`${type}BonusAction`, head);
    bonus.previousWeapon = seat.weaponType === 'Energy' ? 'Energy' : 'Cannon';
    seat.bonusWeapon = bonus;
    seat.weaponType = WEAPONS[type];
    table.broadcast('WeaponChanged', { playerId: seat.playerId, weaponType: seat.weaponType });
    if (type === 'Firestorm') startFirestorm(table, seat, bonus);
    else bonus.timers.push(table.at(table.time + AUTO_FIRE, () => fireOneShot(table, seat, bonus, null)));
  } else if (type === 'Vortex') {
    const targets = [...table.fish.values()].slice(0, VORTEX_TARGETS);
    table.broadcast('VortexBonusAction', { ...head, targets: targets.map((f) => ({ layerId: f.layerId, objectId: f.objectId })) });
    for (const target of targets) winVictim(table, seat, bonus, target, 'Vortex');
    table.at(table.time + VORTEX_TIME, () => finish(table, seat, bonus));
  } else {
    // Link 1 strikes the fish that carried the chain, the others the fish nearest to it.
    const others = [...table.fish.values()].slice(0, CHAIN_LINKS - 1);
    const struck = [fish, ...others];
    struck.forEach((target, i) => {
      table.at(table.time + i * CHAIN_INTERVAL, () => {
        table.broadcast('ChainBonusAction', {
          playerId: seat.playerId, layerId: target.layerId, objectId: target.objectId, hitCount: i + 1,
          isBonusHolder: target === fish, bonusHolder: { layerId: fish.layerId, objectId: fish.objectId },
          isLast: i === struck.length - 1,
        });
        if (target !== fish) winVictim(table, seat, bonus, target, 'Chain');
      });
    });
    table.at(table.time + (struck.length - 1) * CHAIN_INTERVAL + CHAIN_EXPLOSION, () => finish(table, seat, bonus));
  }
}

// A WeaponShoot of the seat's bonus weapon; false when the seat holds none (the table goes on).
function shoot(table, seat, data) {
  const bonus = seat.bonusWeapon;
  if (!bonus || !WEAPONS[bonus.type] || data.weaponType !== WEAPONS[bonus.type]) return false;
  if (bonus.type === 'Firestorm') shootFirestorm(table, seat, bonus, data);
  else fireOneShot(table, seat, bonus, data);
  return true;
}

// ---- the laser and the drill: one shot each ------------------------------------------------

function fireOneShot(table, seat, bonus, data) {
  if (bonus.shot || bonus.ended) return;
  bonus.shot = true;
  for (const timer of bonus.timers) timer.cancelled = true;
  const from = data && isPoint(data.startPosition) ? data.startPosition : { x: GAME_SIZE.x / 2, y: GAME_SIZE.y };
  const to = data && isPoint(data.targetPosition) ? data.targetPosition : { x: GAME_SIZE.x / 2, y: 0 };
  const direction = unit(from, to);
  const laser = bonus.type === 'Laser';
  const victims = alongLine(table, from, direction, laser ? LASER_HALF_WIDTH : DRILL_HALF_WIDTH);
  const totalWin = round2(victims.reduce((sum, f) => sum + bonus.bet * f.kind.multiplier.min, 0));
  if (laser) {
    table.broadcast('LaserShoot', { playerId: seat.playerId, type: 'Laser', totalWin });
    for (const victim of victims) winVictim(table, seat, bonus, victim, 'Laser', totalWinShare(bonus, victim));
    table.at(table.time + TOTAL_DELAY, () => finish(table, seat, bonus));
    return;
  }
  const drillId = `${seat.playerId}-drill-${table.nextBullet++}`;
  bonus.drill = { id: drillId, from, direction, shotAt: table.time };
  table.broadcast('DrillShoot', { playerId: seat.playerId, type: 'Drill', drillId, totalWin });
  victims.forEach((victim, i) => {
    table.at(table.time + (i + 1) * (DRILL_FLIGHT / (victims.length + 1)), () => {
      winVictim(table, seat, bonus, victim, 'Drill', totalWinShare(bonus, victim));
    });
  });
  table.at(table.time + DRILL_FLIGHT, () => {
    bonus.drill = null;
    table.broadcast('DrillDestroyed', { playerId: seat.playerId, type: 'Drill', drillId });
    table.at(table.time + TOTAL_DELAY, () => finish(table, seat, bonus));
  });
}

function totalWinShare(bonus, victim) {
  return round2(bonus.bet * victim.kind.multiplier.min);
}

// ---- the firestorm: free shots until it expires, with two boosts on the way -----------------

function startFirestorm(table, seat, bonus) {
  const t = table.time;
  bonus.expiresAt = t + FIRESTORM_COUNTDOWN_DELAY + FIRESTORM_COUNTDOWN;
  table.at(t + FIRESTORM_TIME_BOOST_AT, () => boost(table, seat, bonus, 'time', 2));
  table.at(t + FIRESTORM_MULTIPLIER_BOOST_AT, () => boost(table, seat, bonus, 'multiplier', 1));
  const expire = () => {
    if (table.time < bonus.expiresAt) return table.at(bonus.expiresAt, expire);
    table.broadcast('FirestormExpired', { playerId: seat.playerId });
    return table.at(table.time + TOTAL_DELAY, () => finish(table, seat, bonus));
  };
  table.at(bonus.expiresAt, expire);
  if (seat.standIn) standInFirestorm(table, seat, bonus);
}

// A stand-in player fires its firestorm as a player taps: at a fish every half second, until it
// expires.
function standInFirestorm(table, seat, bonus) {
  const shot = () => {
    if (bonus.ended || table.time >= bonus.expiresAt) return;
    const fish = [...table.fish.values()].pop();
    if (fish) {
      const at = table.where(fish, table.time).position;
      shootFirestorm(table, seat, bonus, { startPosition: { x: GAME_SIZE.x / 2, y: 0 }, targetPosition: at });
    }
    table.at(table.time + STAND_IN_FIRESTORM_EVERY, shot);
  };
  table.at(table.time + STAND_IN_FIRESTORM_EVERY, shot);
}

function boost(table, seat, bonus, type, amount) {
  if (bonus.ended) return;
  if (type === 'time') bonus.expiresAt += amount;
  else bonus.multiplier += amount;
  table.broadcast('FirestormWeaponBoost', { playerId: seat.playerId, type: 'Firestorm', boost: { type, amount } });
}

function shootFirestorm(table, seat, bonus, data) {
  if (bonus.ended || table.time >= bonus.expiresAt || !isPoint(data.startPosition) || !isPoint(data.targetPosition)) return;
  const bulletId = `${seat.playerId}-fire-${table.nextBullet++}`;
  table.broadcast('FirestormShoot', { playerId: seat.playerId, type: 'Firestorm', bulletId });
  const [victim] = alongLine(table, data.startPosition, unit(data.startPosition, data.targetPosition), LASER_HALF_WIDTH);
  table.at(table.time + FIRESTORM_BULLET_FLIGHT, () => {
    if (victim && table.fish.get(victim.objectId) === victim && table.game.random.next() < 0.3) {
      winVictim(table, seat, bonus, victim, 'Firestorm', round2(bonus.bet * victim.kind.multiplier.min * bonus.multiplier));
    }
    table.broadcast('FirestormBulletDestroyed', { playerId: seat.playerId, type: 'Firestorm', bulletId });
  });
}

// ---- shared steps ------------------------------------------------------------------------

// A victim of the bonus: it leaves the table (the bonus's effect takes it away on the client)
// and is announced as won without a credit of its own.
function winVictim(table, seat, bonus, fish, source, wonAmount) {
  if (table.fish.get(fish.objectId) !== fish) return;
  const amount = wonAmount === undefined ? totalWinShare(bonus, fish) : wonAmount;
  bonus.totalWin = round2(bonus.totalWin + amount);
  table.removeFish(fish, false);
  table.broadcast('IObjectWon', {
    objectId: fish.objectId, layerId: fish.layerId, playerId: seat.playerId, wonAmount: amount,
    multiplier: fish.kind.multiplier.min, triggersBonus: false, deathSource: source,
    scoreType: source === 'Firestorm' ? 'Firestorm' : '', phoenixHitsCounter: null, dontAddWin: true, source,
  });
  table.wonFishLeaves(fish);
  if (fish.bonus) table.disposeBonus(fish);
}

// The total for the seat, the weapon back, and the bonus's end.
function finish(table, seat, bonus) {
  if (bonus.ended) return;
  bonus.ended = true;
  table.pay(seat, bonus.totalWin);
  table.broadcast('WonAmount', {
    playerId: seat.playerId, totalWin: bonus.totalWin, multiplier: bonus.multiplier, source: bonus.type,
  });
  if (seat.bonusWeapon === bonus) {
    seat.bonusWeapon = null;
    seat.weaponType = bonus.previousWeapon;
    table.broadcast('WeaponChanged', { playerId: seat.playerId, weaponType: seat.weaponType });
  }
  table.at(table.time + DISPOSE_DELAY, () => table.disposeBonus(bonus.fish));
}

// The fish whose centre lies within `halfWidth` of the ray from `from` along `direction`, nearest first.
function alongLine(table, from, direction, halfWidth) {
  const found = [];
  for (const f of table.fish.values()) {
    const q = table.where(f, table.time).position;
    const along = (q.x - from.x) * direction.x + (q.y - from.y) * direction.y;
    const across = Math.abs((q.x - from.x) * direction.y - (q.y - from.y) * direction.x);
    if (along > 0 && across <= halfWidth) found.push({ f, along });
  }
  return found.sort((a, b) => a.along - b.along).map((e) => e.f);
}

function unit(from, to) {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const len = Math.hypot(dx, dy);
  return len < 1e-6 ? { x: 0, y: from.y > GAME_SIZE.y / 2 ? -1 : 1 } : { x: dx / len, y: dy / len };
}

function isPoint(p) {
  return p && Number.isFinite(p.x) && Number.isFinite(p.y);
}

module.exports = { TYPES, handles, run, shoot };
