'use strict';

// The fortune wheel and the boss multiplier as the stand-in's table plays them. The wheel: its
// action, at once its result (so that the client knows the value before its first drum
// starts), and every press of the winning seat relayed to the other seats. The boss multiplier:
// a boss's bonus, won with the boss: its action and its result with the bet, the multiplier and
// the amount. Both credit the seat themselves on the client, so no WonAmount follows; the table
// pays the account at once.

const { round2 } = require('./paths');
const { BANNER_BONUSES } = require('./bonus-bosses');

const BOSS_MULTIPLIERS = [110, 150, 200, 250];
const BOSS_BONUS_TIME = 3; // seconds from the result to BonusDisposed

// The wheel's action and result for the seat; returns the total win.
function runWheel(table, seat, head, bet) {
  const rings = table.game.gameConfig.bonuses.wheelOfFortuneInfo.multipliers;
  const ring = rings[table.game.random.int(0, rings.length - 1)];
  const selectedValue = table.game.random.pick(ring);
  const totalWin = round2(bet * selectedValue);
  seat.wheel = head.id;
  table.broadcast('FortuneWheelBonusAction', head);
  table.broadcast('FortuneWheelBonusResult', { ...head, selectedValue, totalWin });
  return totalWin;
}

// The seat's press stops its wheel's drum on the other devices too. The seat keeps its last
// wheel: the server disposes the bonus long before the client's drums have all stopped.
function pressWheel(table, seat) {
  if (!seat.wheel) {
    table.game.warn('FortuneWheelPressed without a running wheel');
    return;
  }
  table.broadcast('FortuneWheelPressed', { playerId: seat.playerId }, seat);
}

function attachBossBonus(table, boss) {
  return table.attachBossBonus(boss, 'BossFortuneWheel');
}

// The won boss's multiplier for the seat: action, result, the account paid, and the end.
function runBossBonus(table, seat, boss, bet) {
  const { id, type } = boss.bonus;
  const selectedIndex = table.game.random.int(0, BOSS_MULTIPLIERS.length - 1);
  const multiplier = BOSS_MULTIPLIERS[selectedIndex];
  const wonAmount = round2(bet * multiplier);
  const head = { playerId: seat.playerId, id, iObjectBossId: boss.objectId, type };
  table.broadcast('FortuneWheelBossBonusAction', head);
  table.broadcast('FortuneWheelBossBonusResult', { ...head, selectedIndex, wonAmount, bet, multiplier });
  table.pay(seat, wonAmount);
  table.at(table.time + BOSS_BONUS_TIME, () => table.disposeBossBonus(boss));
  return wonAmount;
}

function wheelRoutes(game) {
  const seatOf = (table, userId) => [...table.seats.values()].find((s) => userId === undefined || s.userId === String(userId));
  return {
    // {type, userId?}: a bonus of that type on the newest fish without one (or, for
    // BossFortuneWheel and the banner-only boss bonuses, on the boss swimming), won by the
    // player's seat (the first seat) now.
    'POST bonuswin': (b) => {
      game.tick();
      for (const table of game.tables) {
        const seat = seatOf(table, b.userId);
        if (!seat) continue;
        if (BANNER_BONUSES[b.type]) {
          if (!table.boss) continue;
          table.disposeBossBonus(table.boss);
          const bonus = table.attachBossBonus(table.boss, b.type);
          const objectId = table.boss.objectId;
          table.winObject(seat, { object: table.boss, boss: true }, 'Cannon', table.bet(seat));
          return { objectId, ...bonus };
        }
        if (b.type === 'BossFortuneWheel') {
          if (!table.boss) continue;
          // A boss carrying a bonus of its own gives it up for the multiplier.
          if (table.boss.bonus && table.boss.bonus.type !== 'BossFortuneWheel') table.disposeBossBonus(table.boss);
          const bonus = table.boss.bonus || attachBossBonus(table, table.boss);
          const objectId = table.boss.objectId;
          table.winObject(seat, { object: table.boss, boss: true }, 'Cannon', table.bet(seat));
          return { objectId, ...bonus };
        }
        const fish = [...table.fish.values()].reverse().find((f) => !f.bonus);
        if (!fish) continue;
        const bonus = table.attachBonus(fish, b.type);
        table.winObject(seat, { object: fish, boss: false }, 'Cannon', table.bet(seat));
        return { objectId: fish.objectId, ...bonus };
      }
      throw new Error(`no seat with a ${b.type === 'BossFortuneWheel' || BANNER_BONUSES[b.type] ? 'boss' : 'fish'} to win`);
    },
    // The boss swimming at the first table with a boss gets the boss multiplier (in place of
    // the bonus of its own it carries).
    'POST bossbonus': () => {
      game.tick();
      const table = game.tables.find((t) => t.boss && t.boss.bonus?.type !== 'BossFortuneWheel');
      if (!table) throw new Error('no boss without the boss multiplier swims');
      if (table.boss.bonus) table.disposeBossBonus(table.boss);
      return { objectId: table.boss.objectId, ...attachBossBonus(table, table.boss) };
    },
  };
}

module.exports = { runWheel, pressWheel, attachBossBonus, runBossBonus, wheelRoutes };
