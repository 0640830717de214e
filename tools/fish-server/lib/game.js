'use strict';

// The server's state: accounts, tables, the clock, the seeded source, and what tests script
// (faults on the next answers, scripted messages, muted pongs), plus a record of what clients sent.

const fs = require('fs');
const { SeededRandom } = require('./random');
const { ROOM_TYPES, buildGameConfig } = require('./config');
const { Table } = require('./table');
const { ScriptedSessions } = require('./scripted');
const { LobbyWallet } = require('./wallet');

// How many received messages and warnings a long-running server keeps at least for the control
// routes (older ones go in chunks).
const KEPT = 10000;

// The table clock in seconds: real time by default; a test may take it over and step it. A
// clock that is manual from the start reads 0 until it is stepped, so that no time the server
// took to start shifts a table's timeline (the rounding of its sums included).
class TableClock {
  constructor({ manual = false } = {}) {
    this.manual = manual;
    this.manualNow = 0;
    this.origin = process.hrtime.bigint();
  }

  now() {
    return this.manual ? this.manualNow : Number(process.hrtime.bigint() - this.origin) / 1e9;
  }

  // Taken over, the clock stands where it was; given back, it runs on from there.
  setManual(manual) {
    if (manual === this.manual) return;
    this.manualNow = this.now();
    this.manual = manual;
    if (!manual) this.origin = process.hrtime.bigint() - BigInt(Math.round(this.manualNow * 1e9));
  }
}

// The account fields the server gives out. The lobby's record also has a password; it is never
// sent.
function accountRecord(a) {
  return {
    id: a.id, identity: a.identity, login: a.login, email: a.email, manager_id: a.manager_id,
    manager_login: a.manager_login, manager_balance: 0, rules: a.rules, roles: 'player', first_name: a.first_name,
    company_name: '', parent_name: a.parent_name, phone_number: a.phone_number, gender: a.gender, address: a.address,
    birthday: a.birthday, description: '', partner_share: 0, allows_ips: null, verification_at: a.verification_at,
    created_at: a.created_at, online: true, balance: a.balanceCents / 100, win_balance: a.winCents / 100,
    credit_limit: a.credit_limit, bounceback: null, is_master_agent: false, can_create_agents: false,
    last_wheel_bet: 0, time_now: Math.floor(Date.now() / 1000), time_now_nano: Date.now() * 1000000,
    can_reverse: false, is_wheel_available: false, is_cashback_wheel_available: false, active: true,
    room_low: true, room_high: true, room_medium: true, is_locked: false, cashier_access_reports: false,
    cashier_autofill: false, cashier_autofill_amount: 0, cashier_autofill_min_balance: 0,
    is_bounceback_possible: false, available_payout_by_terminal: 0, got_phone_bonus: Boolean(a.got_phone_bonus),
    last_cashback_wheel_bet: 0, limit_deposit: 0, limit_redeem: 0,
  };
}

function accountFrom(player) {
  return {
    id: Number(player.user_id) || 0,
    identity: player.identity || Number(player.user_id) || 0,
    login: player.login || String(player.access_code || ''),
    email: player.email || '',
    manager_id: player.manager_id || 0,
    manager_login: player.manager_login || '',
    rules: player.rules || ['player'],
    first_name: player.first_name || '',
    parent_name: player.parent_name || '',
    phone_number: player.phone_number || '',
    gender: player.gender || '',
    address: player.address || '',
    birthday: player.birthday || 0,
    verification_at: player.verification_at || 0,
    created_at: player.created_at || 0,
    credit_limit: player.credit_limit || 0,
    got_phone_bonus: player.got_phone_bonus || false,
    balanceCents: Math.round((player.balance || 0) * 100),
    winCents: Math.round((player.win_balance || 0) * 100),
  };
}

class Game {
  // `lobby` {url, caFile}: the players' money is the lobby stand-in's (lib/wallet.js); without
  // it each player plays with the fixture's copy of their wallet.
  constructor({ seed = 1, fixture = null, log = () => {}, lobby = null, manualClock = false } = {}) {
    this.log = log;
    this.wallet = lobby ? new LobbyWallet(this, lobby) : null;
    this.delayed = 0; // slow messages waiting for their timers (not reset: the timers run on)
    this.fixture = fixture;
    this.clock = new TableClock({ manual: manualClock });
    this.random = new SeededRandom(seed);
    this.seed = seed;
    this.reset();
  }

  reset() {
    this.random.seed(this.seed);
    // A clock the tests hold starts again from 0 with the game.
    if (this.clock.manual) this.clock.manualNow = 0;
    this.accounts = new Map();
    for (const player of this.loadPlayers()) this.accounts.set(String(player.user_id), accountFrom(player));
    this.tables = [];
    this.nextTable = 1;
    this.faults = [];
    this.lateReports = 0;
    this.scripts = [];
    this.gameConfig = buildGameConfig();
    this.held = [];
    this.received = [];
    this.receivedCount = 0;
    this.warnings = [];
    this.mutePongs = false;
    // While true the network is away: nothing passes either way on the open connections, and
    // new ones are refused at their handshake (counted).
    this.outage = false;
    this.outageRefused = 0;
    this.refuseConnections = 0;
    this.refuseMessage = null; // the refusal's text; null: the usual one
    this.scripted = new ScriptedSessions(this);
  }

  loadPlayers() {
    if (!this.fixture) return [];
    try {
      return JSON.parse(fs.readFileSync(this.fixture, 'utf8')).players || [];
    } catch (e) {
      this.log(`fixture ${this.fixture} cannot be read: ${e.message}`);
      return [];
    }
  }

  // A failure the server cannot put right by itself: logged even when quiet, and kept with the
  // warnings.
  error(text) {
    this.keepWarning(text);
    process.stderr.write(`fish-server: error: ${text}\n`);
  }

  warn(text) {
    this.keepWarning(text);
    this.log(text);
  }

  keepWarning(text) {
    this.warnings.push(text);
    if (this.warnings.length > 2 * KEPT) this.warnings.splice(0, KEPT);
  }

  account(userId) {
    let a = this.accounts.get(userId);
    if (!a) {
      // A player the fixture does not know plays with a fresh account.
      a = accountFrom({ user_id: userId, balance: 100, win_balance: 0 });
      this.accounts.set(userId, a);
    }
    return a;
  }

  accountInfo(userId) {
    const a = this.accounts.get(userId);
    return a ? { status: true, data: accountRecord(a) } : { status: false, data: null };
  }

  tick() {
    const now = this.clock.now();
    for (const table of this.tables) table.advance(now);
  }

  seat(session, roomType, userId) {
    if (!ROOM_TYPES.includes(roomType)) {
      this.warn(`findAndJoinRoom: unknown room type ${roomType}`);
      return null;
    }
    this.account(userId);
    this.tick();
    let table = this.tables.find((t) => t.roomType === roomType && t.hasRoomFor(userId));
    if (!table) {
      table = new Table(this, roomType, this.nextTable++);
      this.tables.push(table);
    }
    return { table, seat: table.join(session, userId) };
  }

  unseat(table, seat) {
    table.leave(seat);
    if (table.seats.size === 0) this.tables = this.tables.filter((t) => t !== table);
  }

  // ---- what tests script -----------------------------------------------------------------

  // The fault for the next message of `type` to a player, if one is set (used up by count).
  takeFault(type) {
    const i = this.faults.findIndex((f) => !f.type || f.type === type);
    if (i < 0) return null;
    const fault = this.faults[i];
    if (--fault.count <= 0) this.faults.splice(i, 1);
    return fault;
  }

  // Scripted messages for a trigger ("join" or a client message type).
  takeScript(trigger) {
    const i = this.scripts.findIndex((s) => s.trigger === trigger);
    if (i < 0) return null;
    const script = this.scripts[i];
    if (--script.count <= 0) this.scripts.splice(i, 1);
    return script;
  }

  // What clients sent, numbered from the start; at least the last KEPT entries are kept.
  record(entry) {
    this.received.push({ n: this.receivedCount++, at: this.clock.now(), ...entry });
    if (this.received.length > 2 * KEPT) this.received.splice(0, KEPT);
  }
}

module.exports = { Game, accountRecord };
