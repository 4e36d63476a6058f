// A WebDriver session against the product: WebKitWebDriver starts the product
// binary (built a second time against this test's page, see CMakeLists.txt)
// with the environment a user gives it plus automation on, and
// selenium-webdriver drives it: the session sees the product's name and
// version, the main window's page, scripts, a screenshot that shows the page,
// a second window, and quit, after which the product must leave its event loop
// normally with status 0.
//
// Nothing of the product's start-up is skipped: its renderer choice, its
// facility and its app layer run as in a user's start. The driver starts
// run_product.sh, which only runs the product and records its exit status.
//
// Hermetic: its own Xvfb (unless DISPLAY is set), its own XDG directories, a
// page server on the product's compiled-in 127.0.0.1 port and a driver on a
// free one.
//
// Environment (set by CTest): VEYRA_PRODUCT (the product built for this test),
// VEYRA_PRODUCT_NAME, VEYRA_PRODUCT_VERSION, VEYRA_PRODUCT_PAGE_PORT and
// VEYRA_WEBKIT_WEBDRIVER (the driver). selenium-webdriver is installed beside
// this file by `npm ci` (scripts/test.sh does it).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { freePort, listen, startXvfb, waitForDriver, waitForFile } from './harness.mjs';
import assert from 'node:assert/strict';

const require = createRequire(import.meta.url);
const HERE = path.dirname(fileURLToPath(import.meta.url));

const EXIT_DEADLINE_MS = 30000;
const SCREENSHOT_DEADLINE_MS = 30000;

function loadSelenium() {
  try {
    return require('selenium-webdriver');
  } catch (error) {
    throw new Error(`selenium-webdriver is not installed in ${HERE}: run "npm ci --prefix ${HERE}" ` +
                    `(${error.message})`);
  }
}

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run this test through ctest)`);
  return value;
}

function existing(name) {
  const value = setting(name);
  if (!fs.existsSync(value)) throw new Error(`${name}=${value} does not exist`);
  return value;
}

// A command that must answer: without compositing a screenshot once waited for
// a paint that a still page never makes.
function answered(promise, what, ms) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not answer in ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The pixels of an 8-bit RGB or RGBA PNG without interlacing (what WebKit writes).
function decodePng(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.ok(bytes.length > 33 && bytes.subarray(0, 8).equals(signature), 'the screenshot is a PNG');
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  const [depth, colour, , , interlace] = bytes.subarray(24, 29);
  assert.ok(depth === 8 && (colour === 2 || colour === 6) && interlace === 0,
            `a PNG this test reads (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
  const channels = colour === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
                  : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      assert.ok(predictor !== undefined, `PNG filter ${filter}`);
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// The share of pixels of the given colour.
function share(image, [r, g, b]) {
  let count = 0;
  for (let i = 0; i < image.pixels.length; i += image.channels) {
    if (image.pixels[i] === r && image.pixels[i + 1] === g && image.pixels[i + 2] === b) ++count;
  }
  return count / (image.width * image.height);
}

// The main page's background fills the screenshot; nothing else on the page has it.
const PAGE_COLOUR = [255, 204, 0];

const pages = {
  '/': '<!doctype html><html><head><title>Main page</title></head>' +
       `<body style="background: rgb(${PAGE_COLOUR})"><h1>main</h1></body></html>`,
  '/second': '<!doctype html><html><head><title>Second page</title></head><body>second</body></html>',
};

const env = {};

before(async () => {
  env.children = [];
  env.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veyra-webdriver-'));
  const product = existing('VEYRA_PRODUCT');
  const driverBinary = existing('VEYRA_WEBKIT_WEBDRIVER');
  env.productName = setting('VEYRA_PRODUCT_NAME');
  env.productVersion = setting('VEYRA_PRODUCT_VERSION');
  const pagePort = Number(setting('VEYRA_PRODUCT_PAGE_PORT'));
  env.selenium = loadSelenium();

  const display = process.env.DISPLAY || await startXvfb(env.children);

  env.pageServer = http.createServer((request, response) => {
    const body = pages[request.url];
    response.writeHead(body ? 200 : 404, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' });
    response.end(body ?? '');
  });
  await listen(env.pageServer, pagePort);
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
  // The product inherits this environment from the driver: the test's own
  // display and XDG directories, automation on, nothing else of ours.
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
    browserName: env.productName,
    'webkitgtk:browserOptions': {
      binary: path.join(HERE, 'run_product.sh'),
      args: [env.statusFile, product],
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

test('a WebDriver session drives the product, and quit ends it with status 0', async () => {
  try {
    await drive();
  } catch (error) {
    // What the driver and the product printed.
    process.stderr.write(fs.readFileSync(env.driverLog, 'utf8'));
    throw error;
  }
});

async function drive() {
  const { Builder } = env.selenium;
  const driver = await new Builder().usingServer(env.driverUrl).withCapabilities(env.capabilities).build();
  env.session = driver;

  // The session names the product as the product names itself.
  const capabilities = await driver.getCapabilities();
  assert.equal(capabilities.get('browserName'), env.productName);
  // WebKit leaves out trailing zero parts of the version (1.0.0 is "1").
  assert.equal(capabilities.get('browserVersion'), env.productVersion.replace(/(\.0)+$/, ''));

  // The first browsing context is the main window's web view, with the product's page.
  const main = await driver.getWindowHandle();
  assert.equal(await driver.getCurrentUrl(), env.pageUrl);
  assert.equal(await driver.getTitle(), 'Main page');
  assert.equal(await driver.executeScript('return document.querySelector("h1").textContent'), 'main');
  const answer = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    setTimeout(() => done(document.title + ' later'), 10);`);
  assert.equal(answer, 'Main page later');

  // Once the page has drawn its first frames it is still, so nothing repaints
  // it: the screenshot must not wait for a paint. It shows the page's viewport.
  // (Taken before the first frame reached the window, it would be blank.)
  await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const frames = () => requestAnimationFrame(() => requestAnimationFrame(() => done()));
    if (document.readyState === 'complete') frames(); else addEventListener('load', frames);`);
  const viewport = await driver.executeScript(
    'return [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio].map(Math.round)');
  const shot = await answered(driver.takeScreenshot(), 'Take Screenshot', SCREENSHOT_DEADLINE_MS);
  const image = decodePng(Buffer.from(shot, 'base64'));
  assert.deepEqual([image.width, image.height], viewport);
  const painted = share(image, PAGE_COLOUR);
  assert.ok(painted > 0.9, `the page's background covers ${(painted * 100).toFixed(1)}% of the screenshot`);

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

  // quit closes the main window; the product leaves its loop with status 0.
  env.session = undefined;
  await driver.quit();
  const status = await waitForFile(env.statusFile, EXIT_DEADLINE_MS);
  assert.equal(status.trim(), '0');
}
