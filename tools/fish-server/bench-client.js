#!/usr/bin/env node
'use strict';

// The official JavaScript client (socket.io-client) on the same exchange as the engine's
// benchmark: connect (long-polling, then the WebSocket upgrade), join a room, then
// "gameplayEvent" SetPlayerBet requests and their answers. `--client 2` takes its 2.x line,
// which speaks the game's protocol revision (Engine.IO 3); `--client 4` (the default) the
// current one (Engine.IO 4). Prints one JSON line:
//   {"roundTrips": N, "p50Ms": x, "p99Ms": y, "messages": M, "messagesPerSecond": r,
//    "cpuSecondsPerMessage": c}   (c: this process's CPU time in the windowed run, per answer)
//   node bench-client.js --port N --ca FILE [--client 2|4] [--round-trips N] [--messages M] [--window W]

const fs = require('fs');

const options = { port: 0, ca: '', client: 4, roundTrips: 2000, messages: 20000, window: 64, user: 'bench-js' };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const key = args[i].replace(/^--/, '').replace(/-([a-z])/g, (_, c) => c.toUpperCase());
  if (!(key in options)) throw new Error(`unknown option ${args[i]}`);
  options[key] = typeof options[key] === 'number' ? Number(args[i + 1]) : args[i + 1];
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

async function main() {
  const io = options.client === 2 ? require('socket.io-client-v2') : require('socket.io-client').io;
  const socket = io(`https://127.0.0.1:${options.port}`, {
    ca: fs.readFileSync(options.ca),
    reconnection: false,
  });
  let onAnswer = () => {};
  let joined = null;
  socket.on('gameplayEvent', (text) => {
    const envelope = JSON.parse(text);
    if (envelope.type === 'SetPlayerBet') onAnswer();
    else if (envelope.type === 'RefreshState' && joined) joined();
  });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  if (socket.io.engine.transport.name !== 'websocket') {
    await new Promise((resolve) => socket.io.engine.once('upgrade', resolve));
  }
  await new Promise((resolve) => {
    joined = resolve;
    socket.emit('findAndJoinRoom', JSON.stringify({ gameServerType: 'Small', userId: options.user }));
  });
  const request = (i) => socket.emit('gameplayEvent', JSON.stringify({ type: 'SetPlayerBet', data: { index: i % 5 } }));

  const samples = [];
  for (let i = 0; i < options.roundTrips; ++i) {
    const started = process.hrtime.bigint();
    await new Promise((resolve) => {
      onAnswer = resolve;
      request(i);
    });
    samples.push(Number(process.hrtime.bigint() - started) / 1e6);
  }

  const started = process.hrtime.bigint();
  const cpuAtStart = process.cpuUsage();
  await new Promise((resolve) => {
    let sent = 0;
    let answered = 0;
    onAnswer = () => {
      ++answered;
      if (answered === options.messages) resolve();
      else if (sent < options.messages) request(sent++);
    };
    while (sent < Math.min(options.window, options.messages)) request(sent++);
  });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const cpu = process.cpuUsage(cpuAtStart);
  socket.close();

  samples.sort((a, b) => a - b);
  process.stdout.write(`${JSON.stringify({
    roundTrips: samples.length,
    p50Ms: percentile(samples, 0.5),
    p99Ms: percentile(samples, 0.99),
    messages: options.messages,
    messagesPerSecond: options.messages / seconds,
    cpuSecondsPerMessage: (cpu.user + cpu.system) / 1e6 / options.messages,
  })}\n`);
}

main().catch((e) => {
  process.stderr.write(`bench-client: ${e.message}\n`);
  process.exit(1);
});
