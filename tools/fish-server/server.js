#!/usr/bin/env node
'use strict';

// Starts the fish server stand-in on each --port given (0 or none: a free one). Prints "port N"
// for each once it listens; SIGTERM or SIGINT stop it.
//   node server.js [--port N]... [--cert FILE] [--key FILE] [--seed N] [--fixture FILE]
//                  [--ping-interval MS] [--ping-timeout MS] [--manual-clock] [--quiet]
//                  [--lobby URL [--lobby-ca FILE]]

const path = require('path');
const { startFishServer } = require('./lib/server');

const root = path.resolve(__dirname, '..', '..');
const options = {
  ports: [],
  cert: path.join(root, '.cache', 'certs', 'server.pem'),
  key: path.join(root, '.cache', 'certs', 'server.key'),
  fixture: path.join(root, 'tools', 'standin', 'fixtures', 'default.json'),
  seed: 1,
  lobbyCa: path.join(root, '.cache', 'certs', 'ca.pem'),
};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const value = () => {
    if (i + 1 >= args.length) throw new Error(`${args[i]} needs a value`);
    return args[++i];
  };
  switch (args[i]) {
    case '--port': options.ports.push(Number(value())); break;
    case '--host': options.host = value(); break;
    case '--cert': options.cert = value(); break;
    case '--key': options.key = value(); break;
    case '--seed': options.seed = Number(value()); break;
    case '--fixture': options.fixture = value(); break;
    case '--ping-interval': options.pingInterval = Number(value()); break;
    case '--ping-timeout': options.pingTimeout = Number(value()); break;
    case '--manual-clock': options.manualClock = true; break;
    case '--quiet': options.quiet = true; break;
    case '--lobby': options.lobby = value(); break;
    case '--lobby-ca': options.lobbyCa = value(); break;
    default: throw new Error(`unknown option ${args[i]}`);
  }
}

startFishServer(options).then((server) => {
  for (const port of server.ports) process.stdout.write(`port ${port}\n`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}).catch((e) => {
  process.stderr.write(`fish-server: ${e.message}\n`);
  process.exit(1);
});
