// The garden page's viewer: unpacks the garden's GLB from the page, draws
// it with three.js from the demo's start view, under the demo's light, and
// lets the visitor turn it with the mouse.
//
// The page tells scripts and tests how far it got in
// document.documentElement.dataset.state: "loading", then "ready" once a
// frame with the garden was drawn, or "error" with the reason shown in the
// page (#message).
//
// It draws only when the picture changes: once when the garden is loaded,
// then after a camera move (and for the frames the controls' damping takes
// to settle, when damping is on) or a new window size; no frame loop runs
// while the view stands still. Each plant's meshes are merged by material
// when the garden is loaded, so a frame is a few dozen draws. Plants of one
// shape come as instances of one mesh (EXT_mesh_gpu_instancing); each
// instance gets the level its size on screen asks for, and instances out
// of the view are not drawn.
//
// Far instances are cards: once some instance is small enough for one,
// the page photographs every instanced plant shape from 33 directions
// into one atlas, and each far instance is then a square facing the
// camera with the photograph taken nearest to the camera's direction
// (cardForest).
//
// A garden exported with its wind (garden_export --wind) sways: the panel's
// wind toggle starts a frame loop that moves every vertex in the vertex
// shader by the formula of docs/WIND.md; with the wind off the page draws
// on demand again.
import {
  AmbientLight,
  Box3,
  BufferAttribute,
  Color,
  ColorManagement,
  DynamicDrawUsage,
  Frustum,
  Group,
  InstancedBufferAttribute,
  InstancedBufferGeometry,
  InstancedMesh,
  LOD,
  LinearSRGBColorSpace,
  MathUtils,
  Matrix4,
  Mesh,
  MeshLambertMaterial,
  NoColorSpace,
  NoToneMapping,
  OrthographicCamera,
  PerspectiveCamera,
  PointLight,
  Raycaster,
  Scene,
  ShaderMaterial,
  Sphere,
  Vector2,
  Vector3,
  WebGLRenderer,
  WebGLRenderTarget,
} from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { MeshoptDecoder } from 'three/addons/libs/meshopt_decoder.module.js';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';

// The demo's frame: gluPerspective(45, width / height, 0.1, 100), then the
// model-view matrix glTranslatef(0, -1, -20) * glRotatef(30, 1, 0, 0).
const FOV = 45;
const NEAR = 0.1;
const FAR = 100;
const VIEW_BACK = 20;
const VIEW_DOWN = 1;
const VIEW_TILT = MathUtils.degToRad(30);

// GL's fixed pipeline, as the demo sets it up, lights each vertex with
//   material ambient 0.2 * (light-model ambient 0.2 + light ambient 0.5)
//   + material diffuse 0.8 * light diffuse 1 * max(N.L, 0)
// (GL's default material has no specular), and GL_MODULATE multiplies the
// texture by that. three.js's Lambert material gives
//   (ambient + intensity * max(N.L, 0)) * colour * texel / pi,
// so with colour 0.8 the light's intensity is pi and the ambient is
// 0.14 / 0.8 * pi.
const MATERIAL_DIFFUSE = 0.8;
const GL_AMBIENT_TERM = 0.2 * (0.2 + 0.5);
const LIGHT_INTENSITY = Math.PI;
const AMBIENT_INTENSITY = (GL_AMBIENT_TERM / MATERIAL_DIFFUSE) * Math.PI;
// The frame puts light 0 at (-10, 10, 0, 0.1) in the garden's coordinates:
// a point light at (-100, 100, 0), which GL does not attenuate.
const LIGHT_POSITION = new Vector3(-100, 100, 0);

// The wind's constants and formula, as docs/WIND.md gives them.
const WIND_RISE_SECONDS = 2;
const WIND_SHADER = `
  attribute vec4 _wind_weights;
  uniform vec3 windDir;
  uniform float windStrength, windGust, windTurbulence, windTime;
  vec3 gardenWind(vec3 p, vec4 w, mat4 model) {
    vec3 o = model[3].xyz;
    vec3 dl = normalize(transpose(mat3(model)) * windDir);
    float tau = windTime - dot(o, windDir) / 6.0;
    float gust = 0.65 * sin(6.2831853 * windGust * tau) + 0.35 * sin(6.2831853 * 2.37 * windGust * tau + 1.3);
    float lean = windStrength * (0.6 + 0.4 * gust);
    float toss = windStrength * windTurbulence * sin(6.2831853 * (1.3 * tau + w.z));
    float flick = windStrength * (0.3 + 0.7 * windTurbulence) * sin(6.2831853 * (4.1 * tau + w.z + p.x + p.y + p.z));
    return vec3(dl.x, 0.0, dl.z) * lean * (w.x + w.y) + vec3(0.0, toss * w.y + flick * w.w, 0.0);
  }`;
const WIND_DISPLACE = `
  #ifdef USE_INSTANCING
    transformed += gardenWind(position, _wind_weights, modelMatrix * instanceMatrix);
  #else
    transformed += gardenWind(position, _wind_weights, modelMatrix);
  #endif`;

// How far the wind has risen `t` seconds after it started.
function windRise(t) {
  const x = Math.min(Math.max(t / WIND_RISE_SECONDS, 0), 1);
  return x * x * (3 - 2 * x);
}

// The wind's uniforms, shared by every material of the garden, for the
// garden document's wind ({direction, strength, gustFrequency, turbulence}).
function windUniforms(wind) {
  const theta = MathUtils.degToRad(wind.direction || 0);
  return {
    windDir: { value: new Vector3(Math.cos(theta), 0, -Math.sin(theta)) },
    windStrength: { value: 0 },
    windGust: { value: wind.gustFrequency ?? 0.2 },
    windTurbulence: { value: wind.turbulence ?? 0.3 },
    windTime: { value: 0 },
  };
}

// Makes every material of the meshes that carry wind data sway.
function useWind(garden, uniforms) {
  const patched = new Set();
  garden.traverse((o) => {
    if (!o.isMesh || !o.geometry.attributes._wind_weights) return;
    for (const m of Array.isArray(o.material) ? o.material : [o.material]) {
      if (patched.has(m)) continue;
      patched.add(m);
      m.onBeforeCompile = (shader) => {
        Object.assign(shader.uniforms, uniforms);
        shader.vertexShader = shader.vertexShader
          .replace('#include <common>', `#include <common>\n${WIND_SHADER}`)
          .replace('#include <begin_vertex>', `#include <begin_vertex>\n${WIND_DISPLACE}`);
      };
      m.customProgramCacheKey = () => 'garden-wind';
    }
  });
  return patched.size > 0;
}

// GL does no colour-space conversion: texels go to the screen as they are.
ColorManagement.enabled = false;

const root = document.documentElement;
const messageBox = document.getElementById('message');

function setState(state) {
  root.dataset.state = state;
  window.dispatchEvent(new CustomEvent('gardenstate', { detail: state }));
}

function fail(text) {
  messageBox.textContent = text;
  messageBox.hidden = false;
  document.getElementById('panel').hidden = true;
  setState('error');
}

function base64Bytes(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The GLB the page carries, gzip-packed and in base64.
async function gardenBytes() {
  const holder = document.getElementById('garden-data');
  const packed = base64Bytes(holder.textContent.replace(/\s+/g, ''));
  holder.textContent = '';
  if (holder.dataset.encoding !== 'gzip') return packed.buffer;
  if (typeof DecompressionStream === 'undefined') {
    throw new Error('this browser cannot unpack the garden (it has no DecompressionStream)');
  }
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer();
}

// A WebGL 2 context, or a sentence saying why there is none.
function makeRenderer(canvas) {
  let reason = '';
  canvas.addEventListener('webglcontextcreationerror', (e) => { reason = e.statusMessage || reason; }, { once: true });
  let context = null;
  try {
    context = canvas.getContext('webgl2', { antialias: false, alpha: false });
  } catch (e) {
    reason = String(e.message || e);
  }
  if (!context) {
    throw new Error('This page draws the garden with WebGL 2, and this browser could not start WebGL' +
                    (reason ? ` (${reason})` : '') + '. Turn on WebGL or hardware acceleration, or open the page in another browser.');
  }
  const renderer = new WebGLRenderer({ canvas, context, antialias: false });
  renderer.outputColorSpace = LinearSRGBColorSpace;
  renderer.toneMapping = NoToneMapping;
  renderer.setClearColor(0x000000, 1);  // the demo's sky
  return renderer;
}

// One Lambert material per glTF material, lit as GL lights it. The
// texture keeps the filters and mipmaps the file's sampler gives it.
function glMaterial(source, cache) {
  let m = cache.get(source);
  if (m) return m;
  const map = source.map || null;
  if (map) map.colorSpace = NoColorSpace;
  m = new MeshLambertMaterial({
    name: source.name,
    map,
    alphaTest: source.alphaTest,  // cut-out leaves: alphaMode MASK, alphaCutoff 0.4
    side: source.side,            // doubleSided where GL lit both sides
  });
  m.color.setScalar(MATERIAL_DIFFUSE);
  cache.set(source, m);
  return m;
}

function useGlMaterials(object, cache) {
  object.traverse((o) => {
    if (o.isMesh) o.material = Array.isArray(o.material) ? o.material.map((m) => glMaterial(m, cache)) : glMaterial(o.material, cache);
  });
}

// The glTF node name of a loaded object (of its first level for a LOD).
function nodeName(gltf, object) {
  const key = object.isLOD ? object.levels[0].object : object.userData.named || object;
  const ref = gltf.parser.associations.get(key);
  const def = ref && ref.nodes !== undefined ? gltf.parser.json.nodes[ref.nodes] : null;
  return def && def.name ? def.name : object.name;
}

// The distance at which a plant whose bounding sphere has radius r covers
// `coverage` of the screen: the sphere's disc, of radius r / (d tan(fov/2))
// in units of half the screen's height, over the screen's 4 * aspect.
function coverageDistance(radius, coverage, aspect) {
  const disc = Math.sqrt((4 * aspect * coverage) / Math.PI);
  return radius / (Math.tan(MathUtils.degToRad(FOV) / 2) * disc);
}

// The level for a screen coverage: the first whose threshold (the node's
// MSFT_screencoverage) it reaches, keeping the level it had while within
// 10 % of a threshold so that it does not flicker there (as garden_bench
// and garden_snapshot --forest choose).
const COVERAGE_BAND = 0.1;
function levelFor(coverage, thresholds, previous) {
  const at = (factor) => {
    let level = 0;
    while (level + 1 < thresholds.length && coverage < thresholds[level] * factor) ++level;
    return level;
  };
  if (previous < 0) return at(1);
  return Math.min(Math.max(previous, at(1 - COVERAGE_BAND)), at(1 + COVERAGE_BAND));
}

// The share of the screen a sphere of `radius` at `distance` covers.
function screenCoverage(radius, distance, aspect) {
  const disc = radius / (Math.max(distance, 1e-6) * Math.tan(MathUtils.degToRad(FOV) / 2));
  return (Math.PI * disc * disc) / (4 * aspect);
}

// The instances of one plant shape at its levels: each level's instanced
// meshes with the instances' matrices as the file gives them, and each
// instance's bounds in the garden. `place` gives every instance its level
// for a camera: the meshes of a level then hold the matrices of the
// instances at that level, in view, and draw only those. With `cards`
// (cardForest), an instance below CARD_COVERAGE is a card: one level past
// the lightest mesh, switched with the same hysteresis.
function instancedLevels(levels, thresholds) {
  const meshesOf = (o) => {
    const found = [];
    o.traverse((c) => { if (c.isInstancedMesh) found.push(c); });
    return found;
  };
  const perLevel = levels.map((o) => meshesOf(o).map((mesh) => {
    mesh.frustumCulled = false;  // its bounds change with the instances it draws
    return { mesh, matrices: mesh.instanceMatrix.array.slice() };
  }));
  const first = perLevel[0][0].mesh;
  const count = first.count;
  // Level 0's bounds in an instance's own space, then each instance's.
  const local = new Box3();
  for (const { mesh } of perLevel[0]) {
    mesh.geometry.computeBoundingBox();
    local.union(mesh.geometry.boundingBox);
  }
  const localSphere = local.getBoundingSphere(new Sphere());
  for (const level of levels) level.updateWorldMatrix(true, true);
  const spheres = [];
  // Per instance for its card: the middle of its bounds and their radius,
  // and its own +x axis in the garden (x and z: plants turn about +y).
  const cardData = new Float32Array(count * 6);
  const m = new Matrix4();
  for (let i = 0; i < count; ++i) {
    m.fromArray(perLevel[0][0].matrices, i * 16).premultiply(first.matrixWorld);
    const s = localSphere.clone().applyMatrix4(m);
    spheres.push(s);
    const e = m.elements, across = Math.hypot(e[0], e[2]) || 1;
    cardData.set([s.center.x, s.center.y, s.center.z, s.radius, e[0] / across, e[2] / across], i * 6);
  }
  // The level its card is photographed from: the lightest, the mesh the
  // card stands in for. (From level 1 the photographs take three times as
  // long, 2.9 s against 1.0 s for forest-10000's 64 shapes on SwiftShader,
  // and the forest's cards cover the same pixels: 0.988 of the meshes'
  // either way.) Each of its meshes is placed in level 0's space by the
  // first instance's matrices, which carry the plant's placement and, in a
  // compact file, each level's own quantization box.
  const cardLevel = levels.length - 1;
  const toShape = m.fromArray(perLevel[0][0].matrices, 0).premultiply(first.matrixWorld).clone().invert();
  const cardMeshes = perLevel[cardLevel].map(({ mesh, matrices }) => ({
    mesh,
    matrix: new Matrix4().fromArray(matrices, 0).premultiply(mesh.matrixWorld).premultiply(toShape),
  }));
  const withCards = thresholds.slice();
  withCards[levels.length - 1] = CARD_COVERAGE;
  withCards.push(0);
  const cardLevelIndex = levels.length;

  const current = new Int8Array(count).fill(-1);
  const coverage = new Float32Array(count);  // of the last place, 0 out of view
  const frustum = new Frustum();
  const viewProjection = new Matrix4();
  return {
    count,
    current,
    coverage,
    sphere: localSphere,
    cardMeshes,
    card: null,  // its block in the card atlas, once cardForest gives it one
    place(camera, cards) {
      viewProjection.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
      frustum.setFromProjectionMatrix(viewProjection);
      const eye = camera.position;
      const carded = cards && this.card;
      const limits = carded ? withCards : thresholds;
      for (let i = 0; i < count; ++i) {
        const s = spheres[i];
        if (!frustum.intersectsSphere(s)) {
          current[i] = -1;
          coverage[i] = 0;
          continue;
        }
        coverage[i] = screenCoverage(s.radius, s.center.distanceTo(eye), camera.aspect);
        current[i] = levelFor(coverage[i], limits, current[i]);
        if (carded && current[i] === cardLevelIndex) cards.add(cardData, i, this.card);
      }
      // Until the cards are photographed, their instances show the
      // lightest mesh.
      const lightest = levels.length - 1;
      const shown = carded && !cards.baked ? (level) => (level === cardLevelIndex ? lightest : level) : (level) => level;
      perLevel.forEach((meshes, level) => {
        for (const { mesh, matrices } of meshes) {
          const out = mesh.instanceMatrix.array;
          let n = 0;
          for (let i = 0; i < count; ++i) {
            if (shown(current[i]) !== level) continue;
            out.set(matrices.subarray(i * 16, i * 16 + 16), n * 16);
            ++n;
          }
          mesh.count = n;
          mesh.instanceMatrix.needsUpdate = true;
        }
      });
    },
  };
}

// Cards, as garden_snapshot --forest draws them (forest/impostor.h): each
// shape photographed from CARD_AZIMUTHS directions CARD_ELEVATION degrees
// above its horizon, the first from +z and each next one turned about +y
// towards +x, and from straight above, into CARD_TILE-pixel tiles of a
// block of CARD_COLUMNS x CARD_ROWS (the view's tile at column view %
// CARD_COLUMNS, row view / CARD_COLUMNS from the bottom).
const CARD_COVERAGE = 0.004;  // about 50 pixels across at 800 x 600
const CARD_TILE = 64;
const CARD_COLUMNS = 6;
const CARD_ROWS = 6;
const CARD_AZIMUTHS = 32;
const CARD_ELEVATION = 30;
const CARD_TOP_VIEW_ELEVATION = 60;  // a camera steeper than this sees the view from above
const CARD_ALPHA_CUTOFF = 0.3;
const CARD_BLOCK_WIDTH = CARD_TILE * CARD_COLUMNS;
const CARD_BLOCK_HEIGHT = CARD_TILE * CARD_ROWS;

// A card turns to the camera in the vertex shader: the view nearest to the
// camera's direction in the plant's own frame picks the tile, and the
// square stands across the camera's line of sight (lying flat, the plant's
// +x to the right and -z up, for the view from above). Cards stand still
// in the wind: a far plant's sway is a pixel or two.
const CARD_VERTEX = `
  uniform vec2 tileSize;
  attribute vec4 cardSphere;  // the middle of the plant's bounds, their radius
  attribute vec4 cardFrame;   // the plant's +x (x, z) and its block's corner in the atlas
  varying vec2 atlasUv;
  void main() {
    vec3 toCamera = cameraPosition - cardSphere.xyz;
    vec3 ax = vec3(cardFrame.x, 0.0, cardFrame.y), az = vec3(-cardFrame.y, 0.0, cardFrame.x);
    vec3 own = vec3(dot(toCamera, ax), toCamera.y, dot(toCamera, az));
    float view;
    vec3 u, v;
    if (atan(own.y, length(own.xz)) > radians(${CARD_TOP_VIEW_ELEVATION.toFixed(1)})) {
      view = ${CARD_AZIMUTHS.toFixed(1)};
      u = ax;
      v = -az;
    } else {
      float azimuth = atan(own.x, own.z);
      if (azimuth < 0.0) azimuth += 6.2831853;
      view = mod(floor(azimuth / 6.2831853 * ${CARD_AZIMUTHS.toFixed(1)} + 0.5), ${CARD_AZIMUTHS.toFixed(1)});
      u = vec3(viewMatrix[0][0], viewMatrix[1][0], viewMatrix[2][0]);
      v = vec3(viewMatrix[0][1], viewMatrix[1][1], viewMatrix[2][1]);
    }
    vec3 p = cardSphere.xyz + cardSphere.w * (position.x * u + position.y * v);
    vec2 tile = vec2(mod(view, ${CARD_COLUMNS.toFixed(1)}), floor(view / ${CARD_COLUMNS.toFixed(1)}));
    atlasUv = cardFrame.zw + (tile + position.xy * 0.5 + 0.5) * tileSize;
    gl_Position = projectionMatrix * viewMatrix * vec4(p, 1.0);
  }`;
// The atlas holds the plant's colours with alpha 1 where it covers a texel
// and nothing (0, 0, 0, 0) where it does not, so its filtered and smaller
// copies hold colour times coverage: divided by the coverage, the edges
// keep the plant's colour instead of darkening towards the clear texels.
const CARD_FRAGMENT = `
  uniform sampler2D atlas;
  varying vec2 atlasUv;
  void main() {
    vec4 texel = texture2D(atlas, atlasUv);
    if (texel.a <= ${CARD_ALPHA_CUTOFF.toFixed(2)}) discard;
    gl_FragColor = vec4(texel.rgb / texel.a, 1.0);
  }`;

// The unit direction from a plant towards the camera of card view `view`,
// in the plant's own frame.
function cardViewDirection(view) {
  if (view === CARD_AZIMUTHS) return new Vector3(0, 1, 0);
  const azimuth = (2 * Math.PI * view) / CARD_AZIMUTHS, elevation = MathUtils.degToRad(CARD_ELEVATION);
  return new Vector3(Math.sin(azimuth) * Math.cos(elevation), Math.sin(elevation), Math.cos(azimuth) * Math.cos(elevation));
}

// The cards of the instanced shapes (`groups`, from instancedLevels): an
// atlas with a block per shape, photographed the first time a frame needs
// a card, and one mesh that draws every card of a frame in one draw. Each
// frame: begin(), the groups' place() add their cards, then end().
// `lights` are the scene's lights, `wind` the wind's uniforms (held still
// while photographing).
// The photographs wait until the page has shown its first frame
// (allowBake): they take about as long as a few frames, which the first
// frame would otherwise wait for. The frames before show the lightest
// mesh where a card belongs; `redraw` draws the first frame with cards.
function cardForest(renderer, groups, lights, wind, redraw) {
  const maxSize = renderer.capabilities.maxTextureSize;
  const columns = Math.max(1, Math.min(Math.ceil(Math.sqrt(groups.length)), Math.floor(maxSize / CARD_BLOCK_WIDTH)));
  const rows = Math.min(Math.ceil(groups.length / columns), Math.floor(maxSize / CARD_BLOCK_HEIGHT));
  const width = columns * CARD_BLOCK_WIDTH, height = rows * CARD_BLOCK_HEIGHT;
  // Shapes past what the largest texture holds keep their meshes.
  const carded = groups.slice(0, columns * rows);
  carded.forEach((group, k) => {
    group.card = { u: ((k % columns) * CARD_BLOCK_WIDTH) / width, v: (Math.floor(k / columns) * CARD_BLOCK_HEIGHT) / height };
  });

  const atlas = new WebGLRenderTarget(width || 1, height || 1, { depthBuffer: true });
  // Written by the same shaders as the screen (the same program, no
  // conversion), sampled with its smaller copies.
  atlas.texture.colorSpace = LinearSRGBColorSpace;
  atlas.texture.generateMipmaps = true;

  const capacity = groups.reduce((n, g) => n + g.count, 0);
  const geometry = new InstancedBufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(new Float32Array([-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0]), 3));
  geometry.setIndex([0, 1, 2, 0, 2, 3]);
  const sphereAttribute = new InstancedBufferAttribute(new Float32Array(capacity * 4), 4).setUsage(DynamicDrawUsage);
  const frameAttribute = new InstancedBufferAttribute(new Float32Array(capacity * 4), 4).setUsage(DynamicDrawUsage);
  geometry.setAttribute('cardSphere', sphereAttribute);
  geometry.setAttribute('cardFrame', frameAttribute);
  geometry.instanceCount = 0;
  const material = new ShaderMaterial({
    uniforms: {
      atlas: { value: atlas.texture },
      tileSize: { value: new Vector2(CARD_TILE / (width || 1), CARD_TILE / (height || 1)) },
    },
    vertexShader: CARD_VERTEX,
    fragmentShader: CARD_FRAGMENT,
  });
  const mesh = new Mesh(geometry, material);
  mesh.name = 'cards';
  mesh.frustumCulled = false;  // placed in the vertex shader
  mesh.visible = false;

  let baked = false;
  let n = 0;
  let allowed = false;
  let wanted = false;
  let scheduled = false;
  const waiting = [];  // whenBaked's promises

  // Every shape in one render a view: the camera looks from the view's
  // direction, each shape stands in the plane across it where its tile's
  // middle is, scaled to CARD_TILE / 2 units a radius, so that the atlas's
  // pixels are the orthographic camera's units. The light keeps its
  // direction from the plants (the garden's light, as far as the plants
  // are concerned, from their own frames), far enough for the atlas's
  // width not to turn it.
  const bake = () => {
    const t0 = performance.now();
    const scene = new Scene();
    for (const light of lights) scene.add(light.clone());
    for (const light of scene.children) if (light.isPointLight) light.position.copy(LIGHT_POSITION).multiplyScalar(1e4);
    const placed = [];
    carded.forEach((group, k) => {
      for (const { mesh: source, matrix } of group.cardMeshes) {
        const copy = new InstancedMesh(source.geometry, source.material, 1);  // the screen's program
        copy.frustumCulled = false;
        copy.matrixAutoUpdate = false;
        copy.setMatrixAt(0, matrix);
        scene.add(copy);
        placed.push({ copy, group, k });
      }
    });
    const depth = CARD_TILE;
    const camera = new OrthographicCamera(-width / 2, width / 2, height / 2, -height / 2, 0, 4 * depth);
    const before = {
      target: renderer.getRenderTarget(),
      autoClear: renderer.autoClear,
      clear: renderer.getClearColor(new Color()),
      alpha: renderer.getClearAlpha(),
      strength: wind.windStrength.value,
    };
    wind.windStrength.value = 0;
    atlas.texture.mipmapsAutoUpdate = false;  // made once, after the last view
    renderer.setRenderTarget(atlas);
    renderer.setClearColor(0x000000, 0);
    renderer.clear();
    renderer.autoClear = false;
    const right = new Vector3(), up = new Vector3(), at = new Vector3();
    const scale = new Matrix4(), move = new Matrix4();
    for (let view = 0; view <= CARD_AZIMUTHS; ++view) {
      const toCamera = cardViewDirection(view);
      camera.up.set(0, view === CARD_AZIMUTHS ? 0 : 1, view === CARD_AZIMUTHS ? -1 : 0);
      camera.position.copy(toCamera).multiplyScalar(2 * depth);
      camera.lookAt(0, 0, 0);
      camera.updateMatrixWorld();
      right.setFromMatrixColumn(camera.matrixWorld, 0);
      up.setFromMatrixColumn(camera.matrixWorld, 1);
      const tileX = (view % CARD_COLUMNS) * CARD_TILE + CARD_TILE / 2 - width / 2;
      const tileY = Math.floor(view / CARD_COLUMNS) * CARD_TILE + CARD_TILE / 2 - height / 2;
      for (const { copy, group, k } of placed) {
        const x = tileX + (k % columns) * CARD_BLOCK_WIDTH, y = tileY + Math.floor(k / columns) * CARD_BLOCK_HEIGHT;
        at.copy(right).multiplyScalar(x).addScaledVector(up, y);
        const s = CARD_TILE / 2 / group.sphere.radius;
        scale.makeScale(s, s, s);
        move.makeTranslation(at.x - s * group.sphere.center.x, at.y - s * group.sphere.center.y, at.z - s * group.sphere.center.z);
        copy.matrix.copy(move).multiply(scale);
        copy.matrixWorldNeedsUpdate = true;
      }
      renderer.render(scene, camera);
    }
    atlas.texture.mipmapsAutoUpdate = true;
    renderer.render(new Scene(), camera);  // draws nothing; makes the smaller copies
    renderer.setRenderTarget(before.target);
    renderer.autoClear = before.autoClear;
    renderer.setClearColor(before.clear, before.alpha);
    wind.windStrength.value = before.strength;
    for (const { copy } of placed) copy.dispose();
    // Waits for the GPU to finish the atlas, so that the time is the
    // photographs' and the next frame does not carry it.
    const gl = renderer.getContext();
    renderer.readRenderTargetPixels(atlas, 0, 0, 1, 1, new Uint8Array(4));
    gl.finish();
    baked = true;
    performance.measure('garden-cards-baked', { start: t0, end: performance.now() });
    for (const resolve of waiting.splice(0)) resolve(true);
    redraw();
  };
  const schedule = () => {
    if (baked || scheduled || !allowed || !wanted) return;
    scheduled = true;
    setTimeout(bake, 0);
  };

  return {
    mesh,
    enabled: carded.length > 0,
    get baked() { return baked; },
    allowBake() {
      allowed = true;
      schedule();
    },
    // A promise of true once the cards are photographed, or of false when
    // no frame has needed one yet.
    whenBaked() {
      if (baked) return Promise.resolve(true);
      if (!wanted) return Promise.resolve(false);
      return new Promise((resolve) => waiting.push(resolve));
    },
    begin() { n = 0; },
    add(data, i, block) {
      sphereAttribute.array.set(data.subarray(i * 6, i * 6 + 4), n * 4);
      const f = frameAttribute.array;
      f[n * 4] = data[i * 6 + 4];
      f[n * 4 + 1] = data[i * 6 + 5];
      f[n * 4 + 2] = block.u;
      f[n * 4 + 3] = block.v;
      ++n;
    },
    end() {
      geometry.instanceCount = n;
      mesh.visible = baked && n > 0;
      if (n === 0) return;
      if (!baked) {
        wanted = true;
        schedule();
        return;
      }
      for (const a of [sphereAttribute, frameAttribute]) {
        a.clearUpdateRanges();
        a.addUpdateRange(0, n * 4);
        a.needsUpdate = true;
      }
    },
  };
}

// three.js's glTF loader does not read MSFT_lod: a plant node that names
// lighter levels becomes a THREE.LOD holding the node and those levels,
// switched at the distances where the plant's screen coverage falls below
// the node's MSFT_screencoverage hints.
// Instanced plants with levels are placed instance by instance instead
// (instancedLevels), their levels under one group named as the node.
async function buildLevels(gltf, instanced) {
  const parser = gltf.parser;
  const nodes = parser.json.nodes || [];
  const lods = [];
  for (let i = 0; i < nodes.length; ++i) {
    const def = nodes[i];
    const ids = def.extensions && def.extensions.MSFT_lod && def.extensions.MSFT_lod.ids;
    if (!ids || !ids.length) continue;
    const base = await parser.getDependency('node', i);
    if (!base.parent) continue;
    const levels = [base];
    for (const id of ids) levels.push(await parser.getDependency('node', id));
    const coverage = (def.extras && def.extras.MSFT_screencoverage) || [];
    const hasInstances = (o) => { let found = false; o.traverse((c) => { found = found || c.isInstancedMesh; }); return found; };
    if (def.extensions.EXT_mesh_gpu_instancing && hasInstances(base)) {
      const group = new Group();
      group.name = base.name;
      group.userData.named = base;
      base.parent.add(group);
      for (const level of levels) group.add(level);
      instanced.push(instancedLevels(levels, levels.map((_, k) => (k < coverage.length ? coverage[k] : 0))));
      continue;
    }
    const sphere = new Box3().setFromObject(base).getBoundingSphere(new Sphere());
    // THREE.LOD measures the camera's distance to its own origin: that is
    // put at the middle of the plant's bounds, which the screen-coverage
    // distances assume (the node's origin is the plant's foot, or in a
    // compact file the corner of its quantization box). Each level keeps
    // its place in the plant's parent.
    const parent = base.parent;
    parent.updateWorldMatrix(true, false);
    const middle = parent.worldToLocal(sphere.center.clone());
    const lod = new LOD();
    lod.name = base.name;
    lod.position.copy(middle);
    parent.add(lod);
    const toMiddle = new Matrix4().makeTranslation(-middle.x, -middle.y, -middle.z);
    levels.forEach((level, k) => {
      level.updateMatrix();
      level.matrix.premultiply(toMiddle).decompose(level.position, level.quaternion, level.scale);
      lod.addLevel(level, k);  // distances set by placeLevels
    });
    lod.userData.radius = sphere.radius;
    lod.userData.coverage = levels.map((_, k) => (k === 0 ? 0 : coverage[k - 1]));
    lods.push(lod);
  }
  return lods;
}

// Meshes that can be merged: one material, no morphs, skins or instances.
function plainMesh(o) {
  return !Array.isArray(o.material) && !o.isSkinnedMesh && !o.isInstancedMesh &&
         Object.keys(o.geometry.morphAttributes).length === 0;
}

// `root` (a plant or one of its levels) as a group with its name and
// placement and one mesh per material: the glTF primitives that share a
// material become one geometry, in the root's own coordinates, and so one
// draw instead of one per primitive. A root with meshes that cannot be
// merged comes back as it is.
function mergedByMaterial(root) {
  const meshes = [];
  root.traverse((o) => { if (o.isMesh) meshes.push(o); });
  if (meshes.length < 2 || !meshes.every(plainMesh)) return root;
  // By material, and within it by the attributes and index the geometry
  // has (mergeGeometries takes only alike geometries).
  const batches = new Map();
  const identity = new Matrix4();
  for (const mesh of meshes) {
    const g = mesh.geometry;
    const key = `${mesh.material.uuid} ${Object.keys(g.attributes).sort().join(',')} ${g.index ? 'indexed' : ''}`;
    if (!batches.has(key)) batches.set(key, { material: mesh.material, geometries: [] });
    // The mesh's placement in the root: the product of the local matrices
    // up to it, exactly the identity for the loader's primitive meshes.
    const relative = new Matrix4();
    for (let o = mesh; o !== root; o = o.parent) {
      o.updateMatrix();
      relative.premultiply(o.matrix);
    }
    batches.get(key).geometries.push(relative.equals(identity) ? g : g.clone().applyMatrix4(relative));
  }
  const merged = new Group();
  merged.name = root.name;
  merged.position.copy(root.position);
  merged.quaternion.copy(root.quaternion);
  merged.scale.copy(root.scale);
  merged.visible = root.visible;
  merged.userData = root.userData;
  for (const { material, geometries } of batches.values()) {
    const geometry = geometries.length === 1 ? geometries[0] : mergeGeometries(geometries);
    if (!geometry) return root;  // mergeGeometries said why on the console
    const mesh = new Mesh(geometry, material);
    mesh.name = material.name;
    merged.add(mesh);
  }
  return merged;
}

// Merges the meshes of each plant, and of each level of a plant with
// levels, in the garden's order.
function mergePlants(garden) {
  const children = [...garden.children];
  garden.clear();
  for (const child of children) {
    if (child.isLOD) {
      child.levels.forEach((level) => {
        const merged = mergedByMaterial(level.object);
        if (merged === level.object) return;
        child.remove(level.object);
        child.add(merged);
        level.object = merged;
      });
      garden.add(child);
    } else {
      garden.add(mergedByMaterial(child));
    }
  }
}

// The switching distances for the screen's aspect.
function placeLevels(lods, aspect) {
  for (const lod of lods) {
    lod.levels.forEach((level, k) => {
      const c = lod.userData.coverage[k];
      level.distance = k === 0 || !(c > 0) ? 0 : coverageDistance(lod.userData.radius, c, aspect);
    });
  }
}

// The camera distance at which a sphere of `radius` fills the narrower of
// the view's two angles.
function fitDistance(radius, camera) {
  const halfHeight = MathUtils.degToRad(camera.fov) / 2;
  const halfWidth = Math.atan(Math.tan(halfHeight) * camera.aspect);
  return radius / Math.sin(Math.min(halfHeight, halfWidth));
}

async function start() {
  setState('loading');
  const canvas = document.getElementById('view');
  const renderer = makeRenderer(canvas);
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  renderer.setSize(window.innerWidth, window.innerHeight);

  const bytes = await gardenBytes();
  performance.mark('garden-unpacked');
  // The page's GLB is compact: meshoptimizer streams (EXT_meshopt_compression),
  // quantized attributes and WebP textures, which the loader reads itself.
  const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).parseAsync(bytes, '');
  performance.mark('garden-parsed');
  const scene = new Scene();
  const garden = gltf.scene;
  const instanced = [];
  const lods = await buildLevels(gltf, instanced);
  // The plants by name. The loader makes names safe for animation paths
  // ("Canna[0]" becomes "Canna0"); the page shows the garden's own names,
  // which it finds from the loaded objects, so before they are merged.
  for (const o of garden.children) if (o.name && o.name !== 'ground') o.name = nodeName(gltf, o);
  useGlMaterials(garden, new Map());
  mergePlants(garden);
  const gardenDoc = ((gltf.parser.json.asset || {}).extras || {}).garden || {};
  const wind = windUniforms(gardenDoc.wind || {});
  const windy = gardenDoc.wind !== undefined && useWind(garden, wind);
  performance.mark('garden-merged');
  scene.add(garden);

  const ambient = new AmbientLight(0xffffff, AMBIENT_INTENSITY);
  scene.add(ambient);
  const light = new PointLight(0xffffff, LIGHT_INTENSITY, 0, 0);  // no distance, no decay
  light.position.copy(LIGHT_POSITION);
  scene.add(light);
  // Not among the garden's children: the plants' list and the pointer's
  // picks do not see it.
  const cards = cardForest(renderer, instanced, [ambient, light], wind, () => redraw());
  scene.add(cards.mesh);
  let cardsOn = cards.enabled;

  // The camera where the frame's view puts the eye: the inverse of
  // translate(0, -VIEW_DOWN, -VIEW_BACK) * rotateX(VIEW_TILT). The orbit
  // controls keep their target in the middle of the view, so the orbit
  // turns about the point VIEW_BACK ahead on the line of sight: VIEW_DOWN
  // above the garden's origin in the view, about which the demo's mouse
  // camera turns the garden.
  const camera = new PerspectiveCamera(FOV, window.innerWidth / window.innerHeight, NEAR, FAR);
  const xAxis = new Vector3(1, 0, 0);
  const controls = new OrbitControls(camera, canvas);
  camera.position.set(0, VIEW_DOWN, VIEW_BACK).applyAxisAngle(xAxis, -VIEW_TILT);
  controls.target.set(0, VIEW_DOWN, 0).applyAxisAngle(xAxis, -VIEW_TILT);
  controls.maxDistance = FAR * 0.8;  // the whole garden stays before the far plane
  placeLevels(lods, camera.aspect);
  controls.update();
  controls.saveState();

  // A frame is drawn on the next animation frame after something asked for
  // one, however often it was asked. Each frame picks the plants' levels
  // for the camera (THREE.LOD switches as it is drawn). With damping on,
  // the controls go on moving the camera after the pointer stops: their
  // update in the frame says 'change' while it still moves, which asks for
  // the next frame, and the frames stop once it has settled.
  let pending = false;
  let framesDrawn = 0;
  let drawCalls = 0;
  const draw = () => {
    pending = false;
    if (controls.enableDamping) controls.update();
    camera.updateMatrixWorld();
    cards.begin();
    for (const group of instanced) group.place(camera, cardsOn ? cards : null);
    cards.end();
    renderer.render(scene, camera);
    drawCalls = renderer.info.render.calls;
    ++framesDrawn;
  };
  const redraw = () => {
    if (!pending) {
      pending = true;
      requestAnimationFrame(draw);
    }
  };
  controls.addEventListener('change', redraw);
  window.addEventListener('resize', () => {
    camera.aspect = window.innerWidth / window.innerHeight;
    camera.updateProjectionMatrix();
    placeLevels(lods, camera.aspect);
    renderer.setSize(window.innerWidth, window.innerHeight);
    redraw();
  });
  // The whole garden, for a ground wider than the start view's far plane
  // reaches (a forest): looking down by VIEW_TILT at the ground's middle
  // from far enough that its width fills the view's height, the far plane
  // beyond its farthest corner, as the desktop's overview. Back at the
  // start view, the far plane is the garden's own again.
  const groundSize = (gardenDoc.ground || {}).size ?? 14;
  const wholeButton = document.getElementById('whole');
  wholeButton.hidden = groundSize <= FAR / 2;
  const setFar = (far) => {
    camera.far = far;
    camera.updateProjectionMatrix();
    controls.maxDistance = far * 0.8;
  };
  const wholeView = () => {
    const distance = (1.1 * groundSize) / 2 / Math.tan(((FOV / 2) * Math.PI) / 180);
    setFar(Math.max(FAR, distance + groundSize));
    controls.target.set(0, 0, 0);
    camera.position.set(0, 0, distance).applyAxisAngle(xAxis, -VIEW_TILT);
    controls.update();  // says 'change', which draws
  };
  wholeButton.addEventListener('click', wholeView);
  document.getElementById('reset').addEventListener('click', () => {
    setFar(FAR);
    controls.reset();
    redraw();
  });

  // The wind: off, or blowing since `windStart` (the page's clock) and
  // drawn every frame; or held at one moment (`windAt`, for scripts).
  const windToggle = document.getElementById('wind');
  windToggle.hidden = !windy;
  let windStart = null;
  const windStrength = windy ? gardenDoc.wind.strength ?? 0.5 : 0;
  const setWindTime = (t) => {
    wind.windTime.value = t;
    wind.windStrength.value = windStrength * windRise(t);
  };
  const blow = () => {
    if (windStart === null) return;
    setWindTime((performance.now() - windStart) / 1000);
    redraw();
    requestAnimationFrame(blow);
  };
  const showWind = (on) => {
    windToggle.setAttribute('aria-pressed', on ? 'true' : 'false');
    windToggle.textContent = on ? 'Wind: on' : 'Wind: off';
  };
  const setWind = (on) => {
    showWind(on);
    if (on && windStart === null) {
      windStart = performance.now();
      requestAnimationFrame(blow);
    } else if (!on) {
      windStart = null;
      setWindTime(0);
      redraw();
    }
  };
  windToggle.addEventListener('click', () => setWind(windStart === null));

  // The plants: a list of their names, and the name of the plant under the
  // pointer. The entry of the plant under the pointer, in the view or in
  // the list, is highlighted; a click on an entry frames its plant.
  const plants = garden.children.filter((o) => o.name && o.name !== 'ground');
  const list = document.getElementById('plants');
  const entries = new Map();
  let hovered = null;
  const highlight = (plant) => {
    if (hovered === plant) return;
    if (hovered) entries.get(hovered).classList.remove('hover');
    if (plant) entries.get(plant).classList.add('hover');
    hovered = plant;
  };

  // Frames a plant: the orbit turns about the middle of its bounds (of its
  // finest level), and the camera comes along its line of sight to where
  // the bounds' sphere fills the view.
  const bounds = new Map();
  const frame = (plant) => {
    if (!bounds.has(plant)) {
      const shape = plant.isLOD ? plant.levels[0].object : plant;
      shape.updateWorldMatrix(true, true);
      bounds.set(plant, new Box3().setFromObject(shape, true));
    }
    const box = bounds.get(plant);
    if (box.isEmpty()) return;
    const centre = box.getCenter(new Vector3());
    const radius = box.getSize(new Vector3()).length() / 2;
    const along = camera.position.clone().sub(controls.target).normalize();
    controls.target.copy(centre);
    camera.position.copy(centre).addScaledVector(along, Math.max(fitDistance(radius, camera), NEAR * 2));
    controls.update();  // says 'change', which draws
  };

  for (const plant of plants) {
    const item = document.createElement('li');
    item.textContent = plant.name;
    item.tabIndex = 0;
    item.setAttribute('role', 'button');
    item.title = `Show ${plant.name}`;
    item.addEventListener('pointerenter', () => highlight(plant));
    item.addEventListener('pointerleave', () => highlight(null));
    item.addEventListener('click', () => frame(plant));
    item.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        frame(plant);
      }
    });
    list.appendChild(item);
    entries.set(plant, item);
  }

  const tip = document.getElementById('tip');
  const raycaster = new Raycaster();
  const pointer = new Vector2();
  let picking = false;
  let lastEvent = null;  // the pointer over the view, or null once it has left
  const pick = () => {
    picking = false;
    const e = lastEvent;
    if (!e) return;
    pointer.set((e.clientX / window.innerWidth) * 2 - 1, -(e.clientY / window.innerHeight) * 2 + 1);
    raycaster.setFromCamera(pointer, camera);
    // The ray meets every level of a plant; the first hit on what is drawn.
    const shown = (o) => { for (; o; o = o.parent) if (!o.visible) return false; return true; };
    const hit = raycaster.intersectObjects(plants, true).find((h) => shown(h.object));
    let plant = hit ? hit.object : null;
    while (plant && !entries.has(plant)) plant = plant.parent;
    highlight(plant);
    tip.hidden = !plant;
    if (plant) {
      tip.textContent = plant.name;
      tip.style.left = `${e.clientX + 14}px`;
      tip.style.top = `${e.clientY + 10}px`;
    }
  };
  canvas.addEventListener('pointermove', (e) => {
    lastEvent = e;
    if (e.buttons !== 0) {
      tip.hidden = true;
      return;
    }
    if (!picking) {
      picking = true;
      requestAnimationFrame(pick);
    }
  });
  // Onto the panel or out of the page: nothing is under the pointer in the
  // view any more, and a pick still waiting for its frame finds that out.
  canvas.addEventListener('pointerleave', () => {
    lastEvent = null;
    tip.hidden = true;
    highlight(null);
  });

  const panel = document.getElementById('panel');
  window.addEventListener('keydown', (e) => {
    if (e.key === 'h' || e.key === 'H') panel.hidden = !panel.hidden;
  });

  // For scripts: the parts of the view, the level each plant shows, how
  // many frames were drawn and the draw calls the last one took.
  window.gardenViewer = {
    renderer, scene, camera, controls, plants, lods,
    redraw,
    get framesDrawn() { return framesDrawn; },
    get drawCalls() { return drawCalls; },
    showPanel(on) { panel.hidden = !on; },
    // The view of the whole garden (the button's, offered for wide grounds).
    wholeView,
    // The wind: whether the garden has it, turning it on or off, and
    // holding it at one moment `t` seconds after it started (the clock
    // stops; drawn once).
    windy,
    setWind,
    windAt(t) {
      windStart = null;
      showWind(false);
      setWindTime(t);
      redraw();
    },
    levels() { return Object.fromEntries(lods.map((l) => [l.name, l.getCurrentLevel()])); },
    // Instances of plants of one shape: how many are drawn at each level
    // (the fourth is the cards), and how many are out of the view.
    instanceLevels() {
      const counts = [0, 0, 0, 0, 0];
      for (const group of instanced) for (const level of group.current) ++counts[level < 0 ? 4 : level];
      return { levels: counts.slice(0, 4), outOfView: counts[4] };
    },
    // Each instance of those shapes: its level (-1 out of view; a card is
    // the level after the shape's lightest mesh) and the share of the
    // screen its bounds covered, in the last frame.
    instances() {
      const levels = [], coverage = [];
      for (const group of instanced) {
        levels.push(...group.current);
        coverage.push(...group.coverage);
      }
      return { levels, coverage };
    },
    // Far instances as cards (the default when the garden has instanced
    // shapes with levels), or always as meshes; drawn again.
    setCards(on) {
      cardsOn = Boolean(on) && cards.enabled;
      redraw();
    },
    // Resolves to true once the cards are photographed and a frame with
    // them is drawn, or to false at once when no frame has needed a card.
    async whenCards() {
      if (!(await cards.whenBaked())) return false;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return true;
    },
    distances() { return Object.fromEntries(lods.map((l) => [l.name, l.levels.map((v) => v.distance)])); },
  };

  draw();
  performance.mark('garden-drawn');
  // Ready once that frame has reached the screen.
  requestAnimationFrame(() => requestAnimationFrame(() => {
    setState('ready');
    cards.allowBake();
  }));
}

start().catch((e) => fail(e && e.message ? e.message : String(e)));
