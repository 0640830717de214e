'use strict';

// The rope bonuses of the Buffalo and the Shamrock. The boss carries its bonus from its creation
// (BonusCreate with isBoss). The seat that wins the boss gets IObjectBossWon with triggersBonus,
// then the catch (BuffaloBonus or ShamrockBonus: the normal and madness hits, the win per hit
// and the total). The seat's rope pulls (PowerupInteract) go to the other seats with its
// playerId; a Shamrock pull is answered to every seat with PowerupInteractHit {playerId} while
// normal hits remain (the client counts the madness hits on its spells itself); a stand-in
// player's seat pulls by itself. ROPE_TIME after
// the catch the total is paid (WonAmount) and the bonus ends (BonusDisposed, then the won boss
// leaves the table: IObjectBossDestroyed).
//
// The table calls attach(table, boss) when a boss appears, run(table, seat, boss, bet) when one
// carrying a bonus is won and pull(table, seat) on PowerupInteract; a boss that leaves unwon
// takes its bonus along (the table's disposeBossBonus).

const { round2 } = require('./paths');

const ROPE_BONUSES = { Buffalo: 'BuffaloBonus', Shamrock: 'ShamrockBonus' };
const ROPE_TIME = 30;       // seconds from the catch to the win and the end
const WIN_PER_HIT = 5;      // the bet times this for each hit
// A stand-in player pulls its rope as a player taps: from once the lasso holds, every this often.
const STAND_IN_FIRST_PULL = 2;
const STAND_IN_PULL_EVERY = 1.5;

function attach(table, boss) {
  const type = ROPE_BONUSES[boss.type];
  if (!type) return;
  table.attachBossBonus(boss, type);
}

// The catch: the hits are the table's forced ones (`table.ropeHits`) when a test set them, else
// drawn from the seeded source.
function run(table, seat, boss, bet) {
  const { id, type } = boss.bonus;
  const random = table.game.random;
  const forced = table.ropeHits;
  table.ropeHits = null;
  const standInPulls = table.ropePulls ?? true;
  table.ropePulls = null;
  const hitCountNormal = forced ? forced.normal : random.int(2, 4);
  const hitCountMadness = forced ? forced.madness : random.int(0, 3);
  const winPerHit = round2(bet * WIN_PER_HIT);
  const totalWin = round2(winPerHit * (hitCountNormal + hitCountMadness));
  table.rope = { seat, boss, id, type, normalLeft: hitCountNormal };
  table.broadcast(type, {
    playerId: seat.playerId, id, iObjectBossId: boss.objectId, type, hitCountNormal, hitCountMadness, winPerHit, totalWin,
  });
  if (seat.standIn && standInPulls) {
    for (let t = STAND_IN_FIRST_PULL; t < ROPE_TIME; t += STAND_IN_PULL_EVERY) {
      table.at(table.time + t, () => {
        if (table.rope && table.rope.id === id) pull(table, seat);
      });
    }
  }
  table.at(table.time + ROPE_TIME, () => {
    table.pay(seat, totalWin);
    table.broadcast('WonAmount', { playerId: seat.playerId, totalWin, multiplier: 1, source: type, dontShow: false, add: true });
    table.disposeBossBonus(boss);
    if (table.rope && table.rope.id === id) table.rope = null;
  });
}

function pull(table, seat) {
  const rope = table.rope;
  if (!rope || rope.seat !== seat) {
    table.game.warn(`PowerupInteract: no rope bonus of seat ${seat.playerId} runs`);
    return;
  }
  table.broadcast('PowerupInteract', { playerId: seat.playerId }, seat);
  if (rope.type === 'ShamrockBonus' && rope.normalLeft > 0) {
    --rope.normalLeft;
    table.broadcast('PowerupInteractHit', { playerId: seat.playerId });
  }
}

// Control routes: `POST rope {normal, madness, pulls?}` fixes the next catch's hits (with
// `pulls` false a stand-in player's seat does not pull: a player who stopped playing); with
// `userId` that player's seat wins the boss swimming at its table now.
function ropeRoutes(game) {
  return {
    'POST rope': (b) => {
      game.tick();
      const normal = Number(b.normal ?? 2);
      const madness = Number(b.madness ?? 0);
      if (![normal, madness].every((n) => Number.isInteger(n) && n >= 0)) throw new Error('hits are whole numbers');
      const table = b.userId === undefined
        ? game.tables[0]
        : game.tables.find((t) => [...t.seats.values()].some((s) => s.userId === String(b.userId)));
      if (!table) throw new Error('no table');
      table.ropeHits = { normal, madness };
      table.ropePulls = b.pulls !== false;
      if (b.userId === undefined) return { normal, madness };
      const seat = [...table.seats.values()].find((s) => s.userId === String(b.userId));
      const boss = table.boss;
      if (!boss || !boss.bonus) throw new Error('no rope boss swims');
      table.winObject(seat, { object: boss, boss: true }, 'Cannon', table.bet(seat));
      return { normal, madness, bossId: boss.objectId, id: boss.bonus.id };
    },
  };
}

module.exports = { ROPE_BONUSES, ROPE_TIME, attach, run, pull, ropeRoutes };
