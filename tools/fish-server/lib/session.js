'use strict';

// One client connection: reads its room join and gameplay messages and sends the table's
// messages back, each as the event "gameplayEvent" with one string argument {"type","data"},
// through the faults a test has set.

const rope = require('./bonus-rope');
const wheel = require('./bonus-wheel');

const CLIENT_TYPES = ['WeaponShoot', 'WeaponShootEnded', 'SyncWeaponRotation', 'SetWeaponType', 'GetConfig',
  'SetPlayerInfo', 'GetAccountInfo', 'SetPlayerBet', 'FortuneWheelPressed', 'PowerupInteract'];

class Session {
  constructor(game, socket) {
    this.game = game;
    this.socket = socket;
    this.table = null;
    this.seat = null;
    this.userId = null;
    this.pings = 0;
    this.upgraded = false;
    this.webSocketReads = 0;

    const conn = socket.conn;
    conn.on('packet', (packet) => {
      if (packet.type === 'ping') this.pings++;
    });
    conn.on('upgrade', (transport) => {
      this.upgraded = true;
      // The reads the WebSocket's connection hands on (a TLS record each, or several together),
      // for the tests of how a client's messages travel.
      const raw = transport && transport.socket && transport.socket._socket;
      if (raw) raw.on('data', () => { this.webSocketReads++; });
    });
    // A test may stop the answers to pings, to see the client give the session up; during an
    // outage nothing the server writes reaches the client.
    const sendPacket = conn.sendPacket.bind(conn);
    conn.sendPacket = (type, ...rest) => {
      if (game.outage || (type === 'pong' && game.mutePongs)) return;
      sendPacket(type, ...rest);
    };

    // During an outage what the client sends never reaches the game.
    socket.on('findAndJoinRoom', (...args) => game.outage || this.onJoin(args));
    socket.on('gameplayEvent', (...args) => game.outage || this.onGameplay(args));
    socket.onAny((event, ...args) => {
      if (event !== 'findAndJoinRoom' && event !== 'gameplayEvent') {
        game.record({ userId: this.userId, event, args });
        game.warn(`unknown event ${event}`);
      }
    });
    socket.on('disconnect', () => this.leave());
  }

  info() {
    return {
      sid: this.socket.conn.id,
      userId: this.userId,
      playerId: this.seat ? this.seat.playerId : null,
      roomType: this.table ? this.table.roomType : null,
      table: this.table ? this.table.id : null,
      transport: this.socket.conn.transport.name,
      protocol: this.socket.conn.protocol,
      upgraded: this.upgraded,
      pings: this.pings,
      webSocketReads: this.webSocketReads,
      connected: this.socket.connected,
    };
  }

  // ---- from the client -------------------------------------------------------------------

  onJoin(args) {
    let request = args[0];
    const argType = typeof request;
    if (typeof request === 'string') {
      try {
        request = JSON.parse(request);
      } catch {
        request = null;
      }
    }
    this.game.record({ userId: this.userId, event: 'findAndJoinRoom', argType, data: request });
    if (!request || typeof request !== 'object' || typeof request.userId !== 'string' || !request.userId) {
      this.game.warn('findAndJoinRoom without a room type and user id');
      return;
    }
    if (this.seat) {
      this.game.warn(`findAndJoinRoom again from ${this.userId}`);
      return;
    }
    this.game.tick();
    const placed = this.game.seat(this, request.gameServerType, request.userId);
    if (!placed) return;
    this.userId = request.userId;
    this.table = placed.table;
    this.seat = placed.seat;
    this.runScript('join');
  }

  onGameplay(args) {
    const text = args[0];
    if (args.length !== 1 || typeof text !== 'string') {
      this.game.record({ userId: this.userId, event: 'gameplayEvent', argType: typeof text, argCount: args.length });
      this.game.warn('gameplayEvent without exactly one string argument');
      return;
    }
    let envelope;
    try {
      envelope = JSON.parse(text);
    } catch {
      envelope = null;
    }
    if (!envelope || typeof envelope !== 'object' || typeof envelope.type !== 'string') {
      this.game.record({ userId: this.userId, event: 'gameplayEvent', argType: 'string', text });
      this.game.warn('gameplayEvent whose text is no envelope');
      return;
    }
    const { type, data } = envelope;
    this.game.record({ userId: this.userId, event: 'gameplayEvent', argType: 'string', type, data });
    if (!CLIENT_TYPES.includes(type)) {
      this.game.warn(`unknown client message ${type}`);
      return;
    }
    const script = this.game.takeScript(type);
    if (!script || !script.replace) this.handle(type, data || {});
    if (script) this.sendAll(script.messages);
  }

  handle(type, data) {
    if (type === 'GetConfig') return this.send('GetConfig', this.game.gameConfig);
    if (!this.seat) {
      this.game.warn(`${type} before the room join`);
      return;
    }
    this.game.tick();
    const table = this.table;
    const seat = this.seat;
    switch (type) {
      case 'SetPlayerInfo':
        if (data.userId !== this.userId) this.game.warn('SetPlayerInfo for another user');
        seat.tokenGiven = typeof data.accessToken === 'string' && data.accessToken.length > 0;
        return this.answerAccount(data.accessToken);
      case 'GetAccountInfo':
        return this.answerAccount();
      case 'SetPlayerBet':
        return table.setBet(seat, data.index);
      case 'SetWeaponType':
        return table.setWeapon(seat, data.weaponType);
      case 'SyncWeaponRotation':
        return table.rotate(seat, data.rotation);
      case 'WeaponShoot':
        return table.shoot(seat, data);
      case 'WeaponShootEnded':
        return table.endEnergy(seat);
      case 'PowerupInteract':
        return rope.pull(table, seat);
      case 'FortuneWheelPressed':
        return wheel.pressWheel(table, seat);
      default:
        // Bonus presses: no bonus runs at this table.
        return undefined;
    }
  }

  // GetAccountInfo with the player's record; with the lobby's wallet, once its balances have
  // been read (with `token` when the client gives one now), or status false when they cannot be.
  answerAccount(token) {
    const wallet = this.game.wallet;
    if (!wallet) return this.send('GetAccountInfo', this.game.accountInfo(this.userId));
    const account = this.game.account(this.userId);
    const read = wallet.read(account, token === undefined ? wallet.state(account).token : token);
    return read.then((ok) => this.send('GetAccountInfo', ok ? this.game.accountInfo(this.userId) : { status: false, data: null }));
  }

  leave() {
    if (this.table && this.seat) this.game.unseat(this.table, this.seat);
    this.table = null;
    this.seat = null;
  }

  // ---- to the client ---------------------------------------------------------------------

  send(type, data) {
    const fault = this.game.takeFault(type);
    if (!fault) return this.emitEnvelope(type, data);
    switch (fault.kind) {
      case 'drop':
        return this.drop();
      case 'malformed':
        return this.socket.emit('gameplayEvent', `{"type":"${type}","data":`);
      case 'nonString':
        return this.socket.emit('gameplayEvent', { type, data });
      case 'unknownType':
        return this.emitEnvelope('NoSuchServerMessage', data);
      case 'fields':
        // The message as the game played it, with these fields written over its data.
        return this.emitEnvelope(type, { ...data, ...fault.fields });
      case 'slow':
        if (fault.delayMs > 0) {
          this.game.delayed += 1;
          setTimeout(() => {
            this.game.delayed -= 1;
            this.emitEnvelope(type, data);
          }, fault.delayMs);
        } else {
          this.game.held.push(() => this.emitEnvelope(type, data));
        }
        return undefined;
      default:
        return this.emitEnvelope(type, data);
    }
  }

  emitEnvelope(type, data) {
    if (this.socket.connected) this.socket.emit('gameplayEvent', JSON.stringify({ type, data }));
  }

  // Scripted messages: {type, data} as an envelope, {text} as the argument as it stands,
  // {argument} as a non-string argument, {event, args} as any event.
  sendAll(messages) {
    for (const m of messages || []) {
      if (typeof m.text === 'string') this.socket.emit('gameplayEvent', m.text);
      else if ('argument' in m) this.socket.emit('gameplayEvent', m.argument);
      else if (typeof m.event === 'string') this.socket.emit(m.event, ...(m.args || []));
      else if (typeof m.type === 'string') this.send(m.type, m.data === undefined ? {} : m.data);
    }
  }

  runScript(trigger) {
    const script = this.game.takeScript(trigger);
    if (script) this.sendAll(script.messages);
  }

  // Ends the connection under the client at once, as a network loss would.
  drop() {
    const transport = this.socket.conn.transport;
    if (transport.name === 'websocket' && transport.socket && typeof transport.socket.terminate === 'function') {
      transport.socket.terminate();
    } else {
      this.socket.conn.close();
    }
  }
}

module.exports = { Session, CLIENT_TYPES };
