#!/usr/bin/env node
// A front on 127.0.0.1 that stands for a slow mobile network: every byte either way reaches the
// other side DELAY_MS later (a round trip DELAY_MS x 2 longer), in order, and an end or a reset
// reaches it as late. Nothing is read or changed: TLS goes through as it is.
//
// usage: front.js DELAY_MS UPSTREAM_PORT...
// Prints "front UPSTREAM_PORT PORT" for each upstream once listening (on a free port), then
// "ready"; stops on SIGINT or SIGTERM.
'use strict';
const net = require('net');

const [delayArg, ...upstreams] = process.argv.slice(2);
const delay = Number(delayArg);
if (!Number.isInteger(delay) || delay < 0 || upstreams.length === 0) {
  console.error('usage: front.js DELAY_MS UPSTREAM_PORT...');
  process.exit(2);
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
  const server = net.createServer((client) => {
    const server = net.connect({ host: '127.0.0.1', port: Number(upstream) });
    client.setNoDelay(true);
    server.setNoDelay(true);
    pipeLate(client, server);
    pipeLate(server, client);
  });
  server.listen(0, '127.0.0.1', () => {
    console.log(`front ${upstream} ${server.address().port}`);
    if (++listening === upstreams.length) console.log('ready');
  });
}
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
