// Measures garden pages in headless Chromium (WebGL on SwiftShader) at
// 800 x 600, through browser.js: how long the first frame takes and how
// long a frame takes while the camera orbits. It reports; it asserts
// nothing, and its figures are only comparable on an idle machine, pages
// against each other in one run.
//
// Usage: node measure_page.js [--runs N] [--frames N] [--whole] PAGE.html...
//   --runs N     opens of each page, taken in turn (default 3); the median
//                of each figure is reported
//   --frames N   frames drawn while orbiting (default 30)
//   --whole      from the view of the whole garden (its Whole garden button)
//                rather than the start view
//
// For each page:
//   first frame  from the start of the navigation to the page's "ready"
//                (its first frame with the garden on the screen)
//   orbit, drawn the camera turned a little before each of N renders, each
//                waited for to the end (a one-pixel read), in ms a frame
//   orbit, shown the same turns made one an animation frame, as the mouse
//                makes them, drawn by the page itself and shown: the time
//                from the first to the last frame over N
//   draws        renderer.info.render.calls of one frame
//   garden-...   the page's own marks on the way to its first frame, where
//                it has them (performance.mark: unpacked, parsed, ...),
//                and its measures (garden-cards-baked: how long the far
//                plants' cards took to photograph, after the first frame)
// Only what every version of the page has is used (gardenViewer's
// renderer, scene, camera and controls), so older pages measure alike; a
// page with cards is measured once they are photographed (whenCards).
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');

const options = { runs: 3, frames: 30, whole: false };
const pages = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') options.runs = Number(args[++i]);
  else if (args[i] === '--frames') options.frames = Number(args[++i]);
  else if (args[i] === '--whole') options.whole = true;
  else pages.push(args[i]);
}
if (!pages.length || !(options.runs > 0) || !(options.frames > 0)) {
  console.error('usage: node measure_page.js [--runs N] [--frames N] [--whole] PAGE.html...');
  process.exit(2);
}

// Before the page's script: the time the page said it was ready.
const init = `addEventListener('gardenstate', (e) => {
  if (e.detail === 'ready') window.measuredReady = performance.now();
});`;

const measure = `(async () => {
  const v = gardenViewer, gl = v.renderer.getContext(), pixel = new Uint8Array(4);
  const turn = () => {
    const t = v.controls.target;
    v.camera.position.sub(t).applyAxisAngle(v.camera.up, 2 * Math.PI / ${options.frames}).add(t);
    v.controls.update();
  };
  const frame = () => new Promise((r) => requestAnimationFrame(r));
  if (${options.whole}) {
    v.wholeView();
    await frame();
    await frame();
  }
  if (v.whenCards) await v.whenCards();
  await frame();
  await frame();
  // Each render waited for: a one-pixel read ends it.
  v.renderer.render(v.scene, v.camera);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  const draws = v.renderer.info.render.calls;
  let t0 = performance.now();
  for (let i = 0; i < ${options.frames}; ++i) {
    turn();
    v.renderer.render(v.scene, v.camera);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  const drawn = (performance.now() - t0) / ${options.frames};
  // A turn an animation frame; the page draws each on the next one.
  await frame();
  await frame();
  t0 = performance.now();
  for (let i = 0; i < ${options.frames}; ++i) {
    turn();
    await frame();
  }
  await frame();
  const shown = (performance.now() - t0) / ${options.frames};
  const marks = performance.getEntriesByType('mark').filter((m) => m.name.startsWith('garden-'));
  const measures = performance.getEntriesByType('measure').filter((m) => m.name.startsWith('garden-'));
  return { ready: window.measuredReady, drawn, shown, draws, marks: marks.map((m) => [m.name, m.startTime]),
           measures: measures.map((m) => [m.name, m.duration]) };
})()`;

const browser = path.join(__dirname, 'browser.js');
const results = new Map(pages.map((p) => [p, []]));
for (let run = 0; run < options.runs; ++run) {
  for (const page of pages) {
    const out = execFileSync('node', [browser, '--init', init, '--eval', measure, page], { encoding: 'utf8' });
    const info = JSON.parse(out);
    if (info.state !== 'ready') throw new Error(`${page}: ${info.state} ${info.message}`);
    results.get(page).push(info.evals[0]);
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
for (const [page, rs] of results) {
  const f = (key) => `${median(rs.map((r) => r[key])).toFixed(0)} ms (${rs.map((r) => r[key].toFixed(0)).join(', ')})`;
  console.log(`${page}`);
  console.log(`  first frame     ${f('ready')}`);
  console.log(`  orbit, drawn    ${f('drawn')} a frame`);
  console.log(`  orbit, shown    ${f('shown')} a frame`);
  console.log(`  draws           ${rs[0].draws}`);
  for (const [i, [name]] of rs[0].marks.entries()) {
    console.log(`  ${name.padEnd(16)}${median(rs.map((r) => r.marks[i][1])).toFixed(0)} ms`);
  }
  for (const [i, [name]] of (rs[0].measures || []).entries()) {
    console.log(`  ${name.padEnd(16)}${median(rs.map((r) => r.measures[i][1])).toFixed(0)} ms long`);
  }
}
