'use strict';

// One table (room) of up to four seats: seats, bets and weapons, the fish and the boss on their
// paths, bullets and energy beams with their hits and wins, and the level cycle. Everything that
// happens is driven by the game's clock through advance(now), in time order, so that a manual
// clock and a seed give the same messages every run.

const { GAME_SIZE, BETS, FISH, BOSSES, LEVELS, catchChance } = require('./config');
const { crossingTemplate, duration, round2 } = require('./paths');
const { templateFor, locateOnPath } = require('./objects');
const rope = require('./bonus-rope');
const { attachBossBonus, runBossBonus } = require('./bonus-bosses');
const wheel = require('./bonus-wheel');
const bonusWeapons = require('./bonus-weapons');

const MAX_SEATS = 4;
const MAX_BULLETS = 30;
const LEVEL_WARNING = 5;      // seconds of LevelWillChange before LevelChanged
const SYNC_INTERVAL = 0.2;    // seconds between SyncWeapons reports while bullets fly
const BULLET_SPEED = 1400;    // units per second (the configuration's bulletForcePower)
const STEP = 1 / 60;          // the bullet's simulation step
const ENERGY_RADIUS = 200;    // how far from the pointer a tapped fish may be
const BONUS_CHANCE = 0.15;    // a medium or big fish carries a bonus
const BONUS_ACTION_TIME = 3;  // seconds from a bonus's action to its end
// The bomb's banner counts its total in its hit count's pieces, the first 3.3 s after the
// action, one every 2 s, each in 1 s; its WonAmount (which the seat adds) follows the count.
const bombCounted = (hitCount) => 3.3 + 2 * (hitCount - 1) + 1;
// The bonuses a fish may carry. Hammer, Laser and Drill name their fish "objectId", the others
// "iObjectId", as the client reads them.
const FISH_BONUSES = ['Hammer', 'Bomb', 'FortuneWheel', 'Laser', 'Drill', 'Vortex'];
const OBJECT_ID_KEY = { Hammer: 'objectId' };

const fishKind = Object.fromEntries(FISH.map((f) => [f.id, f]));
const bossKind = Object.fromEntries(BOSSES.map((b) => [b.type, b]));
const vec = (x, y) => ({ x: round2(x), y: round2(y) });

class Table {
  constructor(game, roomType, id) {
    this.game = game;
    this.roomType = roomType;
    this.id = id;
    this.seats = new Map();
    this.fish = new Map();
    this.boss = null;
    this.nextObjectId = 1;
    this.nextBullet = 1;
    this.nextBonus = 1;
    this.timers = [];
    this.timerSeq = 0;
    this.time = game.clock.now();
    this.levelIndex = 0;
    this.startLevel(this.time);
    this.at(this.time + SYNC_INTERVAL, () => this.syncWeapons());
  }

  // ---- the table's timeline --------------------------------------------------------------

  at(time, fn) {
    const timer = { time, seq: ++this.timerSeq, fn, cancelled: false };
    this.timers.push(timer);
    this.timers.sort((a, b) => a.time - b.time || a.seq - b.seq);
    return timer;
  }

  advance(now) {
    while (this.timers.length && this.timers[0].time <= now) {
      const timer = this.timers.shift();
      if (timer.cancelled) continue;
      this.time = timer.time;
      timer.fn();
    }
    this.time = Math.max(this.time, now);
  }

  broadcast(type, data, except) {
    for (const seat of this.seats.values()) {
      if (seat !== except) seat.session.send(type, data);
    }
  }

  // ---- seats -----------------------------------------------------------------------------

  hasRoomFor(userId) {
    if (this.seats.size >= MAX_SEATS) return false;
    for (const seat of this.seats.values()) if (seat.userId === userId) return false;
    return true;
  }

  join(session, userId) {
    let playerId = 0;
    while (this.seats.has(playerId)) ++playerId;
    const seat = {
      playerId, userId, session, betIndex: 0, weaponType: 'Cannon', rotation: 0, bullets: new Map(), energyTarget: null,
      charging: 0, // shots whose bets the lobby's wallet is taking
    };
    this.seats.set(playerId, seat);
    session.send('GetConfig', this.game.gameConfig);
    session.send('PlayerRegister', { playerId, userId });
    this.broadcast('PlayerJoined', [...this.seats.values()].map((s) => ({ playerId: s.playerId, betIndex: s.betIndex })));
    session.send('RefreshState', this.refreshState());
    return seat;
  }

  leave(seat) {
    if (!this.seats.delete(seat.playerId)) return;
    for (const bullet of seat.bullets.values()) bullet.timer.cancelled = true;
    this.broadcast('PlayerDisconnected', [...this.seats.keys()]);
  }

  bet(seat) {
    return BETS[this.roomType][seat.betIndex];
  }

  setBet(seat, index) {
    const bets = BETS[this.roomType];
    if (!Number.isInteger(index) || index < 0 || index >= bets.length) {
      this.game.warn(`SetPlayerBet: index ${index} is not in the bet list`);
      return;
    }
    seat.betIndex = index;
    this.broadcast('SetPlayerBet', { playerId: seat.playerId, betIndex: index });
  }

  setWeapon(seat, weaponType) {
    if (weaponType !== 'Cannon' && weaponType !== 'Energy') {
      this.game.warn(`SetWeaponType: ${weaponType} is not a seat's weapon`);
      return;
    }
    if (seat.weaponType === 'Energy' && weaponType !== 'Energy') this.endEnergy(seat);
    seat.weaponType = weaponType;
    this.broadcast('WeaponChanged', { playerId: seat.playerId, weaponType });
  }

  rotate(seat, rotation) {
    seat.rotation = rotation && Number.isFinite(rotation.x) ? rotation.x : 0;
    this.broadcast('SyncWeaponRotation', { weapons: [{ playerId: seat.playerId, rotation: { x: seat.rotation, y: 0 } }] }, seat);
  }

  // Takes the bet from the seat's account, then runs fire(bet): at once from the server's own
  // accounts, or once the lobby's wallet has taken it. Nothing is fired when the balance does
  // not cover the bet or the lobby cannot take it.
  charge(seat, fire) {
    const account = this.game.accounts.get(seat.userId);
    const bet = this.bet(seat);
    const cents = Math.round(bet * 100);
    if (!account) return;
    if (!this.game.wallet) {
      if (account.balanceCents < cents) return;
      account.balanceCents -= cents;
      fire(bet);
      return;
    }
    seat.charging += 1;
    this.game.wallet.debit(account, cents).then((taken) => {
      seat.charging -= 1;
      if (!taken) return;
      if (this.seats.get(seat.playerId) !== seat) {
        // The seat left while the lobby took the bet: it goes back.
        this.game.wallet.refund(account, cents);
        return;
      }
      this.game.tick();
      fire(bet);
    });
  }

  // A bet taken that is not played after all goes back to the balance.
  refund(seat, bet) {
    const account = this.game.accounts.get(seat.userId);
    const cents = Math.round(bet * 100);
    if (!account) return;
    if (this.game.wallet) this.game.wallet.refund(account, cents);
    else account.balanceCents += cents;
  }

  pay(seat, amount) {
    const account = this.game.accounts.get(seat.userId);
    const cents = Math.round(amount * 100);
    if (!account) return;
    if (this.game.wallet) this.game.wallet.credit(account, cents);
    else account.winCents += cents;
  }

  // ---- objects ---------------------------------------------------------------------------

  where(object, time) {
    return locateOnPath(object.template, time - object.spawnedAt);
  }

  alive(time) {
    const list = [];
    for (const f of this.fish.values()) list.push({ object: f, radius: Math.min(f.kind.frame.x, f.kind.frame.y) / 2, boss: false });
    if (this.boss) list.push({ object: this.boss, radius: Math.min(this.boss.kind.frame.x, this.boss.kind.frame.y) / 2, boss: true });
    return list.filter((e) => time < e.object.spawnedAt + e.object.duration);
  }

  spawnFish(layerId, kinds) {
    const level = LEVELS[this.levelIndex];
    const counts = new Map();
    for (const f of this.fish.values()) counts.set(f.kind.id, (counts.get(f.kind.id) || 0) + 1);
    const candidates = kinds.filter((k) => level.targets.includes(k.id) && (counts.get(k.id) || 0) < k.countInPlay);
    if (!candidates.length) return;
    const kind = this.game.random.pick(candidates);
    const template = templateFor(this.nextObjectId, kind, crossingTemplate(this.game.random, {
      speed: kind.speed, margin: Math.max(kind.frame.x, kind.frame.y), waypoints: this.game.random.int(1, 2), id: kind.id,
    }));
    const fish = { objectId: this.nextObjectId++, layerId, kind, template, spawnedAt: this.time, duration: duration(template) };
    this.fish.set(fish.objectId, fish);
    this.broadcast('IObjectCreated', {
      objectId: fish.objectId, layerId, typeId: kind.id, movementTemplate: template, movementSpeedMultiplier: 1,
    });
    fish.exit = this.at(this.time + fish.duration, () => this.removeFish(fish, true));
    if (kind.size !== 'small' && this.game.random.next() < BONUS_CHANCE) {
      this.attachBonus(fish, this.game.random.pick(FISH_BONUSES));
    }
  }

  removeFish(fish, announce) {
    if (!this.fish.delete(fish.objectId)) return;
    if (fish.exit) fish.exit.cancelled = true;
    if (announce) this.broadcast('IObjectDestroyed', { objectId: fish.objectId, layerId: fish.layerId });
    // A bonus whose fish swam away ends with it.
    if (fish.bonus && announce) this.disposeBonus(fish);
  }

  // A won fish leaves the table: at once with its win, or, when it carries a bonus, with the
  // bonus's end (until then the clients may still be starting the bonus's show). The clients let
  // it go as its catch is shown (the death sequence, a small fish's fade, or the bonus that took
  // it over).
  wonFishLeaves(fish) {
    fish.won = true;
    if (fish.bonus) return;
    this.broadcast('IObjectDestroyed', { objectId: fish.objectId, layerId: fish.layerId });
  }

  // ---- bonuses ---------------------------------------------------------------------------

  attachBonus(fish, type) {
    fish.bonus = { id: `bonus-${this.id}-${this.nextBonus++}`, type };
    this.broadcast('BonusCreate', {
      iObjectBossId: 0, iObjectId: fish.objectId, layerId: fish.layerId, type, id: fish.bonus.id, isBoss: false,
    });
    return fish.bonus;
  }

  disposeBonus(fish) {
    const bonus = fish.bonus;
    if (!bonus) return;
    fish.bonus = null;
    this.broadcast('BonusDisposed', {
      isBoss: false, type: bonus.type, id: bonus.id, iObjectBossId: 0, iObjectId: fish.objectId, layerId: fish.layerId,
    });
    if (fish.won) this.wonFishLeaves(fish);
  }

  // A boss carries its bonus from its appearance; a boss that swims away unwon takes it along.
  attachBossBonus(boss, type) {
    boss.bonus = { id: `bonus-${this.id}-${this.nextBonus++}`, type };
    this.broadcast('BonusCreate', {
      iObjectBossId: boss.objectId, iObjectId: 0, layerId: 0, type, id: boss.bonus.id, isBoss: true,
    });
    return boss.bonus;
  }

  disposeBossBonus(boss) {
    const bonus = boss.bonus;
    if (!bonus) return;
    boss.bonus = null;
    this.broadcast('BonusDisposed', {
      isBoss: true, type: bonus.type, id: bonus.id, iObjectBossId: boss.objectId, iObjectId: 0, layerId: 0,
    });
    // A won boss stays on the table as long as the bonus it carried runs, and leaves with its
    // end (as a won fish does).
    if (boss.won) this.broadcast('IObjectBossDestroyed', { objectId: boss.objectId });
  }

  // The won fish's bonus plays its action for the winning seat, pays, and ends.
  runBonus(seat, fish, bet) {
    const { id, type } = fish.bonus;
    if (bonusWeapons.handles(type)) return bonusWeapons.run(this, seat, fish, bet);
    const head = { playerId: seat.playerId, id, layerId: fish.layerId, [OBJECT_ID_KEY[type] || 'iObjectId']: fish.objectId, type };
    let totalWin = 0;
    if (type === 'Bomb') {
      const hitCount = this.game.random.int(1, 3);
      const explosionPoints = [];
      for (let i = 0; i < hitCount; ++i) {
        // Inside the field's middle band: a blast (400 across) keeps clear of the seats' rows.
        explosionPoints.push(vec(this.game.random.int(100, GAME_SIZE.x - 100), this.game.random.int(360, GAME_SIZE.y - 360)));
      }
      totalWin = round2(bet * hitCount * 5);
      this.broadcast('BombBonusAction', { ...head, hitCount, explosionPoints, totalWin });
      // The action only shows the total on the banner: the seat's win comes as WonAmount.
      this.at(this.time + bombCounted(hitCount), () => {
        this.broadcast('WonAmount', { playerId: seat.playerId, totalWin, source: type });
      });
    } else if (type === 'FortuneWheel') {
      totalWin = wheel.runWheel(this, seat, head, bet);
    } else {
      this.broadcast(`${type}BonusAction`, head);
    }
    this.pay(seat, totalWin);
    this.at(this.time + BONUS_ACTION_TIME, () => this.disposeBonus(fish));
  }

  spawnBoss(type) {
    if (this.boss) return;
    const kind = bossKind[type];
    const template = crossingTemplate(this.game.random, {
      speed: kind.speed, margin: Math.max(kind.frame.x, kind.frame.y) / 2, waypoints: 3, id: type, boss: true,
    });
    const boss = { objectId: this.nextObjectId++, type, kind, template, spawnedAt: this.time, duration: duration(template) };
    this.boss = boss;
    this.broadcast('IObjectBossCreated', { objectId: boss.objectId, type, movementTemplate: template });
    rope.attach(this, boss);
    attachBossBonus(this, boss);
    boss.exit = this.at(this.time + boss.duration, () => this.removeBoss(true));
  }

  removeBoss(announce) {
    const boss = this.boss;
    if (!boss) return;
    this.boss = null;
    if (boss.exit) boss.exit.cancelled = true;
    if (announce) this.broadcast('IObjectBossDestroyed', { objectId: boss.objectId });
    if (announce) this.disposeBossBonus(boss);
  }

  // ---- levels ----------------------------------------------------------------------------

  startLevel(time) {
    const level = LEVELS[this.levelIndex];
    this.levelStartedAt = time;
    this.layerTimers = [
      this.spawnLoop(1, FISH.filter((f) => f.size === 'small'), 1.5, time),
      this.spawnLoop(2, FISH.filter((f) => f.size !== 'small'), 4, time + 2),
    ];
    this.at(time + level.bossesStartDelay, () => this.spawnBoss(level.boss));
    this.at(time + level.levelDuration - LEVEL_WARNING, () => {
      this.broadcast('LevelWillChange', { index: (this.levelIndex + 1) % LEVELS.length });
    });
    this.at(time + level.levelDuration, () => this.changeLevel());
  }

  spawnLoop(layerId, kinds, every, first) {
    const state = { cancelled: false };
    const tick = () => {
      if (state.cancelled) return;
      this.spawnFish(layerId, kinds);
      this.at(this.time + every, tick);
    };
    this.at(first, tick);
    return state;
  }

  changeLevel() {
    for (const loop of this.layerTimers) loop.cancelled = true;
    for (const fish of [...this.fish.values()]) this.removeFish(fish, true);
    this.removeBoss(true);
    for (const seat of this.seats.values()) seat.energyTarget = null;
    this.levelIndex = (this.levelIndex + 1) % LEVELS.length;
    const id = LEVELS[this.levelIndex].id;
    this.broadcast('LevelChanged', { levelId: id });
    this.broadcast('BackgroundChanged', { currentBackgroundId: id });
    this.startLevel(this.time);
  }

  // ---- shots -----------------------------------------------------------------------------

  shoot(seat, data) {
    const type = data && data.weaponType;
    if (type !== seat.weaponType) {
      this.game.warn(`WeaponShoot: ${type} is not seat ${seat.playerId}'s active weapon`);
      return;
    }
    if (type === 'Energy') return this.shootEnergy(seat, data);
    if (bonusWeapons.shoot(this, seat, data)) return undefined;
    return this.shootCannon(seat, data);
  }

  shootCannon(seat, data) {
    const from = data.startPosition;
    const to = data.targetPosition;
    if (!isPoint(from) || !isPoint(to)) {
      this.game.warn('WeaponShoot: positions missing');
      return;
    }
    if (seat.bullets.size + seat.charging >= MAX_BULLETS) return;
    this.charge(seat, (bet) => this.fireCannon(seat, from, to, bet));
  }

  fireCannon(seat, from, to, bet) {
    let dx = to.x - from.x;
    let dy = to.y - from.y;
    const len = Math.hypot(dx, dy);
    if (len < 1e-6) {
      // Aimed at the muzzle: straight into the field from the seat's edge.
      dx = 0;
      dy = from.y > GAME_SIZE.y / 2 ? -1 : 1;
    } else {
      dx /= len;
      dy /= len;
    }
    const bullet = { id: `${seat.playerId}-${this.nextBullet++}`, from, direction: { x: dx, y: dy }, shotAt: this.time, bet };
    seat.bullets.set(bullet.id, bullet);
    this.broadcast('CannonShoot', { playerId: seat.playerId, type: 'Cannon', bulletId: bullet.id });

    // The first object the straight flight meets, or the moment it leaves the field.
    let hit = null;
    let t = 0;
    for (; ; t += STEP) {
      const p = { x: from.x + dx * BULLET_SPEED * t, y: from.y + dy * BULLET_SPEED * t };
      if (p.x < 0 || p.y < 0 || p.x > GAME_SIZE.x || p.y > GAME_SIZE.y) break;
      for (const candidate of this.alive(this.time + t)) {
        const q = this.where(candidate.object, this.time + t).position;
        if (Math.hypot(p.x - q.x, p.y - q.y) <= candidate.radius) {
          hit = candidate;
          break;
        }
      }
      if (hit) break;
    }
    const forced = this.game.scripted.forcedHit(this);
    if (forced) [hit, t] = [forced, 0.1];
    bullet.timer = this.at(this.time + t, () => this.landBullet(seat, bullet, hit));
  }

  landBullet(seat, bullet, hit) {
    if (!seat.bullets.delete(bullet.id)) return;
    if (hit && this.stillThere(hit)) this.hitObject(seat, hit, 'Cannon', bullet.bet);
    this.broadcast('BulletDestroyed', { playerId: seat.playerId, type: 'Cannon', bulletId: bullet.id });
    if (this.game.lateReports > 0) {
      this.game.lateReports -= 1;
      this.broadcast('SyncWeapons', {
        playerId: seat.playerId,
        weapons: [{ weaponType: 'Cannon', objects: [this.bulletReport(bullet)], drill: null, timeLeft: 0, totalWin: 0, multiplier: 1 }],
      });
    }
  }

  stillThere(hit) {
    return hit.boss ? this.boss === hit.object : this.fish.get(hit.object.objectId) === hit.object;
  }

  // A hit: the object reacts, and with its kind's chance it is won for bet x multiplier.
  hitObject(seat, hit, source, bet) {
    const o = hit.object;
    const kind = o.kind;
    if (hit.boss) {
      this.broadcast('IObjectBossHit', { objectId: o.objectId, playerId: seat.playerId, hitSource: source });
    } else {
      this.broadcast('IObjectHit', { objectId: o.objectId, layerId: o.layerId, playerId: seat.playerId, hitSource: source });
    }
    if (!this.game.scripted.catches(hit) && this.game.random.next() >= catchChance(kind.multiplier)) return false;
    this.winObject(seat, hit, source, bet);
    return true;
  }

  // The object is won for bet x its kind's multiplier (and its bonus, if it carries one, plays).
  winObject(seat, hit, source, bet) {
    const o = hit.object;
    const kind = o.kind;
    const multiplier = this.game.random.int(kind.multiplier.min, kind.multiplier.max);
    const wonAmount = round2(bet * multiplier);
    this.pay(seat, wonAmount);
    if (hit.boss) {
      this.removeBoss(false);
      o.won = true;
      this.broadcast('IObjectBossWon', {
        playerId: seat.playerId, wonAmount, objectId: o.objectId, multiplier, triggersBonus: Boolean(o.bonus), scoreType: '',
        dontAddWin: false,
      });
      if (o.bonus?.type === 'BossFortuneWheel') wheel.runBossBonus(this, seat, o, bet);
      else if (o.bonus && rope.ROPE_BONUSES[o.type]) rope.run(this, seat, o, bet);
      else if (o.bonus) runBossBonus(this, seat, o, bet);
      // A boss without a bonus leaves with its win; one with a bonus at the bonus's end.
      else this.broadcast('IObjectBossDestroyed', { objectId: o.objectId });
    } else {
      this.removeFish(o, false);
      this.broadcast('IObjectWon', {
        objectId: o.objectId, layerId: o.layerId, playerId: seat.playerId, wonAmount, multiplier, triggersBonus: Boolean(o.bonus),
        deathSource: source, scoreType: '', phoenixHitsCounter: null, dontAddWin: false, source,
      });
      if (o.bonus) this.runBonus(seat, o, bet);
      this.wonFishLeaves(o);
    }
  }

  // The beam takes a fish of a wanted kind, keeps the one it holds, or takes the fish nearest
  // to the pointer; each shot on a fish costs a bet.
  shootEnergy(seat, data) {
    const candidates = this.alive(this.time);
    let target = null;
    if (data.lockOnLastTarget && seat.energyTarget && this.stillThere(seat.energyTarget)) {
      target = seat.energyTarget;
    }
    const wanted = Array.isArray(data.targets) ? data.targets : [];
    if (!target && wanted.length) {
      for (const w of wanted) {
        target = candidates.find((c) => (c.boss ? c.object.type === w.typedId : c.object.kind.id === w.typedId));
        if (target) break;
      }
    }
    if (!target && !wanted.length && isPoint(data.targetPosition)) {
      let best = ENERGY_RADIUS;
      for (const c of candidates) {
        const q = this.where(c.object, this.time).position;
        const d = Math.hypot(q.x - data.targetPosition.x, q.y - data.targetPosition.y);
        if (d <= best) {
          best = d;
          target = c;
        }
      }
    }
    if (!target) {
      this.broadcast('EnergyShootEmpty', { playerId: seat.playerId, type: 'Energy' });
      return;
    }
    this.charge(seat, (bet) => {
      // The fish may have gone while the lobby took the bet: the bet goes back.
      if (!this.stillThere(target)) {
        this.refund(seat, bet);
        return;
      }
      const changed = seat.energyTarget !== target;
      seat.energyTarget = target;
      const o = target.object;
      this.broadcast(changed ? 'EnergyShoot' : 'EnergyWeaponSyncTarget', {
        playerId: seat.playerId, type: 'Energy', layerId: target.boss ? 0 : o.layerId, objectId: o.objectId,
        isBoss: target.boss, lockOnLastTarget: true,
      });
      if (this.hitObject(seat, target, 'Energy', bet)) seat.energyTarget = null;
    });
  }

  endEnergy(seat) {
    if (!seat.energyTarget) return;
    seat.energyTarget = null;
    this.broadcast('EnergyShootEnded', { playerId: seat.playerId, type: 'Energy' });
  }

  // A bullet's place now, its direction and where it will be at the next report.
  bulletReport(b) {
    const t = this.time - b.shotAt;
    const p = { x: b.from.x + b.direction.x * BULLET_SPEED * t, y: b.from.y + b.direction.y * BULLET_SPEED * t };
    return {
      id: b.id, position: vec(p.x, p.y), direction: vec(b.direction.x, b.direction.y),
      positionTo: vec(p.x + b.direction.x * BULLET_SPEED * SYNC_INTERVAL, p.y + b.direction.y * BULLET_SPEED * SYNC_INTERVAL),
    };
  }

  syncWeapons() {
    for (const seat of this.seats.values()) {
      if (!seat.bullets.size) continue;
      const objects = [...seat.bullets.values()].map((b) => this.bulletReport(b));
      this.broadcast('SyncWeapons', {
        playerId: seat.playerId,
        weapons: [{ weaponType: 'Cannon', objects, drill: null, timeLeft: 0, totalWin: 0, multiplier: 1 }],
      });
    }
    this.at(this.time + SYNC_INTERVAL, () => this.syncWeapons());
  }

  // ---- the whole state -------------------------------------------------------------------

  refreshState() {
    const level = LEVELS[this.levelIndex];
    const objectInfo = (o) => {
      const at = this.where(o, this.time);
      return {
        position: vec(at.position.x, at.position.y), direction: vec(at.direction.x, at.direction.y),
        movementTemplate: o.template, movementTemplateKeyframeIndex: at.index,
        movementTemplateKeyframeTime: Math.round(at.time * 1000) / 1000,
        currentBonus: o.bonus ? o.bonus.type : '', currentBonusId: o.bonus ? o.bonus.id : '',
      };
    };
    const layers = [1, 2].map((id) => ({
      id,
      objects: [...this.fish.values()].filter((f) => f.layerId === id)
        .map((f) => ({ objectId: f.objectId, typeId: f.kind.id, ...objectInfo(f) })),
    }));
    const bosses = this.boss ? [{
      objectId: this.boss.objectId, typeId: this.boss.type, ...objectInfo(this.boss),
      colliders: [{ x: 0, y: 0, radius: Math.min(this.boss.kind.frame.x, this.boss.kind.frame.y) / 2 }],
    }] : [];
    const players = [...this.seats.values()].map((s) => ({
      playerId: s.playerId,
      weaponType: s.weaponType,
      weaponRotation: { x: s.rotation, y: 0 },
      weapons: { playerId: s.playerId, weapons: [{ weaponType: 'Cannon', objects: [], drill: null, timeLeft: 0, totalWin: 0, multiplier: 1 }] },
    }));
    return {
      currentBackgroundId: level.id,
      backgroundProgress: Math.min(1, (this.time - this.levelStartedAt) / level.levelDuration),
      players, bosses, layers,
    };
  }
}

function isPoint(p) {
  return p && Number.isFinite(p.x) && Number.isFinite(p.y);
}

module.exports = { Table, MAX_SEATS, FISH_BONUSES };
