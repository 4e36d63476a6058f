// A WebDriver session against the real shell: WebKitWebDriver starts the probe
// application (an app-layer program on the GTK facility) with automation on,
// and selenium-webdriver drives it: the session sees the application's name
// and version, the main window's page, a fetch to the "app" scheme from an
// async script, a screenshot, a second window, and quit, after which the
// application must leave its event loop normally with status 0.
//
// Hermetic: its own Xvfb (unless DISPLAY is set), its own XDG directories, a
// page server and a driver on free 127.0.0.1 ports.
//
// Environment (set by CTest): VEYRA_WEBDRIVER_APP (the probe application) and
// VEYRA_WEBKIT_WEBDRIVER (the driver). selenium-webdriver is installed beside
// this file by `npm ci` (scripts/test.sh does it).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

const require = createRequire(import.meta.url);
const HERE = path.dirname(fileURLToPath(import.meta.url));

const APP_NAME = 'Veyra WebDriver Probe';
const APP_VERSION = '2.5.7';
const START_UP_DEADLINE_MS = 20000;
const EXIT_DEADLINE_MS = 30000;

function loadSelenium() {
  try {
    return require('selenium-webdriver');
  } catch (error) {
    throw new Error(`selenium-webdriver is not installed in ${HERE}: run "npm ci --prefix ${HERE}" ` +
                    `(${error.message})`);
  }
}

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run this test through ctest)`);
  if (!fs.existsSync(value)) throw new Error(`${name}=${value} does not exist`);
  return value;
}

// Starts Xvfb on a display number it picks itself and answers ":N".
function startXvfb(children) {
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

function listen(server) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server.address().port));
  });
}

async function freePort() {
  const probe = net.createServer();
  const port = await listen(probe);
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// Start-up only: the driver says nothing when it is ready, so ask it.
async function waitForDriver(url, driverProcess) {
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
function waitForFile(file, ms) {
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
                                                    'the application did not leave its event loop')), ms);
    watcher.on('change', check);
    check();
  });
}

function pngSize(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.ok(bytes.length > 24 && bytes.subarray(0, 8).equals(signature), 'the screenshot is a PNG');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

const pages = {
  '/': '<!doctype html><html><head><title>Main page</title></head><body><h1>main</h1></body></html>',
  '/second': '<!doctype html><html><head><title>Second page</title></head><body>second</body></html>',
};

const env = {};

before(async () => {
  env.children = [];
  env.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veyra-webdriver-'));
  const app = required('VEYRA_WEBDRIVER_APP');
  const driverBinary = required('VEYRA_WEBKIT_WEBDRIVER');
  env.selenium = loadSelenium();

  const display = process.env.DISPLAY || await startXvfb(env.children);

  env.pageServer = http.createServer((request, response) => {
    const body = pages[request.url];
    response.writeHead(body ? 200 : 404, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' });
    response.end(body ?? '');
  });
  const pagePort = await listen(env.pageServer);
  env.pageUrl = `http://127.0.0.1:${pagePort}/`;

  const driverPort = await freePort();
  env.driverUrl = `http://127.0.0.1:${driverPort}`;
  const xdg = (name) => {
    const dir = path.join(env.dir, name);
    fs.mkdirSync(dir, { mode: 0o700 });
    return dir;
  };
  env.driverLog = path.join(env.dir, 'driver.log');
  const log = fs.openSync(env.driverLog, 'w');
  // The application inherits this environment from the driver.
  env.driver = spawn(driverBinary, [`--port=${driverPort}`], {
    stdio: ['ignore', log, log],
    env: {
      ...process.env,
      DISPLAY: display,
      VEYRA_WEBVIEW_AUTOMATION: 'true',
      XDG_DATA_HOME: xdg('data'),
      XDG_CACHE_HOME: xdg('cache'),
      XDG_CONFIG_HOME: xdg('config'),
      XDG_RUNTIME_DIR: xdg('runtime'),
    },
  });
  fs.closeSync(log);
  env.children.push(env.driver);
  await waitForDriver(env.driverUrl, env.driver);

  env.statusFile = path.join(env.dir, 'status', 'exit-status');
  fs.mkdirSync(path.dirname(env.statusFile));
  env.capabilities = {
    browserName: APP_NAME,
    'webkitgtk:browserOptions': {
      binary: app,
      args: [`--page=${env.pageUrl}`, `--status-file=${env.statusFile}`],
    },
  };
});

after(async () => {
  if (env.session) await env.session.quit().catch(() => {});
  for (const child of (env.children ?? []).reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    const ended = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await ended;
  }
  if (env.pageServer) await new Promise((resolve) => env.pageServer.close(resolve));
  if (env.dir) fs.rmSync(env.dir, { recursive: true, force: true });
});

test('a WebDriver session drives the shell, and quit ends the application with status 0', async () => {
  try {
    await drive();
  } catch (error) {
    // What the driver and the application printed.
    process.stderr.write(fs.readFileSync(env.driverLog, 'utf8'));
    throw error;
  }
});

async function drive() {
  const { Builder } = env.selenium;
  const driver = await new Builder().usingServer(env.driverUrl).withCapabilities(env.capabilities).build();
  env.session = driver;

  // The session names the application as the application named itself.
  const capabilities = await driver.getCapabilities();
  assert.equal(capabilities.get('browserName'), APP_NAME);
  assert.equal(capabilities.get('browserVersion'), APP_VERSION);

  // The first browsing context is the main window's web view, with its own page.
  const main = await driver.getWindowHandle();
  assert.equal(await driver.getCurrentUrl(), env.pageUrl);
  assert.equal(await driver.getTitle(), 'Main page');

  // An async script reaches the application's "app" scheme and gets its answer.
  const answer = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    fetch('app://localhost/echo', { method: 'POST', body: 'ping' })
      .then((r) => r.text().then((body) => done({ status: r.status, header: r.headers.get('Veyra-Response'), body })))
      .catch((e) => done({ error: String(e) }));`);
  assert.deepEqual(answer, { status: 200, header: 'ok', body: 'echo:ping' });

  const screenshot = Buffer.from(await driver.takeScreenshot(), 'base64');
  const size = pngSize(screenshot);
  assert.ok(size.width > 0 && size.height > 0, `screenshot ${size.width}x${size.height}`);

  // A new window of the session's own, on the same browsing context, closed again.
  await driver.switchTo().newWindow('window');
  const second = await driver.getWindowHandle();
  assert.notEqual(second, main);
  await driver.get(`${env.pageUrl}second`);
  assert.equal(await driver.getTitle(), 'Second page');
  assert.equal((await driver.getAllWindowHandles()).length, 2);
  await driver.close();
  assert.deepEqual(await driver.getAllWindowHandles(), [main]);
  await driver.switchTo().window(main);
  assert.equal(await driver.getTitle(), 'Main page');

  // quit closes the main window; the application leaves its loop with status 0.
  env.session = undefined;
  await driver.quit();
  const status = await waitForFile(env.statusFile, EXIT_DEADLINE_MS);
  assert.equal(status.trim(), '0');
}
