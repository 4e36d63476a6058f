// What the tests that start the product through WebKitWebDriver share: their
// own Xvfb, ports on 127.0.0.1, and waits on the driver and on files.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const START_UP_DEADLINE_MS = 20000;

// Starts Xvfb on a display number it picks itself and answers ":N".
export function startXvfb(children) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  children.push(xvfb);
  return new Promise((resolve, reject) => {
    let text = '';
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (status ${code}) before reporting its display`)));
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
  });
}

export function listen(server, port = 0) {
  return new Promise((resolve, reject) => {
    server.once('error', (error) => reject(port === 0 ? error : new Error(
      `cannot serve the product's page on 127.0.0.1:${port} (${error.code}); ` +
      'configure another VEYRA_WEBDRIVER_PAGE_PORT')));
    server.listen(port, '127.0.0.1', () => resolve(server.address().port));
  });
}

export async function freePort() {
  const probe = net.createServer();
  const port = await listen(probe);
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// Start-up only: the driver says nothing when it is ready, so ask it.
export async function waitForDriver(url, driverProcess) {
  const deadline = Date.now() + START_UP_DEADLINE_MS;
  for (;;) {
    if (driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver ended with ${driverProcess.exitCode}`);
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start listening in time');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Resolves with the file's text once it exists (the writer renames it into place).
export function waitForFile(file, ms) {
  return new Promise((resolve, reject) => {
    const watcher = fs.watch(path.dirname(file));
    const finish = (error, value) => {
      clearTimeout(timer);
      watcher.close();
      if (error) reject(error); else resolve(value);
    };
    const check = () => {
      if (fs.existsSync(file)) finish(null, fs.readFileSync(file, 'utf8'));
    };
    const timer = setTimeout(() => finish(new Error(`${path.basename(file)} was not written in time: ` +
                                                    'the product did not leave its event loop')), ms);
    watcher.on('change', check);
    check();
  });
}

