// Opens a page from disk in Debian's Chromium, headless and without network
// use, and drives it through the DevTools protocol on a pipe (no port, no
// extra packages): waits until the page's document.documentElement
// .dataset.state is "ready" or "error", then runs the steps given in
// order: expressions to evaluate and screenshots of the viewport.
//
// Usage: node browser.js [options] PAGE.html
//   --size WxH         viewport (default 800x600, device scale 1)
//   --flag ARG         one more Chromium argument (e.g. --disable-webgl)
//   --init EXPR        run in the page before its own scripts (e.g. to
//                      wrap a browser function or note when it got ready)
//   --eval EXPR        a step: evaluated in the page (promises awaited);
//                      the results are printed in order
//   --shot OUT.png     a step: a screenshot, two frames after the last step
//   --timeout S        seconds to wait for the page (default 240)
//   --chromium PATH    the browser (default /usr/bin/chromium)
// Prints one line of JSON: {state, message, title, renderer, evals, console}.
// Exit codes: 0 done, 77 no Chromium, 1 failed or timed out.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');

function usage(text) {
  process.stderr.write(`browser.js: ${text}\n`);
  process.exit(1);
}

const options = { size: [800, 600], flags: [], init: [], steps: [], timeout: 240, chromium: '/usr/bin/chromium' };
const files = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const a = args[i];
  const value = () => (i + 1 < args.length ? args[++i] : usage(`${a} needs a value`));
  if (a === '--size') {
    const m = /^(\d+)x(\d+)$/.exec(value());
    if (!m) usage('--size is WIDTHxHEIGHT');
    options.size = [Number(m[1]), Number(m[2])];
  } else if (a === '--flag') {
    options.flags.push(value());
  } else if (a === '--init') {
    options.init.push(value());
  } else if (a === '--eval') {
    options.steps.push({ eval: value() });
  } else if (a === '--shot') {
    options.steps.push({ shot: value() });
  } else if (a === '--timeout') {
    options.timeout = Number(value());
  } else if (a === '--chromium') {
    options.chromium = value();
  } else if (a.startsWith('--')) {
    usage(`unknown option ${a}`);
  } else {
    files.push(a);
  }
}
if (files.length !== 1) usage('usage: node browser.js [options] PAGE.html');
const [page] = files;
if (!fs.existsSync(options.chromium)) {
  process.stderr.write(`browser.js: no browser at ${options.chromium}\n`);
  process.exit(77);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'garden-chromium-'));
const [width, height] = options.size;
const chromium = spawn(options.chromium, [
  '--headless', '--no-sandbox', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio',
  '--hide-scrollbars', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  '--remote-debugging-pipe', ...options.flags, 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });  // its own process group
let chromiumLog = '';
chromium.stderr.on('data', (d) => { chromiumLog = (chromiumLog + d).slice(-4000); });

// The protocol: JSON messages ending in NUL, ours on fd 3, Chromium's on fd 4.
const toBrowser = chromium.stdio[3];
const fromBrowser = chromium.stdio[4];
let nextId = 1;
const waiting = new Map();
const consoleLines = [];
let buffered = '';
fromBrowser.on('data', (data) => {
  buffered += data.toString('utf8');
  let end;
  while ((end = buffered.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
      else resolve(message.result);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      consoleLines.push(`${message.params.type}: ${message.params.args.map((a) => a.value ?? a.description).join(' ')}`);
    } else if (message.method === 'Runtime.exceptionThrown') {
      const d = message.params.exceptionDetails;
      consoleLines.push(`exception: ${d.exception ? d.exception.description : d.text}`);
    }
  }
});

function send(method, params = {}, sessionId) {
  const id = nextId++;
  const message = { id, method, params };
  if (sessionId) message.sessionId = sessionId;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    toBrowser.write(JSON.stringify(message) + '\0');
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let finished = false;
let exited = false;
const exit = new Promise((resolve) => chromium.on('exit', (code, signal) => {
  exited = true;
  if (!finished) {
    process.stderr.write(`browser.js: Chromium ended early (${code ?? signal})\n${chromiumLog}\n`);
    finish(1);
  }
  resolve();
}));

// Ends Chromium's process group (the browser and its helpers) once it has
// had a moment to close, removes the profile and exits.
async function finish(code, result) {
  if (finished) return;
  finished = true;
  if (result) process.stdout.write(JSON.stringify(result) + '\n');
  if (!exited) await Promise.race([exit, sleep(3000)]);
  try {
    process.kill(-chromium.pid, 'SIGKILL');
  } catch (e) {
    // the group has gone already
  }
  await sleep(100);
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  process.exit(code);
}
setTimeout(() => {
  process.stderr.write(`browser.js: no answer within ${options.timeout} s\n${consoleLines.join('\n')}\n`);
  finish(1);
}, options.timeout * 1000).unref();

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const run = (method, params) => send(method, params, sessionId);
  const evaluate = async (expression) => {
    const r = await run('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      throw new Error(`${expression}: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    }
    return r.result.value;
  };
  await run('Runtime.enable');
  await run('Page.enable');
  await run('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  for (const source of options.init) await run('Page.addScriptToEvaluateOnNewDocument', { source });
  await run('Page.navigate', { url: pathToFileURL(path.resolve(page)).href });

  let state;
  for (;;) {
    try {
      state = await evaluate('document.readyState === "complete" ? document.documentElement.dataset.state : "parsing"');
    } catch (e) {
      state = 'parsing';  // the navigation replaced the context
    }
    if (state === 'ready' || state === 'error') break;
    await sleep(100);
  }
  const result = {
    state,
    title: await evaluate('document.title'),
    message: await evaluate('(document.getElementById("message") || {}).textContent || ""'),
    renderer: await evaluate(`(() => {
      const v = window.gardenViewer;
      if (!v) return '';
      const gl = v.renderer.getContext();
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    })()`),
    evals: [],
  };
  for (const step of options.steps) {
    if (step.eval !== undefined) {
      result.evals.push(await evaluate(step.eval));
    } else {
      // Two frames, so that what the steps before changed is on the screen.
      await evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))');
      const { data } = await run('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(step.shot, Buffer.from(data, 'base64'));
    }
  }
  result.console = consoleLines;
  send('Browser.close').catch(() => {});
  await finish(0, result);
}

main().catch((e) => {
  process.stderr.write(`browser.js: ${e.message}\n${consoleLines.join('\n')}\n`);
  finish(1);
});
