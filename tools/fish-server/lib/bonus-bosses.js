'use strict';

// The bosses' own bonuses. A phoenix, mermaid, thunder dragon or emperor crab boss carries its
// bonus from its appearance (BonusCreate with isBoss). The seat that wins the boss gets
// IObjectBossWon with triggersBonus, then the bonus's messages in the order its show reads them
// (the action, the spawns or the multipliers of that seat), WonAmount with the bonus's total
// once the show is over, BonusDisposed and, the boss having stayed on the table while its bonus
// ran, IObjectBossDestroyed. The total goes to the seat's win balance at once,
// as every win does here; the client credits it on WonAmount.

const { GAME_SIZE } = require('./config');
const { round2 } = require('./paths');

// The server's bonus kind of each boss: the thunder dragon and the emperor crab share one.
const BOSS_BONUSES = {
  Phoenix: 'PhoenixBonus', Mermaid: 'MermaidBonus', ThunderDragon: 'ThunderDragonBonus', EmperorCrab: 'ThunderDragonBonus',
};
// The boss bonuses that show only the winning seat's banner, each with its action message; a boss
// carries one only when a test puts it there (`POST bonuswin`).
const BANNER_BONUSES = {
  BossKillAll: 'KillAllBossBonusAction', CrocodileBonus: 'CrocodileBonus', FireDragonBonus: 'ThunderDragonBonus',
};
const BANNER_BONUS_SECONDS = 3;
// The bonus's total in bets.
const BOSS_BONUS_BETS = 40;
// Seconds from the win to the end of each show as the client plays it with the bundle's art.
const PHOENIX_SECONDS = 20;
const STORM_HITS = 5;

function attachBossBonus(table, boss) {
  const type = BOSS_BONUSES[boss.type];
  if (!type) return null;
  return table.attachBossBonus(boss, type);
}

// The won boss's bonus plays for the winning seat; returns the bonus's total.
function runBossBonus(table, seat, boss, bet) {
  const { id, type } = boss.bonus;
  const random = table.game.random;
  const head = { playerId: seat.playerId, id, iObjectBossId: boss.objectId, type };
  const totalWin = round2(bet * BOSS_BONUS_BETS);
  const later = (seconds, fn) => table.at(table.time + seconds, fn);
  const send = (seconds, message, data) => later(seconds, () => table.broadcast(message, data));
  const point = () => ({ x: random.int(100, GAME_SIZE.x - 100), y: random.int(100, GAME_SIZE.y - 100) });
  let seconds;
  if (BANNER_BONUSES[type]) {
    table.broadcast(BANNER_BONUSES[type], { ...head, hitCount: 0, hitInterval: 0, totalWin });
    seconds = BANNER_BONUS_SECONDS;
  } else if (boss.type === 'Phoenix') {
    table.broadcast('PhoenixBonusAction', { ...head, totalWin });
    // The storm takes fish, reported with the running hit count. Their wins are in the bonus's
    // total, so they carry no amount of their own: the client shows no win on them.
    for (let hit = 1; hit <= STORM_HITS; ++hit) {
      later(3 + hit * 0.5, () => {
        const fish = [...table.fish.values()].pop();
        if (!fish) return;
        table.removeFish(fish, false);
        table.broadcast('IObjectWon', {
          objectId: fish.objectId, layerId: fish.layerId, playerId: seat.playerId, multiplier: 0,
          triggersBonus: false, deathSource: 'PhoenixBonus', scoreType: 'PhoenixBonus', phoenixHitsCounter: hit,
          dontAddWin: true, source: 'PhoenixBonus',
        });
        table.wonFishLeaves(fish);
        if (fish.bonus) table.disposeBonus(fish);
      });
    }
    send(6, 'PhoenixBonusSmallSpawn', { spawnPositions: [point(), point(), point()] });
    send(9, 'PhoenixBonusBigSpawn', { position: point() });
    seconds = PHOENIX_SECONDS;
  } else {
    const hitCount = random.int(2, 4);
    const hitInterval = 2;
    const message = { Mermaid: 'MermaidBonus', ThunderDragon: 'ThunderDragonBonus', EmperorCrab: 'EmperorCrabsBonus' }[boss.type];
    table.broadcast(message, { ...head, hitCount, hitInterval, totalWin });
    if (boss.type !== 'Mermaid') {
      // The multiplier climbs with each hit, for the winning seat.
      for (let hit = 1; hit <= hitCount; ++hit) {
        send(3 + hit * hitInterval, 'PowerupMultiplier', { playerId: seat.playerId, multiplier: hit + 1 });
      }
    }
    seconds = boss.type === 'Mermaid' ? 10 + hitCount * 6 : 16 + hitCount * hitInterval;
  }
  later(seconds, () => {
    table.broadcast('WonAmount', { playerId: seat.playerId, totalWin, source: type });
    table.disposeBossBonus(boss);
  });
  table.pay(seat, totalWin);
  return totalWin;
}

// Control routes for tests: `POST boss/win {playerId?}` wins the first table's boss for a seat
// (the first seat when absent) at its bet, with the boss's bonus.
function bossBonusRoutes(game) {
  return {
    'POST boss/win': (b) => {
      game.tick();
      const table = game.tables.find((t) => t.boss);
      if (!table) throw new Error('no boss swims');
      const seat = b.playerId === undefined ? [...table.seats.values()][0] : table.seats.get(Number(b.playerId));
      if (!seat) throw new Error('no such seat');
      const boss = table.boss;
      const bonus = boss.bonus ? { ...boss.bonus } : null;
      table.winObject(seat, { object: boss, boss: true }, 'Cannon', table.bet(seat));
      return { objectId: boss.objectId, playerId: seat.playerId, bonus };
    },
  };
}

module.exports = { BOSS_BONUSES, BANNER_BONUSES, attachBossBonus, runBossBonus, bossBonusRoutes };
