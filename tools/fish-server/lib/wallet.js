'use strict';

// The player's money when the server plays with the lobby stand-in's wallet (--lobby URL), as a
// game server debits and credits the platform's wallet: the lobby holds the balance and the
// win balance, the server reads them when the client names its player (SetPlayerInfo, with the
// lobby token) and changes them for every bet and win through the lobby stand-in's control
// route /standin/control/wallet. A player's calls go one at a time, in order.
//
// A bet is taken only once the lobby has taken it; one that the lobby refuses, or that cannot be
// asked about, is not played. A win (or a bet given back) is kept until the lobby has it: one
// that does not get through is sent again, with the same id (the lobby applies an id once),
// ahead of the player's next call. Each account's view (balanceCents, winCents) is the lobby's
// last answer plus the wins still on their way.

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const https = require('https');

const TIMEOUT_MS = 5000;
const ROUTE = '/standin/control/wallet';

const money = (cents) => (cents / 100).toFixed(2);

class LobbyWallet {
  // `url`: the lobby stand-in's address ("https://127.0.0.1:47446"); `caFile`: the CA its
  // certificate chains to.
  constructor(game, { url, caFile }) {
    this.game = game;
    this.url = new URL(url);
    if (this.url.protocol !== 'https:' && this.url.protocol !== 'http:') {
      throw new Error(`the lobby stand-in's address ${url} is no http(s) address`);
    }
    this.ca = this.url.protocol === 'https:' && caFile ? fs.readFileSync(caFile) : undefined;
    this.inFlight = 0; // calls under way, for the backlog
    // Change ids unique to this server's run, so that a restarted server's are new to the lobby.
    this.idPrefix = `fish-${crypto.randomBytes(6).toString('hex')}`;
    this.nextId = 1;
  }

  // Reads the account's balances from the lobby with `token`, which becomes the account's;
  // resolves true when they came.
  read(account, token) {
    this.state(account).token = typeof token === 'string' ? token : '';
    return this.enqueue(account, { kind: 'read', balance: 0, win: 0 });
  }

  // Takes a bet of `cents` from the balance; resolves true once the lobby has taken it.
  debit(account, cents) {
    return this.enqueue(account, { kind: 'bet', balance: -cents, win: 0 });
  }

  // Adds a win to the win balance, or gives a bet back to the balance; kept until the lobby
  // has it.
  credit(account, cents) {
    this.enqueue(account, { kind: 'win', balance: 0, win: cents, kept: true });
  }

  refund(account, cents) {
    this.enqueue(account, { kind: 'bet given back', balance: cents, win: 0, kept: true });
  }

  // ---- the queue -------------------------------------------------------------------------

  state(account) {
    if (!account.wallet) account.wallet = { token: '', ops: [], busy: false };
    return account.wallet;
  }

  enqueue(account, op) {
    const w = this.state(account);
    if (op.kind !== 'read') op.id = `${this.idPrefix}-${this.nextId++}`;
    const done = new Promise((resolve) => { op.resolve = resolve; });
    w.ops.push(op);
    if (op.kept) this.updateView(account, null);
    this.pump(account);
    return done;
  }

  pump(account) {
    const w = this.state(account);
    if (w.busy || !w.ops.length) return;
    const op = w.ops[0];
    w.busy = true;
    this.inFlight += 1;
    this.call(account, op).then((answer) => {
      this.inFlight -= 1;
      w.busy = false;
      if (answer.ok || answer.refused) {
        w.ops.shift();
        this.updateView(account, answer.body);
        if (answer.refused) this.game.log(`wallet: the lobby refused the ${op.kind} of ${money(-op.balance)} for user ${account.id}: ${answer.message}`);
        op.resolve(answer.ok);
        this.pump(account);
        return;
      }
      const what = `the ${op.kind}${op.kind === 'read' ? '' : ` of ${money(Math.abs(op.balance + op.win))}`} for user ${account.id}`;
      if (op.kept) {
        // The win stays first in line; the calls behind it that may be refused are, as the
        // lobby cannot be reached now.
        this.game.error(`wallet: ${what} did not reach the lobby stand-in (${this.url.origin}): ${answer.message}; kept, and sent again before the player's next call`);
        w.ops = w.ops.filter((o) => {
          if (o.kept) return true;
          this.game.error(`wallet: the ${o.kind} for user ${account.id} is refused while the lobby stand-in cannot be reached`);
          o.resolve(false);
          return false;
        });
        return;
      }
      w.ops.shift();
      this.game.error(`wallet: ${what} failed at the lobby stand-in (${this.url.origin}): ${answer.message}; ${op.kind === 'bet' ? 'the shot is refused' : 'the balances shown stay'}`);
      op.resolve(false);
      this.pump(account);
    });
  }

  // The view: the lobby's balances in `body` (when it carries them) plus the kept changes
  // still queued.
  updateView(account, body) {
    const w = this.state(account);
    if (body && Number.isInteger(body.balance) && Number.isInteger(body.win_balance)) {
      w.lobbyBalance = body.balance;
      w.lobbyWin = body.win_balance;
    }
    if (w.lobbyBalance === undefined) return;
    let balance = w.lobbyBalance;
    let win = w.lobbyWin;
    for (const o of w.ops) {
      if (o.kept) {
        balance += o.balance;
        win += o.win;
      }
    }
    account.balanceCents = balance;
    account.winCents = win;
  }

  // One call: resolves to {ok, refused, body, message}; never rejects.
  call(account, op) {
    const w = this.state(account);
    if (!w.token) return Promise.resolve({ ok: false, message: 'the player has given no lobby token (SetPlayerInfo)' });
    const read = op.kind === 'read';
    const path = read ? `${ROUTE}?user_id=${encodeURIComponent(account.id)}` : ROUTE;
    const body = read ? null : JSON.stringify({ id: op.id, user_id: String(account.id), balance: op.balance, win_balance: op.win });
    const transport = this.url.protocol === 'https:' ? https : http;
    return new Promise((resolve) => {
      let settled = false;
      const finish = (answer) => {
        if (!settled) {
          settled = true;
          resolve(answer);
        }
      };
      const req = transport.request({
        host: this.url.hostname,
        port: this.url.port,
        path,
        method: read ? 'GET' : 'POST',
        ca: this.ca,
        headers: { Authorization: w.token, ...(body ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) } : {}) },
        timeout: TIMEOUT_MS,
      }, (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => { text += chunk; });
        res.on('error', (e) => finish({ ok: false, message: e.message }));
        res.on('aborted', () => finish({ ok: false, message: 'the answer was cut off' }));
        res.on('end', () => {
          let parsed = null;
          try {
            parsed = JSON.parse(text);
          } catch {
            parsed = null;
          }
          const message = parsed && typeof parsed.message === 'string' && parsed.message ? parsed.message : `status ${res.statusCode}`;
          const balances = parsed && Number.isInteger(parsed.balance) && Number.isInteger(parsed.win_balance);
          if (res.statusCode === 200 && balances) return finish({ ok: true, body: parsed });
          if (res.statusCode === 409 && !read) return finish({ ok: false, refused: true, body: balances ? parsed : null, message });
          if (res.statusCode === 200) return finish({ ok: false, message: 'an answer without the balances' });
          return finish({ ok: false, message: `status ${res.statusCode}: ${message}` });
        });
      });
      req.on('timeout', () => req.destroy(new Error(`no answer within ${TIMEOUT_MS} ms`)));
      req.on('error', (e) => finish({ ok: false, message: e.message }));
      req.end(body || undefined);
    });
  }
}

module.exports = { LobbyWallet };
