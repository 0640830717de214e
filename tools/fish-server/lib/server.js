'use strict';

// The stand-in fish game server: socket.io over HTTPS on a loopback address, speaking to
// Socket.IO 2 clients (Engine.IO 3) and current ones alike, plus the control routes that tests
// use under /standin/control/.

const fs = require('fs');
const https = require('https');
const { Server } = require('socket.io');
const { Game } = require('./game');
const { Session } = require('./session');
const { FISH_BONUSES } = require('./table');
const bonusWeapons = require('./bonus-weapons');
const { scriptedRoutes } = require('./scripted');
const { bossBonusRoutes } = require('./bonus-bosses');
const { objectRoutes } = require('./objects');
const { ropeRoutes } = require('./bonus-rope');
const { wheelRoutes } = require('./bonus-wheel');

const LOOPBACK = new Set(['127.0.0.1', '::1', 'localhost']);
const TICK_MS = 50;

function readBody(req) {
  return new Promise((resolve, reject) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => {
      body += chunk;
      if (body.length > 1 << 20) reject(new Error('body too large'));
    });
    req.on('end', () => resolve(body));
    req.on('error', reject);
  });
}

function controlRoutes(game, sessions) {
  const byUser = (userId) => [...sessions].filter((s) => userId === undefined || s.userId === String(userId));
  return {
    'GET sessions': () => [...sessions].map((s) => s.info()),
    'GET tables': () => game.tables.map((t) => ({
      id: t.id, roomType: t.roomType, seats: [...t.seats.values()].map((s) => ({ playerId: s.playerId, userId: s.userId, betIndex: s.betIndex, weaponType: s.weaponType })),
      fish: t.fish.size, boss: t.boss ? t.boss.type : null, levelIndex: t.levelIndex,
    })),
    'GET received': (q) => game.received.filter((r) => r.n >= Number(q.get('since') || 0)),
    'GET warnings': () => game.warnings,
    'GET account': (q) => game.accountInfo(String(q.get('userId'))),
    'POST faults': (b) => {
      const kinds = ['drop', 'malformed', 'nonString', 'unknownType', 'slow', 'fields'];
      if (!kinds.includes(b.kind)) throw new Error(`kind must be one of ${kinds.join(', ')}`);
      if (b.kind === 'fields' && (typeof b.fields !== 'object' || b.fields === null)) throw new Error('fields needs an object of fields');
      game.faults.push({
        kind: b.kind, type: b.type || null, count: b.count || 1, delayMs: b.delayMs || 0, fields: b.fields || null,
      });
      return { faults: game.faults.length };
    },
    // Fields of the table configuration the server sends from now on (until a reset), in place
    // of its own: {"gameServerTypes": [...]} changes the rooms' bet lists.
    'POST config': (b) => {
      game.gameConfig = { ...game.gameConfig, ...b };
      return {};
    },
    'POST faults/clear': () => {
      game.faults = [];
      return {};
    },
    // {count}: each of the next `count` bullet ends is followed in the same tick by a
    // SyncWeapons that still names the ended bullet, as a server reports a bounce and the end
    // of a bullet in one tick.
    'POST latereports': (b) => {
      game.lateReports = Number(b.count ?? 1);
      return { lateReports: game.lateReports };
    },
    'POST release': () => {
      const held = game.held;
      game.held = [];
      held.forEach((send) => send());
      return { released: held.length };
    },
    'POST script': (b) => {
      if (typeof b.trigger !== 'string' || !Array.isArray(b.messages)) throw new Error('trigger and messages are needed');
      game.scripts.push({ trigger: b.trigger, messages: b.messages, count: b.count || 1, replace: Boolean(b.replace) });
      return { scripts: game.scripts.length };
    },
    'POST send': (b) => {
      const targets = byUser(b.userId);
      targets.forEach((s) => s.sendAll(b.messages));
      return { sent: targets.length };
    },
    'POST drop': (b) => {
      const targets = byUser(b.userId);
      targets.forEach((s) => s.drop());
      return { dropped: targets.length };
    },
    'POST disconnect': (b) => {
      const targets = byUser(b.userId);
      targets.forEach((s) => s.socket.disconnect(true));
      return { disconnected: targets.length };
    },
    'POST refuse': (b) => {
      game.refuseConnections = Number(b.count ?? 1);
      game.refuseMessage = typeof b.message === 'string' ? b.message : null;
      return { refuse: game.refuseConnections };
    },
    // The network away and back: `on` true starts the outage, false ends it; with `reset` its
    // end resets the connections that lived through it, as a front does when the network
    // comes back. What was sent meanwhile either way is lost.
    'POST outage': (b) => {
      const on = Boolean(b.on);
      if (on && !game.outage) game.outageRefused = 0;
      game.outage = on;
      const reset = !on && b.reset ? [...sessions] : [];
      reset.forEach((s) => s.drop());
      return { outage: game.outage, refused: game.outageRefused, reset: reset.length };
    },
    'POST pong': (b) => {
      game.mutePongs = Boolean(b.mute);
      return { muted: game.mutePongs };
    },
    'POST clock': (b) => {
      if (b.manual !== undefined) game.clock.setManual(Boolean(b.manual));
      if (b.advance !== undefined) {
        if (!game.clock.manual) throw new Error('advance needs the manual clock');
        game.clock.manualNow += Number(b.advance);
        game.tick();
      }
      return { now: game.clock.now(), manual: game.clock.manual };
    },
    'POST account': (b) => {
      if (game.wallet) throw new Error(`the lobby stand-in (${game.wallet.url.origin}) holds the players' money: change it there`);
      const a = game.account(String(b.userId));
      if (b.balance !== undefined) a.balanceCents = Math.round(Number(b.balance) * 100);
      if (b.win_balance !== undefined) a.winCents = Math.round(Number(b.win_balance) * 100);
      return game.accountInfo(String(b.userId));
    },
    'POST bonus': (b) => {
      if (!FISH_BONUSES.includes(b.type) && !bonusWeapons.handles(b.type)) {
        throw new Error(`a fish bonus is one of ${[...new Set([...FISH_BONUSES, ...bonusWeapons.TYPES])].join(', ')}`);
      }
      for (const table of game.tables) {
        const fish = [...table.fish.values()].reverse().find((f) => !f.bonus);
        if (fish) return { objectId: fish.objectId, layerId: fish.layerId, ...table.attachBonus(fish, b.type) };
      }
      throw new Error('no fish without a bonus swims');
    },
    ...objectRoutes(game),
    'POST reset': (b) => {
      if (b.seed !== undefined) game.seed = Number(b.seed);
      for (const s of [...sessions]) s.socket.disconnect(true);
      game.reset();
      return {};
    },
  };
}

// What the server still has to send or to take in, for a test that waits for it between
// frames: each connection's packets taken in, what it has not yet written (a WebSocket's
// buffer, a write that has not ended, an upgrade under way) and whether it holds a long-poll
// with nothing to send; the slow messages whose timers still run; and the calls to the lobby's
// wallet under way. Handlers of what came
// have run by the time this answers (they run before the next read of any socket).
function backlog(listeners, game) {
  const connections = [];
  for (const { io } of listeners) {
    for (const conn of Object.values(io.engine.clients)) {
      const transport = conn.transport;
      const ws = transport.name === 'websocket' ? transport.socket : null;
      connections.push({
        sid: conn.id,
        transport: transport.name,
        packetsReceived: conn.packetsReceived || 0,
        unsent: conn.writeBuffer.length,
        writable: Boolean(transport.writable),
        upgrading: Boolean(conn.upgrading),
        buffered: ws ? ws.bufferedAmount : 0,
      });
    }
  }
  return { connections, delayed: game.delayed, wallet: game.wallet ? game.wallet.inFlight : 0 };
}

// Starts the server on each of `options.ports` (0 for a free one; default one free port), all
// playing one game; resolves to { ports, port (the first), game, close() }.
async function startFishServer(options) {
  const host = options.host || '127.0.0.1';
  if (!LOOPBACK.has(host)) throw new Error(`the stand-in listens on loopback only, not ${host}`);
  const log = options.quiet ? () => {} : (text) => process.stderr.write(`fish-server: ${text}\n`);
  const lobby = options.lobby ? { url: options.lobby, caFile: options.lobbyCa } : null;
  const game = new Game({ seed: options.seed ?? 1, fixture: options.fixture, log, lobby, manualClock: options.manualClock });
  const sessions = new Set();
  const routes = {
    ...controlRoutes(game, sessions), ...scriptedRoutes(game), ...ropeRoutes(game), ...bossBonusRoutes(game),
    ...wheelRoutes(game),
  };
  const tls = { cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) };

  const onRequest = async (req, res) => {
    const url = new URL(req.url, 'https://localhost');
    const reply = (status, value) => {
      res.writeHead(status, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(value));
    };
    if (url.pathname === '/') return reply(200, { ok: true });
    const prefix = '/standin/control/';
    const route = url.pathname.startsWith(prefix) && routes[`${req.method} ${url.pathname.slice(prefix.length)}`];
    if (!route) return reply(404, { error: 'no such route' });
    try {
      const text = req.method === 'POST' ? await readBody(req) : '';
      const body = text ? JSON.parse(text) : {};
      return reply(200, route(req.method === 'POST' ? body : url.searchParams));
    } catch (e) {
      return reply(400, { error: e.message });
    }
  };

  const listeners = [];
  for (const port of options.ports && options.ports.length ? options.ports : [0]) {
    const server = https.createServer(tls);
    // socket.io takes the requests under /socket.io/ and hands the others on.
    server.on('request', onRequest);
    const io = new Server(server, {
      allowEIO3: true,
      serveClient: false,
      pingInterval: options.pingInterval ?? 25000,
      pingTimeout: options.pingTimeout ?? 20000,
      transports: ['polling', 'websocket'],
      // During an outage a new connection gets no further than its handshake.
      allowRequest: (req, done) => {
        if (!game.outage) return done(null, true);
        game.outageRefused += 1;
        return done('outage', false);
      },
    });
    // A test may have the next connections refused by the namespace.
    io.use((socket, next) => {
      if (game.refuseConnections > 0) {
        game.refuseConnections -= 1;
        return next(new Error(game.refuseMessage ?? 'connection refused by the stand-in'));
      }
      return next();
    });
    // Every packet a connection takes in, for the backlog below.
    io.engine.on('connection', (conn) => {
      conn.packetsReceived = 0;
      conn.on('packet', () => { conn.packetsReceived += 1; });
    });
    io.on('connection', (socket) => {
      const session = new Session(game, socket);
      sessions.add(session);
      socket.on('disconnect', () => sessions.delete(session));
    });
    await new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(port, host, resolve);
    });
    listeners.push({ server, io });
  }

  routes['GET backlog'] = () => backlog(listeners, game);

  const timer = setInterval(() => {
    if (!game.clock.manual) game.tick();
  }, TICK_MS);

  const ports = listeners.map((l) => l.server.address().port);
  return {
    ports,
    port: ports[0],
    game,
    close: async () => {
      clearInterval(timer);
      await Promise.all(listeners.map((l) => new Promise((done) => l.io.close(() => done()))));
    },
  };
}

module.exports = { startFishServer };
