'use strict';

// Scripted table sessions for tests: seats taken by stand-in players before a client joins,
// cannon shots that hit the newest fish and win it, and a level change now. The control routes
// below are added to the server's own (server.js); the table asks `game.scripted` at two points.

const { Table, MAX_SEATS, FISH_BONUSES } = require('./table');
const bonusWeapons = require('./bonus-weapons');

class ScriptedSessions {
  constructor(game) {
    this.game = game;
    this.hits = 0;
    this.hitBonus = null;
  }

  // The target of a cannon shot when a hit is scripted: the newest fish still swimming.
  forcedHit(table) {
    if (this.hits <= 0) return null;
    const fish = [...table.fish.values()].pop();
    if (!fish) return null;
    --this.hits;
    // A scripted bonus rides on the fish it hits (unless it carries one already).
    if (this.hitBonus && !fish.bonus) table.attachBonus(fish, this.hitBonus);
    return { object: fish, radius: 0, boss: false, forced: true };
  }

  // A scripted hit is always a catch.
  catches(hit) {
    return Boolean(hit && hit.forced);
  }
}

// A seat for a stand-in player: it sits at the table and hears nothing, but pulls the rope of a
// rope bonus it wins (the rope module's pulls).
function standInSeat(playerId) {
  return {
    playerId, userId: `standin-${playerId}`, session: { send() {} }, betIndex: 0, weaponType: 'Cannon', rotation: 0,
    bullets: new Map(), energyTarget: null, standIn: true,
  };
}

function scriptedRoutes(game) {
  return {
    // {roomType, count}: a new table of that room with its first `count` seats taken, so that
    // the next client to join that room sits on seat `count`.
    'POST seats': (b) => {
      const count = Number(b.count ?? 1);
      if (!Number.isInteger(count) || count < 1 || count >= MAX_SEATS) throw new Error(`count must be 1 to ${MAX_SEATS - 1}`);
      const roomType = b.roomType || 'Small';
      game.tick();
      const table = new Table(game, roomType, game.nextTable++);
      for (let id = 0; id < count; ++id) table.seats.set(id, standInSeat(id));
      game.tables.unshift(table);
      return { table: table.id, seats: count };
    },
    // {count, bonus?}: the next `count` cannon shots hit the newest fish and win it; with
    // `bonus` (a fish bonus) the fish carries that bonus, which then plays for the seat.
    'POST hits': (b) => {
      if (b.bonus !== undefined && !FISH_BONUSES.includes(b.bonus) && !bonusWeapons.handles(b.bonus)) {
        throw new Error(`a fish bonus is one of ${[...new Set([...FISH_BONUSES, ...bonusWeapons.TYPES])].join(', ')}`);
      }
      game.scripted.hits = Number(b.count ?? 1);
      game.scripted.hitBonus = b.bonus ?? null;
      return { hits: game.scripted.hits, bonus: game.scripted.hitBonus };
    },
    // Every table goes on to its next level now.
    'POST level': () => {
      game.tick();
      for (const table of game.tables) table.changeLevel();
      return { levels: game.tables.map((t) => t.levelIndex) };
    },
  };
}

module.exports = { ScriptedSessions, scriptedRoutes };
