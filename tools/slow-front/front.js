#!/usr/bin/env node
// A front on 127.0.0.1 that stands for a slow mobile network: every byte either way reaches the
// other side DELAY_MS later (a round trip DELAY_MS x 2 longer), in order, and an end or a reset
// reaches it as late. Nothing is read or changed: TLS goes through as it is.
//
// It can also stand for a network that drops connections:
//   --reset-new N   resets one new connection in N (the Nth, the 2Nth, ...) as it comes, before any
//                   byte of its TLS handshake goes on;
//   --reset-kept N  resets one kept connection in N as a request comes over it (bytes from the
//                   client after the connection stood quiet 200 ms or more since an answer), the
//                   request not passed on;
// and for an outage: SIGUSR1 starts one (every open connection is reset, and each new one is reset
// as it comes) until SIGUSR2 ends it. Each reset and outage is said on standard error.
//
// usage: front.js [--reset-new N] [--reset-kept N] DELAY_MS UPSTREAM_PORT...
// Prints "front UPSTREAM_PORT PORT" for each upstream once listening (on a free port), then
// "ready"; stops on SIGINT or SIGTERM.
'use strict';
const net = require('net');

const args = process.argv.slice(2);
let resetNew = 0;
let resetKept = 0;
while (args.length > 0 && args[0].startsWith('--')) {
  const [option, value] = [args.shift(), Number(args.shift())];
  if (!Number.isInteger(value) || value < 1) {
    console.error(`front.js: ${option} takes a whole number of 1 or more`);
    process.exit(2);
  }
  if (option === '--reset-new') resetNew = value;
  else if (option === '--reset-kept') resetKept = value;
  else {
    console.error(`front.js: unknown option ${option}`);
    process.exit(2);
  }
}
const [delayArg, ...upstreams] = args;
const delay = Number(delayArg);
if (!Number.isInteger(delay) || delay < 0 || upstreams.length === 0) {
  console.error('usage: front.js [--reset-new N] [--reset-kept N] DELAY_MS UPSTREAM_PORT...');
  process.exit(2);
}

// A kept connection is one quiet this long since the server's last bytes.
const KEPT_QUIET_MS = 200;
let newConnections = 0;
let keptRequests = 0;
let outage = false;
const open = new Set();

function reset(socket) {
  if (!socket.destroyed) socket.resetAndDestroy();
}

// Passes what `from` sends on to `to`, `delay` ms later.
function pipeLate(from, to) {
  from.on('data', (chunk) => setTimeout(() => to.destroyed || to.write(chunk), delay));
  from.on('end', () => setTimeout(() => to.destroyed || to.end(), delay));
  from.on('error', () => setTimeout(() => to.destroy(), delay));
  from.on('close', () => setTimeout(() => to.destroy(), delay + 1));
}

let listening = 0;
for (const upstream of upstreams) {
  const listener = net.createServer((client) => {
    client.on('error', () => {});
    if (outage || (resetNew > 0 && ++newConnections % resetNew === 0)) {
      console.error(outage ? 'outage: a new connection reset' : 'a new connection reset');
      reset(client);
      return;
    }
    const server = net.connect({ host: '127.0.0.1', port: Number(upstream) });
    server.on('error', () => {});
    client.setNoDelay(true);
    server.setNoDelay(true);
    const pair = { client, server };
    open.add(pair);
    client.on('close', () => open.delete(pair));
    let answeredAt = 0; // when the server last sent, 0 before it did
    let sinceAnswer = false; // the client sent since then
    if (resetKept > 0) {
      client.prependListener('data', () => {
        const kept = answeredAt > 0 && !sinceAnswer && Date.now() - answeredAt >= KEPT_QUIET_MS;
        sinceAnswer = true;
        if (kept && ++keptRequests % resetKept === 0) {
          console.error('a kept connection reset under a request');
          client.removeAllListeners('data');
          reset(client);
          reset(server);
        }
      });
      server.on('data', () => {
        answeredAt = Date.now();
        sinceAnswer = false;
      });
    }
    pipeLate(client, server);
    pipeLate(server, client);
  });
  listener.listen(0, '127.0.0.1', () => {
    console.log(`front ${upstream} ${listener.address().port}`);
    if (++listening === upstreams.length) console.log('ready');
  });
}
process.on('SIGUSR1', () => {
  outage = true;
  console.error(`outage starts: ${open.size} open connection(s) reset`);
  for (const { client, server } of open) {
    reset(client);
    reset(server);
  }
  open.clear();
});
process.on('SIGUSR2', () => {
  outage = false;
  console.error('outage ends');
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
