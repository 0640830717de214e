'use strict';

// The stand-in's fish protocol, played with the real socket.io client. The table clock is
// manual: spawns, flights and level changes happen only when a test advances it.

const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const https = require('https');
const net = require('net');
const path = require('path');
const { execFileSync } = require('child_process');
const { io } = require('socket.io-client');
const { startFishServer } = require('../lib/server');
const { LEVELS } = require('../lib/config');

const root = path.resolve(__dirname, '..', '..', '..');
const certs = path.join(root, '.cache', 'certs');
let server;
let ca;
const clients = [];

before(async () => {
  if (!fs.existsSync(path.join(certs, 'server.pem'))) {
    execFileSync(path.join(root, 'tools', 'standin', 'make-certs.sh'), [certs]);
  }
  ca = fs.readFileSync(path.join(certs, 'ca.pem'));
  server = await startFishServer({
    ports: [0], quiet: true, seed: 7, manualClock: true,
    cert: path.join(certs, 'server.pem'), key: path.join(certs, 'server.key'),
    fixture: path.join(root, 'tools', 'standin', 'fixtures', 'default.json'),
  });
});

after(async () => {
  for (const c of clients) c.close();
  await server.close();
});

beforeEach(() => {
  for (const c of clients.splice(0)) c.close();
  server.game.seed = 7;
  server.game.reset();
  server.game.clock.setManual(true);
});

// A connected client (of `to`, the shared server by default) that keeps every gameplay message
// it gets, in order.
async function connect(to = server) {
  const socket = io(`https://127.0.0.1:${to.port}`, { ca, transports: ['websocket'], reconnection: false });
  clients.push(socket);
  const messages = [];
  socket.on('gameplayEvent', (arg) => {
    messages.push(typeof arg === 'string' ? safeParse(arg) : { nonString: arg });
  });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  const client = {
    socket,
    messages,
    send: (type, data) => socket.emit('gameplayEvent', JSON.stringify({ type, data })),
    // Waits until a message of `type` has come (at least `count` of them) and returns the last.
    next: (type, count = 1) => waitFor(() => {
      const found = messages.filter((m) => m.type === type);
      return found.length >= count ? found[count - 1] : null;
    }),
    types: () => messages.map((m) => m.type),
  };
  return client;
}

function safeParse(text) {
  try {
    return JSON.parse(text);
  } catch {
    return { text };
  }
}

function waitFor(probe, ms = 5000) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const look = () => {
      const value = probe();
      if (value) return resolve(value);
      if (Date.now() - started > ms) return reject(new Error('timed out waiting'));
      return setTimeout(look, 5);
    };
    look();
  });
}

async function joined(userId = '1001', roomType = 'Small') {
  const c = await connect();
  c.socket.emit('findAndJoinRoom', JSON.stringify({ gameServerType: roomType, userId }));
  await c.next('RefreshState');
  return c;
}

function advance(seconds) {
  server.game.clock.manualNow += seconds;
  server.game.tick();
}

test('a reset takes a held table clock back to 0, so that a table after it plays as the first one did', async () => {
  const play = async () => {
    server.game.reset();
    assert.equal(server.game.clock.now(), 0);
    await joined('1001');
    advance(10);
    const other = await joined('1002');
    return (await other.next('RefreshState')).data.layers;
  };
  const first = await play();
  assert.ok(first.some((layer) => layer.objects.length > 0));
  advance(0.37);
  assert.deepEqual(await play(), first);
});

test('the room join accepts a JSON string or an object and answers config, seat, joins and state', async () => {
  for (const form of ['string', 'object']) {
    const c = await connect();
    const request = { gameServerType: 'Medium', userId: form === 'string' ? '1001' : '1002' };
    c.socket.emit('findAndJoinRoom', form === 'string' ? JSON.stringify(request) : request);
    await c.next('RefreshState');
    assert.deepEqual(c.types().slice(0, 4), ['GetConfig', 'PlayerRegister', 'PlayerJoined', 'RefreshState'], form);
  }
  const tables = server.game.tables;
  assert.equal(tables.length, 1, 'both players sit at one medium table');
  assert.deepEqual([...tables[0].seats.keys()], [0, 1]);
});

test('the configuration has the field size, the three rooms\' bets, weapons and bonuses', async () => {
  const c = await joined();
  const config = c.messages[0].data;
  assert.deepEqual(config.gameSize, { x: 1920, y: 1080 });
  assert.deepEqual(config.gameServerTypes.map((t) => t.type), ['Small', 'Medium', 'Large']);
  for (const t of config.gameServerTypes) assert.ok(t.bets.length > 0 && t.bets.every((b) => b > 0));
  assert.equal(typeof config.weapons.bulletForcePower, 'number');
  assert.ok(Array.isArray(config.bonuses.wheelOfFortuneInfo.multipliers[0]));
  assert.ok('template_targets' in config);
  const register = c.messages[1].data;
  assert.deepEqual(register, { playerId: 0, userId: '1001' });
});

test('account info comes from the player record and never carries a password', async () => {
  const c = await joined('1001');
  c.send('SetPlayerInfo', { userId: '1001', accessToken: 'token', position: { x: 0, y: 0 } });
  const info = await c.next('GetAccountInfo');
  assert.equal(info.data.status, true);
  assert.equal(info.data.data.balance, 50);
  assert.equal(info.data.data.win_balance, 12.5);
  assert.ok(!('password' in info.data.data));
  assert.equal(Object.keys(info.data.data).length, 49);
  c.send('GetAccountInfo', { refresh: true });
  const again = await c.next('GetAccountInfo', 2);
  assert.ok(!JSON.stringify(again).includes('password'));
});

test('bets and weapons change on the server\'s word only', async () => {
  const c = await joined();
  c.send('SetPlayerBet', { index: 4 });
  c.send('SetPlayerBet', { index: 5 });   // past the list: no answer
  c.send('SetWeaponType', { weaponType: 'Energy' });
  c.send('SetWeaponType', { weaponType: 'Laser' });   // not a seat's weapon: no answer
  const changed = await c.next('WeaponChanged');
  assert.deepEqual(changed.data, { playerId: 0, weaponType: 'Energy' });
  assert.deepEqual(c.messages.filter((m) => m.type === 'SetPlayerBet').map((m) => m.data), [{ playerId: 0, betIndex: 4 }]);
  assert.equal(c.messages.filter((m) => m.type === 'WeaponChanged').length, 1);
});

test('fish swim on movement templates and leave; levels change after their duration', async () => {
  const c = await joined();
  advance(1);
  const created = await c.next('IObjectCreated');
  const template = created.data.movementTemplate;
  assert.ok(template.keyframes.length >= 3);
  for (const k of template.keyframes.slice(1)) {
    assert.ok(k.t > 0 && Math.abs(k.t / 0.031 - Math.round(k.t / 0.031)) < 1e-6, 'whole movement ticks');
  }
  const total = template.keyframes.reduce((sum, k) => sum + k.t, 0);
  advance(total + 0.1);
  const destroyed = await c.next('IObjectDestroyed');
  assert.ok(destroyed.data.objectId >= 1);

  const level = LEVELS[0];
  advance(level.levelDuration);
  const will = await c.next('LevelWillChange');
  const changed = await c.next('LevelChanged');
  assert.equal(will.data.index, 1);
  assert.equal(changed.data.levelId, LEVELS[1].id);
  assert.ok(c.types().includes('IObjectBossCreated'), 'the level\'s boss came');
});

test('a cannon shot costs the bet and its hits and wins come from the seeded source', async () => {
  const play = async () => {
    server.game.seed = 7;
    server.game.reset();
    server.game.clock.setManual(true);
    const c = await joined('1001');
    advance(20);
    for (let i = 0; i < 30; ++i) {
      c.send('WeaponShoot', { startPosition: { x: 500, y: 1080 }, targetPosition: { x: 300 + i * 40, y: 100 }, weaponType: 'Cannon', targets: null });
    }
    await c.next('CannonShoot', 30);
    advance(2);
    await c.next('BulletDestroyed', 30);
    const kept = c.messages.filter((m) => ['CannonShoot', 'IObjectHit', 'IObjectWon', 'BulletDestroyed'].includes(m.type));
    c.send('GetAccountInfo', { refresh: true });
    const info = await c.next('GetAccountInfo');
    return { kept, info: info.data.data };
  };
  const first = await play();
  const second = await play();
  assert.deepEqual(first.kept, second.kept, 'the same seed plays the same shots');
  const bet = 0.01;
  const won = first.kept.filter((m) => m.type === 'IObjectWon').reduce((sum, m) => sum + m.data.wonAmount, 0);
  assert.ok(first.kept.some((m) => m.type === 'IObjectHit'), 'some bullet hit a fish');
  assert.equal(Math.round(first.info.balance * 100), Math.round((50 - 30 * bet) * 100));
  assert.equal(Math.round(first.info.win_balance * 100), Math.round((12.5 + won) * 100));
});

test('an energy shot takes a fish of a wanted kind, or reports none', async () => {
  const c = await joined();
  c.send('SetWeaponType', { weaponType: 'Energy' });
  c.send('WeaponShoot', { startPosition: { x: 500, y: 1080 }, targetPosition: { x: 1900, y: 10 }, weaponType: 'Energy', targets: [] });
  const empty = await c.next('EnergyShootEmpty');
  assert.deepEqual(empty.data, { playerId: 0, type: 'Energy' });
  advance(10);
  const fish = [...server.game.tables[0].fish.values()][0];
  c.send('WeaponShoot', {
    startPosition: { x: 500, y: 1080 }, targetPosition: { x: 500, y: 1080 }, weaponType: 'Energy', autoShoot: true, changeTarget: true,
    targets: [{ typedId: fish.kind.id, isBoss: false, bonus: 'FortuneWheel', isAdditional: false }],
  });
  const shot = await c.next('EnergyShoot');
  assert.equal(shot.data.playerId, 0);
  assert.equal(typeof shot.data.objectId, 'number');
  assert.ok(server.game.tables[0].fish.get(shot.data.objectId) === undefined || server.game.tables[0].fish.get(shot.data.objectId).kind.id === fish.kind.id);
});

test('faults change the next answers as scripted', async () => {
  const c = await joined();
  const game = server.game;
  game.faults.push({ kind: 'malformed', type: 'SetPlayerBet', count: 1 });
  game.faults.push({ kind: 'nonString', type: 'WeaponChanged', count: 1 });
  game.faults.push({ kind: 'unknownType', type: 'GetConfig', count: 1 });
  c.send('SetPlayerBet', { index: 1 });
  c.send('SetWeaponType', { weaponType: 'Energy' });
  c.send('GetConfig', {});
  // Fish that the first tick spawns may come in between.
  const answers = () => c.messages.slice(4).filter((m) => m.type !== 'IObjectCreated');
  await waitFor(() => answers().length >= 3);
  const [malformed, nonString, unknown] = answers();
  assert.ok(typeof malformed.text === 'string' && malformed.text.startsWith('{"type":"SetPlayerBet"'));
  assert.deepEqual(nonString.nonString.type, 'WeaponChanged');
  assert.equal(unknown.type, 'NoSuchServerMessage');

  game.faults.push({ kind: 'slow', type: 'SetPlayerBet', count: 1 });
  c.send('SetPlayerBet', { index: 2 });
  c.send('SetPlayerBet', { index: 3 });
  const quick = await c.next('SetPlayerBet');
  assert.equal(quick.data.betIndex, 3, 'the held answer is overtaken');
  game.held.splice(0).forEach((send) => send());
  const late = await c.next('SetPlayerBet', 2);
  assert.equal(late.data.betIndex, 2);

  game.faults.push({ kind: 'drop', type: 'SetPlayerBet', count: 1 });
  const gone = new Promise((resolve) => c.socket.once('disconnect', resolve));
  c.send('SetPlayerBet', { index: 0 });
  assert.equal(await gone, 'transport close');
});

test('scripted messages follow their trigger; odd client messages are recorded and skipped', async () => {
  server.game.scripts.push({ trigger: 'join', count: 1, replace: false, messages: [{ type: 'WonAmount', data: { playerId: 0, totalWin: 1.5 } }, { text: 'not json' }] });
  const c = await joined();
  await waitFor(() => c.messages.length >= 6);
  assert.deepEqual(c.messages.slice(4, 6).map((m) => m.type || m.text), ['WonAmount', 'not json']);

  c.socket.emit('gameplayEvent', { type: 'GetConfig', data: {} });
  c.socket.emit('gameplayEvent', JSON.stringify({ type: 'NoSuchClientMessage', data: {} }));
  await waitFor(() => server.game.warnings.length >= 2);
  assert.ok(server.game.warnings.some((w) => w.includes('exactly one string argument')));
  assert.ok(server.game.warnings.some((w) => w.includes('NoSuchClientMessage')));
  assert.equal(c.messages.filter((m) => m.type === 'GetConfig').length, 1, 'no answer to the object argument');
});

test('a fish\'s bonus is created, plays its action for the seat that wins the fish, pays and ends', async () => {
  const { FISH_BONUSES } = require('../lib/table');
  for (const type of FISH_BONUSES) {
    server.game.reset();
    server.game.clock.setManual(true);
    const c = await joined('1001');
    advance(3);
    await c.next('IObjectCreated');
    const table = server.game.tables[0];
    const fish = [...table.fish.values()].find((f) => !f.bonus);
    table.attachBonus(fish, type);
    const created = await c.next('BonusCreate');
    assert.deepEqual(Object.keys(created.data), ['iObjectBossId', 'iObjectId', 'layerId', 'type', 'id', 'isBoss']);
    assert.equal(created.data.iObjectId, fish.objectId);
    const seat = table.seats.get(0);
    table.winObject(seat, { object: fish, boss: false }, 'Cannon', 0.1);
    const won = await c.next('IObjectWon');
    assert.equal(won.data.triggersBonus, true, type);
    const action = await c.next(`${type}BonusAction`);
    const owner = ['Hammer', 'Laser', 'Drill'].includes(type) ? 'objectId' : 'iObjectId';
    assert.deepEqual(Object.keys(action.data).slice(0, 5), ['playerId', 'id', 'layerId', owner, 'type'], type);
    assert.equal(action.data[owner], fish.objectId);
    assert.equal(action.data.id, created.data.id);
    if (type === 'Bomb') assert.equal(action.data.explosionPoints.length, action.data.hitCount);
    // The weapon bonuses end after the server fires the weapon the seat has not fired.
    advance(25);
    if (type === 'FortuneWheel') {
      const result = await c.next('FortuneWheelBonusResult');
      assert.ok(result.data.totalWin > 0 && result.data.selectedValue > 0);
    }
    const disposed = await c.next('BonusDisposed');
    assert.equal(disposed.data.id, created.data.id);
    c.socket.close();
  }
});

test('a bonus whose fish swims away ends with it, and the table state names it meanwhile', async () => {
  const c = await joined('1001');
  advance(3);
  const created = await c.next('IObjectCreated');
  const table = server.game.tables[0];
  const fish = table.fish.get(created.data.objectId);
  table.attachBonus(fish, 'Hammer');
  const late = await joined('1002');
  const state = await late.next('RefreshState');
  const record = state.data.layers.flatMap((l) => l.objects).find((o) => o.objectId === fish.objectId);
  assert.equal(record.currentBonus, 'Hammer');
  assert.equal(record.currentBonusId, fish.bonus.id);
  advance(fish.duration + 1);
  const disposed = await c.next('BonusDisposed');
  assert.equal(disposed.data.iObjectId, fish.objectId);
});

test('scripted sessions: two stand-in seats, a shot that hits and wins, a level change now', async () => {
  const { scriptedRoutes } = require('../lib/scripted');
  const routes = scriptedRoutes(server.game);
  routes['POST seats']({ roomType: 'Small', count: 2 });
  const c = await joined('1001');
  const register = await c.next('PlayerRegister');
  assert.equal(register.data.playerId, 2, 'the first free seat after the stand-in players');
  const joins = await c.next('PlayerJoined');
  assert.deepEqual(joins.data.map((j) => j.playerId), [0, 1, 2]);

  advance(3);
  const created = await c.next('IObjectCreated');
  routes['POST hits']({ count: 1 });
  const before = server.game.account('1001').winCents;
  c.send('WeaponShoot', {
    weaponType: 'Cannon', startPosition: { x: 10, y: 10 }, targetPosition: { x: 10, y: 12 },
  });
  await c.next('CannonShoot');
  advance(0.2);
  const won = await c.next('IObjectWon');
  assert.equal(won.data.playerId, 2);
  assert.ok(won.data.wonAmount > 0);
  assert.equal(server.game.account('1001').winCents - before, Math.round(won.data.wonAmount * 100));
  assert.ok(won.data.objectId >= created.data.objectId);

  routes['POST level']({});
  const changed = await c.next('LevelChanged');
  assert.equal(changed.data.levelId, LEVELS[1].id);
});

test('a scripted hit with a bonus wins the fish and plays the bonus for the seat', async () => {
  const { scriptedRoutes } = require('../lib/scripted');
  const routes = scriptedRoutes(server.game);
  assert.throws(() => routes['POST hits']({ count: 1, bonus: 'Nothing' }), /a fish bonus is one of/);
  const c = await joined('1001');
  advance(3);
  await c.next('IObjectCreated');
  routes['POST hits']({ count: 1, bonus: 'Bomb' });
  const before = server.game.account('1001').winCents;
  c.send('WeaponShoot', {
    weaponType: 'Cannon', startPosition: { x: 10, y: 10 }, targetPosition: { x: 10, y: 12 },
  });
  const created = await c.next('BonusCreate');
  assert.equal(created.data.type, 'Bomb');
  advance(0.2);
  const won = await c.next('IObjectWon');
  assert.equal(won.data.objectId, created.data.iObjectId);
  assert.equal(won.data.triggersBonus, true);
  const action = await c.next('BombBonusAction');
  assert.ok(action.data.totalWin > 0);
  assert.equal(server.game.account('1001').winCents - before, Math.round((won.data.wonAmount + action.data.totalWin) * 100));
  // The seat hears of the bomb's total once its banner has counted it, after the bonus's end.
  advance(3.3 + 2 * (action.data.hitCount - 1) + 1.1);
  const total = await c.next('WonAmount');
  assert.deepEqual(total.data, { playerId: action.data.playerId, totalWin: action.data.totalWin, source: 'Bomb' });
  const order = c.types().filter((t) => ['BombBonusAction', 'BonusDisposed', 'WonAmount'].includes(t));
  assert.deepEqual(order, ['BombBonusAction', 'BonusDisposed', 'WonAmount']);
});

test('a rope boss carries its bonus; the winner\'s pulls reach the other seats, a shamrock pull is a hit, the total is paid at the end', async () => {
  const rope = require('../lib/bonus-rope');
  const a = await joined('1001');
  const b = await joined('1002');
  const table = server.game.tables[0];
  table.removeBoss(true);
  table.spawnBoss('Shamrock');
  const created = await b.next('BonusCreate');
  assert.equal(created.data.type, 'ShamrockBonus');
  assert.equal(created.data.isBoss, true);
  assert.equal(created.data.iObjectBossId, table.boss.objectId);

  const seatA = [...table.seats.values()].find((s) => s.userId === '1001');
  const seatB = [...table.seats.values()].find((s) => s.userId === '1002');
  const before = server.game.account('1001').winCents;
  table.ropeHits = { normal: 2, madness: 1 };
  table.winObject(seatA, { object: table.boss, boss: true }, 'Cannon', 0.1);
  const won = await b.next('IObjectBossWon');
  assert.equal(won.data.triggersBonus, true);
  const caught = await b.next('ShamrockBonus');
  assert.deepEqual(
    { id: caught.data.id, playerId: caught.data.playerId, normal: caught.data.hitCountNormal, madness: caught.data.hitCountMadness },
    { id: created.data.id, playerId: seatA.playerId, normal: 2, madness: 1 });
  assert.equal(caught.data.totalWin, 1.5);

  // Three pulls: each reaches the other seat; the first two are the normal hits.
  for (let i = 0; i < 3; ++i) a.send('PowerupInteract', {});
  const relayed = await b.next('PowerupInteract', 3);
  assert.equal(relayed.data.playerId, seatA.playerId);
  await a.next('PowerupInteractHit', 2);
  assert.equal(a.messages.filter((m) => m.type === 'PowerupInteract').length, 0, 'a pull is not sent back to its seat');
  // Another seat's pull is not its bonus's.
  b.send('PowerupInteract', {});
  await waitFor(() => server.game.warnings.some((w) => w.includes(`seat ${seatB.playerId}`)));
  assert.equal(b.messages.filter((m) => m.type === 'PowerupInteractHit').length, 2);

  advance(rope.ROPE_TIME);
  const total = await a.next('WonAmount');
  assert.deepEqual([total.data.playerId, total.data.totalWin, total.data.add], [seatA.playerId, 1.5, true]);
  const disposed = await waitFor(() => a.messages.find((m) => m.type === 'BonusDisposed' && m.data.id === created.data.id));
  assert.equal(disposed.data.isBoss, true);
  const gone = await a.next('IObjectBossDestroyed');
  assert.equal(gone.data.objectId, created.data.iObjectBossId);
  assert.equal(a.messages.indexOf(gone), a.messages.indexOf(disposed) + 1, 'the boss leaves with its bonus\'s end');
  assert.equal(server.game.account('1001').winCents - before, Math.round((won.data.wonAmount + 1.5) * 100));
});

test('a stand-in player pulls the rope of its rope bonus and fires its firestorm by itself', async () => {
  const c = await joined('1001');
  advance(8);
  const table = server.game.tables[0];
  const standIn = {
    playerId: 3, userId: 'standin-3', session: { send() {} }, betIndex: 0, weaponType: 'Cannon', rotation: 0,
    bullets: new Map(), energyTarget: null, standIn: true,
  };
  table.seats.set(3, standIn);
  table.removeBoss(true);
  table.spawnBoss('Shamrock');
  table.ropeHits = { normal: 2, madness: 0 };
  table.winObject(standIn, { object: table.boss, boss: true }, 'Cannon', 0.1);
  advance(5);
  await c.next('PowerupInteractHit', 2);
  assert.ok(c.messages.filter((m) => m.type === 'PowerupInteract').every((m) => m.data.playerId === 3));

  const fish = [...table.fish.values()][0];
  table.attachBonus(fish, 'Firestorm');
  table.winObject(standIn, { object: fish, boss: false }, 'Cannon', 0.1);
  for (let i = 0; i < 30; ++i) advance(0.5);
  await c.next('FirestormShoot', 20);
  assert.ok(c.messages.filter((m) => m.type === 'FirestormShoot').every((m) => m.data.playerId === 3));
});

test('a boss\'s own bonus comes with the boss and plays its script for the seat that wins it', async () => {
  const { BOSS_BONUSES } = require('../lib/bonus-bosses');
  const actions = { Phoenix: 'PhoenixBonusAction', Mermaid: 'MermaidBonus', ThunderDragon: 'ThunderDragonBonus', EmperorCrab: 'EmperorCrabsBonus' };
  for (const [bossType, bonusType] of Object.entries(BOSS_BONUSES)) {
    server.game.reset();
    server.game.clock.setManual(true);
    const c = await joined('1001');
    const other = await joined('1002');
    advance(8);
    const table = server.game.tables[0];
    table.removeBoss(true);
    table.spawnBoss(bossType);
    const boss = table.boss;
    const own = await waitFor(() => c.messages.find((m) => m.type === 'BonusCreate' && m.data.iObjectBossId === boss.objectId));
    assert.deepEqual(own.data, { iObjectBossId: boss.objectId, iObjectId: 0, layerId: 0, type: bonusType, id: boss.bonus.id, isBoss: true });
    const refreshed = table.refreshState().bosses[0];
    assert.equal(refreshed.currentBonusId, boss.bonus.id, 'the table state names the boss\'s bonus');

    const seat = table.seats.get(0);
    const before = server.game.account('1001').winCents;
    table.winObject(seat, { object: boss, boss: true }, 'Cannon', 0.1);
    const won = await c.next('IObjectBossWon');
    assert.equal(won.data.triggersBonus, true, bossType);
    const action = await c.next(actions[bossType]);
    assert.equal(action.data.id, own.data.id);
    assert.equal(action.data.iObjectBossId, boss.objectId);
    assert.equal(action.data.playerId, 0);
    const total = action.data.totalWin;
    assert.ok(total > 0, bossType);
    assert.equal(server.game.account('1001').winCents - before, Math.round((won.data.wonAmount + total) * 100));
    advance(40);
    const wonAmount = await c.next('WonAmount');
    assert.deepEqual(wonAmount.data, { playerId: 0, totalWin: total, source: bonusType });
    const disposed = await waitFor(() => c.messages.find((m) => m.type === 'BonusDisposed' && m.data.id === own.data.id));
    assert.equal(disposed.data.isBoss, true);
    // The won boss stays on the table while its bonus runs and leaves with its end.
    await waitFor(() => c.messages.find((m) => m.type === 'IObjectBossDestroyed'));
    const gone = c.messages.filter((m) => m.type === 'IObjectBossDestroyed' || m === disposed);
    assert.deepEqual(gone.map((m) => [m.type, m.data.objectId ?? m.data.iObjectBossId]),
      [['BonusDisposed', boss.objectId], ['IObjectBossDestroyed', boss.objectId]], bossType);
    const order = c.messages.filter((m) => [actions[bossType], 'WonAmount', 'PhoenixBonusSmallSpawn', 'PhoenixBonusBigSpawn']
      .includes(m.type) || m === disposed).map((m) => m.type);
    if (bossType === 'Phoenix') {
      assert.deepEqual(order.slice(0, 4), ['PhoenixBonusAction', 'PhoenixBonusSmallSpawn', 'PhoenixBonusBigSpawn', 'WonAmount']);
      const hits = c.messages.filter((m) => m.type === 'IObjectWon' && m.data.scoreType === 'PhoenixBonus');
      assert.deepEqual(hits.map((m) => m.data.phoenixHitsCounter), hits.map((_, i) => i + 1));
      assert.ok(hits.every((m) => m.data.dontAddWin));
      // Their wins are in the bonus's total: none carries an amount of its own.
      assert.ok(hits.every((m) => m.data.wonAmount === undefined));
      // Each fish the storm takes leaves the table right after its win (and its own bonus's end).
      for (const hit of hits) {
        const at = c.messages.indexOf(hit);
        const bonusEnds = c.messages[at + 1].type === 'BonusDisposed' ? 1 : 0;
        assert.deepEqual(c.messages[at + 1 + bonusEnds],
          { type: 'IObjectDestroyed', data: { objectId: hit.data.objectId, layerId: hit.data.layerId } });
      }
    }
    if (bossType === 'ThunderDragon' || bossType === 'EmperorCrab') {
      const multipliers = c.messages.filter((m) => m.type === 'PowerupMultiplier');
      assert.equal(multipliers.length, action.data.hitCount);
      assert.ok(multipliers.every((m) => m.data.playerId === 0));
    }
    // The other seat hears the same script.
    await waitFor(() => other.messages.find((m) => m.type === 'WonAmount'));
  }
});

test('the fortune wheel: its result comes with its action, and the winning seat\'s presses reach the other seats', async () => {
  const a = await joined('1001');
  const b = await joined('1002');
  advance(3);
  await a.next('IObjectCreated');
  const table = server.game.tables[0];
  const fish = [...table.fish.values()].find((f) => !f.bonus);
  table.attachBonus(fish, 'FortuneWheel');
  const before = server.game.account('1001').winCents;
  table.winObject(table.seats.get(0), { object: fish, boss: false }, 'Cannon', 0.1);
  const action = await b.next('FortuneWheelBonusAction');
  const result = await b.next('FortuneWheelBonusResult');
  const types = b.types();
  assert.equal(types.indexOf('FortuneWheelBonusResult'), types.indexOf('FortuneWheelBonusAction') + 1,
    'the result before anything else, so before the first drum');
  assert.equal(result.data.id, action.data.id);
  const rings = server.game.gameConfig.bonuses.wheelOfFortuneInfo.multipliers;
  assert.ok(rings.some((ring) => ring.includes(result.data.selectedValue)));
  const won = await a.next('IObjectWon');
  assert.equal(server.game.account('1001').winCents - before,
    Math.round(won.data.wonAmount * 100) + Math.round(result.data.totalWin * 100));

  a.send('FortuneWheelPressed', {});
  const pressed = await b.next('FortuneWheelPressed');
  assert.equal(pressed.data.playerId, 0);
  b.send('FortuneWheelPressed', {});
  await waitFor(() => server.game.warnings.some((w) => w.includes('FortuneWheelPressed without a running wheel')));
  assert.equal(a.messages.filter((m) => m.type === 'FortuneWheelPressed').length, 0, 'no press comes back to its seat');
  assert.ok(!a.types().includes('WonAmount'), 'the wheel credits the seat itself');
});

test('the boss multiplier: created on the boss, won with it, its result with bet, multiplier and amount, then disposed', async () => {
  const { objectRoutes } = require('../lib/objects');
  const { wheelRoutes } = require('../lib/bonus-wheel');
  const c = await joined('1001');
  objectRoutes(server.game)['POST boss']({ type: 'Mermaid' });
  const boss = await c.next('IObjectBossCreated');
  const attached = wheelRoutes(server.game)['POST bossbonus']({});
  // The mermaid's own bonus comes with it and goes for the multiplier.
  assert.equal((await c.next('BonusDisposed')).data.type, 'MermaidBonus');
  const created = await c.next('BonusCreate', 2);
  assert.deepEqual(created.data, {
    iObjectBossId: boss.data.objectId, iObjectId: 0, layerId: 0, type: 'BossFortuneWheel', id: attached.id, isBoss: true,
  });
  const table = server.game.tables[0];
  const before = server.game.account('1001').winCents;
  table.winObject(table.seats.get(0), { object: table.boss, boss: true }, 'Cannon', 0.5);
  const won = await c.next('IObjectBossWon');
  assert.equal(won.data.triggersBonus, true);
  await c.next('FortuneWheelBossBonusAction');
  const result = await c.next('FortuneWheelBossBonusResult');
  assert.deepEqual(Object.keys(result.data),
    ['playerId', 'id', 'iObjectBossId', 'type', 'selectedIndex', 'wonAmount', 'bet', 'multiplier']);
  assert.equal(result.data.bet, 0.5);
  assert.equal(result.data.wonAmount, 0.5 * result.data.multiplier);
  assert.equal(server.game.account('1001').winCents - before,
    Math.round(won.data.wonAmount * 100) + Math.round(result.data.wonAmount * 100));
  advance(3);
  const disposed = await c.next('BonusDisposed', 2);
  assert.equal(disposed.data.id, attached.id);
  assert.equal(disposed.data.isBoss, true);
});

test('a banner-only boss bonus put on the boss is won with it: its action, then its total and its end', async () => {
  const { objectRoutes } = require('../lib/objects');
  const { wheelRoutes } = require('../lib/bonus-wheel');
  const c = await joined('1001');
  const actions = { BossKillAll: 'KillAllBossBonusAction', CrocodileBonus: 'CrocodileBonus', FireDragonBonus: 'ThunderDragonBonus' };
  for (const [type, action] of Object.entries(actions)) {
    c.messages.splice(0);
    const boss = objectRoutes(server.game)['POST boss']({ type: 'Mermaid' });
    const given = wheelRoutes(server.game)['POST bonuswin']({ type });
    assert.equal(given.objectId, boss.objectId);
    // The boss's own bonus goes for the one put on it.
    assert.equal((await c.next('BonusDisposed')).data.type, 'MermaidBonus');
    const created = await c.next('BonusCreate', 2);
    assert.deepEqual(created.data, {
      iObjectBossId: boss.objectId, iObjectId: 0, layerId: 0, type, id: given.id, isBoss: true,
    });
    assert.equal((await c.next('IObjectBossWon')).data.triggersBonus, true);
    const played = await c.next(action);
    assert.equal(played.data.id, given.id);
    assert.equal(played.data.playerId, 0);
    advance(3);
    const total = await c.next('WonAmount');
    assert.equal(total.data.source, type);
    assert.ok(total.data.totalWin > 0);
    assert.equal((await c.next('BonusDisposed', 2)).data.id, given.id);
  }
});

// A fish of `type` with a bonus of `bonusType` won by seat 0; what the client sees from there.
async function wonBonus(bonusType, extraFish = []) {
  const c = await joined('1001');
  const table = server.game.tables[0];
  const fishAt = (y) => {
    const kind = require('../lib/config').FISH.find((f) => f.size !== 'small');
    const template = { keyframes: [{ x: 960, y, t: 0 }, { x: 961, y, t: 600 }] };
    const f = { objectId: table.nextObjectId++, layerId: 2, kind, template, spawnedAt: table.time, duration: 600 };
    table.fish.set(f.objectId, f);
    table.broadcast('IObjectCreated', { objectId: f.objectId, layerId: 2, typeId: kind.id, movementTemplate: template, movementSpeedMultiplier: 1 });
    return f;
  };
  const holder = fishAt(900);
  const others = extraFish.map((y) => fishAt(y));
  table.attachBonus(holder, bonusType);
  await c.next('BonusCreate');
  const seat = table.seats.get(0);
  const before = server.game.accounts.get('1001').winCents;
  table.winObject(seat, { object: holder, boss: false }, 'Cannon', 0.1);
  const won = await c.next('IObjectWon');
  return { c, table, seat, holder, others, won, before, after: () => server.game.accounts.get('1001').winCents };
}

test('a laser bonus: the seat gets the laser, its shot wins the fish on the line, the total comes as WonAmount and the cannon comes back', async () => {
  const { c, holder, others, won, before, after } = await wonBonus('Laser', [600, 300]);
  assert.equal(won.data.triggersBonus, true);
  const action = await c.next('LaserBonusAction');
  assert.equal(action.data.objectId, holder.objectId);
  const toLaser = await c.next('WeaponChanged');
  assert.deepEqual(toLaser.data, { playerId: 0, weaponType: 'Laser' });
  const paidForTheFish = after() - before;
  // Straight up the field from the bottom centre: both fish lie on the line.
  c.send('WeaponShoot', { weaponType: 'Laser', startPosition: { x: 960, y: 1080 }, targetPosition: { x: 960, y: 0 } });
  const shot = await c.next('LaserShoot');
  assert.equal(shot.data.playerId, 0);
  assert.ok(shot.data.totalWin > 0);
  await c.next('IObjectWon', 3);
  const victims = c.messages.filter((m) => m.type === 'IObjectWon' && m.data.deathSource === 'Laser');
  assert.deepEqual(victims.map((m) => m.data.objectId), [others[0].objectId, others[1].objectId]);
  assert.ok(victims.every((m) => m.data.dontAddWin === true), 'the victims credit nothing themselves');
  advance(1);
  const total = await c.next('WonAmount');
  assert.equal(total.data.totalWin, shot.data.totalWin);
  const back = await c.next('WeaponChanged', 2);
  assert.deepEqual(back.data, { playerId: 0, weaponType: 'Cannon' });
  advance(1);
  const disposed = await c.next('BonusDisposed');
  assert.equal(disposed.data.id, action.data.id);
  const order = c.types().filter((t) => ['LaserBonusAction', 'WeaponChanged', 'LaserShoot', 'WonAmount', 'BonusDisposed'].includes(t));
  assert.deepEqual(order, ['LaserBonusAction', 'WeaponChanged', 'LaserShoot', 'WonAmount', 'WeaponChanged', 'BonusDisposed']);
  // The stand-in holds the fish's win and the bonus's total, each once.
  assert.equal(after() - before, paidForTheFish + Math.round(total.data.totalWin * 100));
  // A second laser shot is no bonus shot any more: the seat holds the cannon again.
  assert.equal(server.game.tables[0].seats.get(0).weaponType, 'Cannon');
});

test('a chain bonus: links from the holder to the fish near it, the last one marked, the total as WonAmount', async () => {
  const { c, holder, others, before, after } = await wonBonus('Chain', [600, 300]);
  const paidForTheFish = after() - before;
  advance(1);
  await c.next('ChainBonusAction', 3);
  const links = c.messages.filter((m) => m.type === 'ChainBonusAction').map((m) => m.data);
  assert.deepEqual(links.map((l) => l.hitCount), [1, 2, 3]);
  assert.deepEqual(links.map((l) => l.objectId), [holder.objectId, others[0].objectId, others[1].objectId]);
  assert.ok(links.every((l) => l.bonusHolder.objectId === holder.objectId));
  assert.deepEqual(links.map((l) => l.isLast), [false, false, true]);
  await c.next('IObjectWon', 3);
  assert.equal(c.messages.filter((m) => m.type === 'IObjectWon' && m.data.deathSource === 'Chain').length, 2);
  // Each struck fish leaves the table right after its win.
  const next = (m) => c.messages[c.messages.indexOf(m) + 1];
  for (const victim of c.messages.filter((m) => m.type === 'IObjectWon' && m.data.deathSource === 'Chain')) {
    assert.deepEqual(next(victim), { type: 'IObjectDestroyed', data: { objectId: victim.data.objectId, layerId: victim.data.layerId } });
  }
  advance(4);
  const total = await c.next('WonAmount');
  assert.ok(total.data.totalWin > 0);
  advance(1);
  const disposed = await c.next('BonusDisposed');
  // The fish that carried the chain leaves the table with the bonus's end.
  assert.deepEqual(next(disposed), { type: 'IObjectDestroyed', data: { objectId: holder.objectId, layerId: holder.layerId } });
  assert.equal(after() - before, paidForTheFish + Math.round(total.data.totalWin * 100));
});

test('a won fish or bare boss leaves the table right after its win; a fish with a bonus with the bonus\'s end', async () => {
  const c = await joined('1001');
  advance(8);
  const table = server.game.tables[0];
  const seat = table.seats.get(0);
  const [plain, carrier] = [...table.fish.values()];
  table.winObject(seat, { object: plain, boss: false }, 'Cannon', 0.1);
  table.attachBonus(carrier, 'Hammer');
  table.winObject(seat, { object: carrier, boss: false }, 'Cannon', 0.1);
  table.removeBoss(true);
  table.spawnBoss('Buffalo');
  const boss = table.boss;
  boss.bonus = null;
  table.winObject(seat, { object: boss, boss: true }, 'Cannon', 0.1);
  await waitFor(() => c.messages.find((m) => m.type === 'IObjectBossDestroyed' && m.data.objectId === boss.objectId));
  advance(10);
  await waitFor(() => c.messages.find((m) => m.type === 'IObjectDestroyed' && m.data.objectId === carrier.objectId));
  const kinds = ['IObjectWon', 'HammerBonusAction', 'BonusDisposed', 'IObjectDestroyed', 'IObjectBossWon', 'IObjectBossDestroyed'];
  const seen = c.messages.filter((m) => kinds.includes(m.type)
    && [plain.objectId, carrier.objectId, boss.objectId].includes(m.data.objectId ?? m.data.iObjectId));
  assert.deepEqual(seen.map((m) => [m.type, m.data.objectId ?? m.data.iObjectId]).slice(-8), [
    ['IObjectWon', plain.objectId], ['IObjectDestroyed', plain.objectId],
    ['IObjectWon', carrier.objectId], ['HammerBonusAction', carrier.objectId],
    ['IObjectBossWon', boss.objectId], ['IObjectBossDestroyed', boss.objectId],
    ['BonusDisposed', carrier.objectId], ['IObjectDestroyed', carrier.objectId],
  ]);
});

// A loopback port that nothing listens on: a privileged one, which no test can take (the ports
// the tests listen on come from the system's ephemeral range), so it stays closed for the whole
// run. A port taken and given back would not: under a parallel suite another test can take it.
const CLOSED_PORT = 1;

// A control route of `to`: {status, body}.
function control(to, method, route, body) {
  return new Promise((resolve, reject) => {
    const text = JSON.stringify(body || {});
    const req = https.request({
      host: '127.0.0.1', port: to.port, path: `/standin/control/${route}`, method, ca,
      headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) },
    }, (res) => {
      let answer = '';
      res.on('data', (chunk) => { answer += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, body: JSON.parse(answer) }));
    });
    req.on('error', reject);
    req.end(text);
  });
}

// With the lobby stand-in's wallet (--lobby) out of reach. The way through a lobby stand-in
// that answers is played by the program's tests (tests/e2e/FishGameTests.cpp).
test('with the lobby stand-in unreachable the account is not given out and shots are refused', async () => {
  const linked = await startFishServer({
    ports: [0], quiet: true, seed: 7,
    cert: path.join(certs, 'server.pem'), key: path.join(certs, 'server.key'),
    fixture: path.join(root, 'tools', 'standin', 'fixtures', 'default.json'),
    lobby: `https://127.0.0.1:${CLOSED_PORT}`, lobbyCa: path.join(certs, 'ca.pem'),
  });
  try {
    const game = linked.game;
    game.clock.setManual(true);
    const c = await connect(linked);
    c.socket.emit('findAndJoinRoom', JSON.stringify({ gameServerType: 'Small', userId: '1001' }));
    await c.next('RefreshState');
    c.send('SetPlayerInfo', { userId: '1001', accessToken: 'a.lobby.token', position: { x: 0, y: 0 } });
    const info = await c.next('GetAccountInfo');
    assert.deepEqual(info.data, { status: false, data: null }, 'no balances the lobby has not given');

    game.clock.manualNow += 20;
    game.tick();
    const balance = game.account('1001').balanceCents;
    c.send('WeaponShoot', { startPosition: { x: 500, y: 1080 }, targetPosition: { x: 900, y: 100 }, weaponType: 'Cannon', targets: null });
    const refused = await waitFor(() => game.warnings.find((w) => w.includes('the shot is refused')));
    assert.match(refused, /bet of 0\.01 for user 1001 failed at the lobby stand-in .*ECONNREFUSED/);
    // Answered in order: the configuration asked for after the shot comes, the shot never does.
    c.send('GetConfig', {});
    await c.next('GetConfig', 2);
    assert.ok(!c.types().includes('CannonShoot'), 'no shot played');
    assert.equal(game.account('1001').balanceCents, balance, 'nothing taken');
    assert.equal(game.wallet.inFlight, 0);

    // Nor is the money changed behind the lobby's back.
    const set = await control(linked, 'POST', 'account', { userId: '1001', balance: 1 });
    assert.equal(set.status, 400);
    assert.match(set.body.error, /the lobby stand-in .* holds the players' money/);
  } finally {
    await linked.close();
  }
});

test('an outage passes nothing either way and refuses new connections; its end may reset the old ones', async () => {
  const c = await joined();
  const started = await control(server, 'POST', 'outage', { on: true });
  assert.deepEqual(started.body, { outage: true, refused: 0, reset: 0 });
  const heard = c.messages.length;
  c.send('GetConfig', {});
  c.send('WeaponShoot', { startPosition: { x: 500, y: 1080 }, targetPosition: { x: 900, y: 100 }, weaponType: 'Cannon', targets: null });
  advance(1);
  await assert.rejects(connect(), 'a new connection gets no handshake');
  // A message sent after the two is answered once the outage is over: they never reached it.
  const ended = await control(server, 'POST', 'outage', { on: false });
  assert.deepEqual(ended.body, { outage: false, refused: 1, reset: 0 });
  c.send('SetPlayerBet', { index: 1 });
  await c.next('SetPlayerBet');
  assert.deepEqual(c.messages.slice(heard).map((m) => m.type).filter((t) => t !== 'IObjectCreated'), ['SetPlayerBet']);
  assert.ok(!server.game.received.some((r) => r.type === 'WeaponShoot'), 'no shot reached the game');

  await control(server, 'POST', 'outage', { on: true });
  const gone = new Promise((resolve) => c.socket.once('disconnect', resolve));
  const reset = await control(server, 'POST', 'outage', { on: false, reset: true });
  assert.equal(reset.body.reset, 1);
  assert.equal(await gone, 'transport close');
});
