// The product as the Debian package installs it, unpacked into a temporary
// root (dpkg -x) so that the machine is left as it is, on the test's own Xvfb
// and its own session bus (dbus-daemon), with its own XDG directories:
// - the installed program starts from that root, and the class part of its
//   window's WM_CLASS is the desktop file's StartupWMClass;
// - a second start in the same session hands over to the first and ends with
//   status 0 within 5 s, and only one window exists;
// - a second start facing a first that holds the id but does not answer
//   (stopped) says so and ends with status 101 after at most 10 s;
// - under WebDriver, its page has window.webkit.messageHandlers.ipc, which
//   only the installed web process extension gives it.
//
// Environment (set by CTest): VEYRA_PACKAGE_DIR (where the .deb is),
// VEYRA_IDENTIFIER, VEYRA_PRODUCT_NAME, VEYRA_WEBKIT_WEBDRIVER.
// selenium-webdriver is installed beside this file by `npm ci`.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { freePort, startXvfb, waitForDriver } from './harness.mjs';

const require = createRequire(import.meta.url);
const HERE = path.dirname(fileURLToPath(import.meta.url));
const WINDOW_DEADLINE_MS = 30000;
const SECOND_START_DEADLINE_MS = 5000;
// The second start's own deadline is 10 s; this leaves room for its start-up.
const STALE_DEADLINE_MS = 20000;
const HANDLER_DEADLINE_MS = 30000;

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run this test through ctest)`);
  return value;
}

const env = {};

// The session bus of the test: dbus-daemon prints its address once it listens.
function startSessionBus(children) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
  children.push(bus);
  return new Promise((resolve, reject) => {
    let text = '';
    bus.on('error', reject);
    bus.on('exit', (code) => reject(new Error(`dbus-daemon ended (status ${code}) before reporting its address`)));
    bus.stdout.on('data', (chunk) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
  });
}

// The top-level X windows titled `title` (without a window manager, GTK's
// toplevels are the root's children).
function windowsTitled(title) {
  const tree = execFileSync('xwininfo', ['-root', '-children'], { env: env.processEnv, encoding: 'utf8' });
  return tree.split('\n').filter((line) => line.includes(`"${title}"`)).map((line) => line.trim().split(/\s+/)[0]);
}

async function waitFor(what, ms, probe) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${ms / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function exited(child, ms) {
  return new Promise((resolve, reject) => {
    if (child.exitCode !== null) { resolve(child.exitCode); return; }
    const timer = setTimeout(() => reject(new Error(`the process did not end within ${ms / 1000} s`)), ms);
    child.once('exit', (code, signal) => { clearTimeout(timer); resolve(signal ?? code); });
  });
}

function startProduct(extraEnv = {}) {
  const child = spawn(env.executable, [], { env: { ...env.processEnv, ...extraEnv }, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (chunk) => { child.output += chunk; });
  child.stderr.on('data', (chunk) => { child.output += chunk; });
  env.children.push(child);
  return child;
}

before(async () => {
  env.children = [];
  env.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veyra-package-'));
  env.identifier = setting('VEYRA_IDENTIFIER');
  env.productName = setting('VEYRA_PRODUCT_NAME');
  const debs = fs.readdirSync(setting('VEYRA_PACKAGE_DIR')).filter((name) => name.endsWith('.deb'));
  assert.equal(debs.length, 1, `one package in ${process.env.VEYRA_PACKAGE_DIR}`);
  env.root = path.join(env.dir, 'root');
  execFileSync('dpkg', ['-x', path.join(process.env.VEYRA_PACKAGE_DIR, debs[0]), env.root]);
  env.executable = path.join(env.root, 'usr', 'bin', 'tovenmark-dev');
  const desktop = fs.readFileSync(path.join(env.root, 'usr', 'share', 'applications', `${env.identifier}.desktop`),
                                  'utf8');
  env.startupWmClass = /^StartupWMClass=(.*)$/m.exec(desktop)?.[1];
  assert.ok(env.startupWmClass, 'the desktop file has StartupWMClass');

  const xdg = (name) => {
    const dir = path.join(env.dir, name);
    fs.mkdirSync(dir, { mode: 0o700 });
    return dir;
  };
  const display = await startXvfb(env.children);
  const bus = await startSessionBus(env.children);
  env.processEnv = { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: bus,
                     XDG_DATA_HOME: xdg('data'), XDG_CACHE_HOME: xdg('cache'), XDG_CONFIG_HOME: xdg('config'),
                     XDG_RUNTIME_DIR: xdg('runtime') };
  delete env.processEnv.VEYRA_WEBVIEW_AUTOMATION;
});

after(async () => {
  if (env.session) await env.session.quit().catch(() => {});
  for (const child of (env.children ?? []).reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    const ended = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await ended;
  }
  if (env.dir) fs.rmSync(env.dir, { recursive: true, force: true });
});

test('the installed program starts, names its window class as its desktop file does, and runs once', async () => {
  const first = startProduct();
  try {
    const [window] = await waitFor('the first window', WINDOW_DEADLINE_MS, () => {
      const found = windowsTitled(env.productName);
      return found.length > 0 ? found : null;
    });
    const wmClass = execFileSync('xprop', ['-id', window, 'WM_CLASS'], { env: env.processEnv, encoding: 'utf8' });
    const [, instanceName, className] = /= "([^"]*)", "([^"]*)"/.exec(wmClass) ?? [];
    assert.equal(className, env.startupWmClass, wmClass);
    assert.equal(instanceName, env.identifier, wmClass);

    const second = startProduct();
    assert.equal(await exited(second, SECOND_START_DEADLINE_MS), 0, second.output);
    assert.equal(first.exitCode, null, 'the first instance still runs');
    assert.deepEqual(windowsTitled(env.productName), [window]);
    // The installed extension was found and loads: nothing was said about it.
    assert.doesNotMatch(first.output, /web process extension/);
  } catch (error) {
    process.stderr.write(`first instance said:\n${first.output}\n`);
    throw error;
  } finally {
    first.kill('SIGTERM');
    await exited(first, WINDOW_DEADLINE_MS).catch(() => {});
  }
});

test('a second start facing an instance that does not answer ends with 101 and says why', async () => {
  const first = startProduct();
  try {
    await waitFor('the first window', WINDOW_DEADLINE_MS, () => windowsTitled(env.productName).length > 0);
    first.kill('SIGSTOP');
    const second = startProduct();
    assert.equal(await exited(second, STALE_DEADLINE_MS), 101, second.output);
    assert.match(second.output, /holds its name on the session bus but did not answer within 10 s/);
  } finally {
    first.kill('SIGCONT');
    first.kill('SIGTERM');
    await exited(first, WINDOW_DEADLINE_MS).catch(() => {});
  }
});

test('under WebDriver the installed program\'s page has the ipc message handler', async () => {
  let selenium;
  try {
    selenium = require('selenium-webdriver');
  } catch (error) {
    throw new Error(`selenium-webdriver is not installed in ${HERE}: run "npm ci --prefix ${HERE}" (${error.message})`);
  }
  const driverPort = await freePort();
  const driverUrl = `http://127.0.0.1:${driverPort}`;
  const driverLog = path.join(env.dir, 'driver.log');
  const log = fs.openSync(driverLog, 'w');
  const driverProcess = spawn(setting('VEYRA_WEBKIT_WEBDRIVER'), [`--port=${driverPort}`], {
    stdio: ['ignore', log, log],
    env: { ...env.processEnv, VEYRA_WEBVIEW_AUTOMATION: 'true' },
  });
  fs.closeSync(log);
  env.children.push(driverProcess);
  try {
    await waitForDriver(driverUrl, driverProcess);
    const driver = await new selenium.Builder().usingServer(driverUrl).withCapabilities({
      browserName: env.productName,
      'webkitgtk:browserOptions': { binary: env.executable },
    }).build();
    env.session = driver;
    // Whatever the main window shows (the web app, or the offline page without
    // a network), every frame has the handler once the extension is loaded.
    // A question asked while the window moves to the offline page is lost
    // with the document it was asked of: ask again.
    await driver.wait(async () => {
      try {
        return await driver.executeScript(
          'return typeof window.webkit?.messageHandlers?.ipc?.postMessage') === 'function';
      } catch (error) {
        if (error.name === 'NoSuchFrameError' || /unload/.test(error.message)) return false;
        throw error;
      }
    }, HANDLER_DEADLINE_MS);
    env.session = undefined;
    await driver.quit();
  } catch (error) {
    process.stderr.write(fs.readFileSync(driverLog, 'utf8'));
    throw error;
  }
});
