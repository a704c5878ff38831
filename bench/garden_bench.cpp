// The garden's benchmarks: builds the garden through the GL capture and on
// Mesa, times the display-list frame against the same triangles baked into
// static vertex buffers, and measures the demo process itself (start-up to
// its first frame, frame rate, peak memory). Prints a table and writes JSON.
//
//   garden_bench [--out FILE] [--frames N] [--runs N]
//   garden_bench --xvfb      (only the frame rate of the demo in Xvfb)
//
// Run it from the folder with the texture files (build/run); the demo
// binary is looked for at ../app/garden. scripts/bench.sh does both.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/catalogue.h"
#include "app/entry.h"
#include "app/frame.h"
#include "garden/garden.h"
#include "garden/grow.h"
#include "app/peak_memory.h"
#include "app/setup.h"
#include "document/garden_file.h"
#include "export/scene.h"
#include "forest/forest_view.h"
#include "platform/headless.h"
#include "plants/detail.h"
#include "platform/offscreen_gl.h"
#include "platform/winapi.h"
#include "render/glbind.h"
#include "render/glcapture.h"
#include "render/glstate.h"
#include "render/random.h"
#include "window/glwindow.h"
#include "window/mousecam.h"
#include "window/wndproc.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The garden measured: the demo's, or the one --garden names, and its lists
// once grown. Every build grows it and every frame draws it the way the demo
// does its own (for the demo's garden, call for call).
struct BenchGarden {
  Garden garden = DemoGarden();
  Garden planted;  // what was grown: the garden's plants, then its scatters'
  std::vector<GLuint> lists;
};
BenchGarden& Measured() {
  static BenchGarden bench;
  return bench;
}

void GrowMeasuredGarden() {
  OpenGL_Texture();
  GrownGarden grown = GrowGarden(Measured().garden);
  Measured().lists = grown.Lists();
  Measured().planted = std::move(grown.garden);
}

void DrawMeasuredFrame() {
  DrawGardenView();
  DrawGardenContents(Measured().planted, Measured().lists);
}

// A fresh start for a garden build: every global at its start value, the
// window size the demo asks for, and the demo's GL state.
void FreshGarden() {
  ResetGardenState();
  Width = kWidth;
  Height = kHeight;
  SetUpGardenGL();
}

// --- Garden through the capture ----------------------------------------------

struct CaptureResult {
  double buildMs = 0, generationMs = 0;
  std::uint64_t vertices = 0, triangles = 0, primitives = 0;
};


CaptureResult BenchCapture(int runs) {
  CaptureResult r;
  InstallGLCapture();
  std::vector<double> build, generation;
  for (int i = 0; i < runs; ++i) {
    ResetGLCapture();
    SetCaptureLogging(false);
    FreshGarden();
    const double t0 = Now();
    GrowMeasuredGarden();
    build.push_back((Now() - t0) * 1e3);
    ResetGLCapture();
    SetCaptureLogging(false);
    const double t1 = Now();
    OpenGL_Texture();
    generation.push_back(build.back() - (Now() - t1) * 1e3);  // the build without its texture loading
  }
  r.buildMs = Median(build);
  r.generationMs = Median(generation);
  return r;
}

// --- Baking the frame's triangles ---------------------------------------------

struct BakedVertex {
  float x, y, z, nx, ny, nz, s, t;
};

// What a group of primitives is drawn with; the baked frame sets these once
// per group.
struct GroupKey {
  GLuint texture;
  bool texture2D, lighting, twoSide, alphaTest, cullFace;
  GLenum alphaFunc;
  float alphaRef;
  auto Tie() const { return std::tie(texture, texture2D, lighting, twoSide, alphaTest, cullFace, alphaFunc, alphaRef); }
  bool operator<(const GroupKey& o) const { return Tie() < o.Tie(); }
};

struct Group {
  std::vector<BakedVertex> strip;      // all strips stitched with degenerate triangles
  std::vector<BakedVertex> triangles;  // independent triangles
  GLuint stripBuffer = 0, triangleBuffer = 0;
};

// The frame's triangles in garden space, grouped by state. The capture gives
// eye-space vertices; the view is rigid at the start view, so its inverse
// brings them back.
std::map<GroupKey, Group> BakeFrame(CaptureResult& r) {
  InstallGLCapture();
  SetCaptureLogging(false);
  FreshGarden();
  GrowMeasuredGarden();
  SetCaptureGeometry(true);
  ClearCapturedGeometry();
  DrawMeasuredFrame();
  const CaptureMatrix view = CapturedMatrix(GL_MODELVIEW);
  const auto& m = view.m;
  // Inverse of a rigid transform: R^T and -R^T t.
  auto back = [&](float x, float y, float z, bool point) {
    const float tx = point ? x - m[12] : x, ty = point ? y - m[13] : y, tz = point ? z - m[14] : z;
    return std::array<float, 3>{m[0] * tx + m[1] * ty + m[2] * tz, m[4] * tx + m[5] * ty + m[6] * tz,
                                m[8] * tx + m[9] * ty + m[10] * tz};
  };
  const auto& verts = CapturedVertices();
  std::map<GroupKey, Group> groups;
  for (const CapturedPrimitive& p : CapturedPrimitives()) {
    r.vertices += p.count;
    r.triangles += TrianglesFor(p.mode, p.count);
    ++r.primitives;
    GroupKey key{p.texture, p.texture2D, p.lighting, p.twoSide, p.alphaTest, p.cullFace, p.alphaFunc, p.alphaRef};
    Group& g = groups[key];
    std::vector<BakedVertex> v;
    for (std::size_t i = 0; i < p.count; ++i) {
      const CapturedVertex& c = verts[p.first + i];
      const auto pos = back(c.x, c.y, c.z, true);
      const auto nor = back(c.nx, c.ny, c.nz, false);
      v.push_back({pos[0], pos[1], pos[2], nor[0], nor[1], nor[2], c.s, c.t});
    }
    if (p.mode == GL_TRIANGLE_STRIP || p.mode == GL_QUAD_STRIP) {
      if (v.size() < 3) continue;
      if (!g.strip.empty()) {
        g.strip.push_back(g.strip.back());
        if (g.strip.size() % 2) g.strip.push_back(g.strip.back());  // keep the winding parity
        g.strip.push_back(v.front());
      }
      g.strip.insert(g.strip.end(), v.begin(), v.end());
    } else if (p.mode == GL_TRIANGLES) {
      g.triangles.insert(g.triangles.end(), v.begin(), v.begin() + static_cast<long>(v.size() / 3 * 3));
    } else if (p.mode == GL_QUADS) {
      for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        for (std::size_t k : {0, 1, 2, 0, 2, 3}) g.triangles.push_back(v[i + k]);
    } else if (p.mode == GL_TRIANGLE_FAN || p.mode == GL_POLYGON) {
      for (std::size_t i = 1; i + 1 < v.size(); ++i)
        for (std::size_t k : {std::size_t{0}, i, i + 1}) g.triangles.push_back(v[k]);
    }
  }
  return groups;
}

void Upload(std::map<GroupKey, Group>& groups) {
  for (auto& [key, g] : groups) {
    for (auto [data, name] : {std::pair{&g.strip, &g.stripBuffer}, std::pair{&g.triangles, &g.triangleBuffer}}) {
      if (data->empty()) continue;
      glGenBuffers(1, name);
      glBindBuffer(GL_ARRAY_BUFFER, *name);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->size() * sizeof(BakedVertex)), data->data(),
                   GL_STATIC_DRAW);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SetFlag(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

// The start-view frame drawn from the baked buffers: the same clear, view,
// camera and light as OpenGL_Draw, then one state set-up and one or two
// glDrawArrays per group.
void DrawBaked(const std::map<GroupKey, Group>& groups) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  OpenGL_Draw2D();
  glTranslatef(0, -1, -20);
  glRotatef(30, 1, 0, 0);
  SetGLMouseMove(GL_M0, 2);
  PutGLPointLight(GL_LIGHT0, 0, -10, 10, 0, 0.1f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  constexpr GLsizei stride = sizeof(BakedVertex);
  for (const auto& [key, g] : groups) {
    SetFlag(GL_TEXTURE_2D, key.texture2D);
    SetFlag(GL_LIGHTING, key.lighting);
    SetFlag(GL_ALPHA_TEST, key.alphaTest);
    SetFlag(GL_CULL_FACE, key.cullFace);
    glAlphaFunc(key.alphaFunc, key.alphaRef);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, key.twoSide ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, key.texture);
    for (auto [buffer, data, mode] : {std::tuple{g.stripBuffer, &g.strip, GL_TRIANGLE_STRIP},
                                      std::tuple{g.triangleBuffer, &g.triangles, GL_TRIANGLES}}) {
      if (!buffer) continue;
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(0));
      glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(3 * sizeof(float)));
      glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(6 * sizeof(float)));
      glDrawArrays(mode, 0, static_cast<GLsizei>(data->size()));
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  SetFlag(GL_CULL_FACE, true);
  SetFlag(GL_ALPHA_TEST, false);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

// --- Mesa ----------------------------------------------------------------------

struct MesaResult {
  std::string renderer;
  double buildMs = 0, listFrameMs = 0, bakedFrameMs = 0;
  std::array<double, kDetailLevels> levelFrameMs{}, levelRecordMs{};
  std::uint64_t bakedVertices = 0;
  std::size_t groups = 0;
};

// Medians of two frame variants measured in alternating blocks of ten
// frames, after 20 frames of warm-up each, so that a drift in the machine's
// speed weighs on both alike.
template <class DrawA, class DrawB>
std::pair<double, double> FrameMedians(int frames, DrawA drawA, DrawB drawB) {
  auto one = [](auto draw) {
    const double t0 = Now();
    draw();
    SwapOffscreenGL();
    glFinish();  // llvmpipe renders on its own threads: count the frame until it is done
    return (Now() - t0) * 1e3;
  };
  for (int i = 0; i < 20; ++i) one(drawA);
  for (int i = 0; i < 20; ++i) one(drawB);
  std::vector<double> a, b;
  while (static_cast<int>(a.size()) < frames) {
    for (int i = 0; i < 10; ++i) a.push_back(one(drawA));
    for (int i = 0; i < 10; ++i) b.push_back(one(drawB));
  }
  return {Median(a), Median(b)};
}

// The garden's frame at each level of detail, measured in turns of ten
// frames per level after a warm-up of each (recording a level between the
// turns is not timed); and the time to record each level (glFinish
// included), the median of `runs`.
void BenchLevels(int runs, int frames, MesaResult& r) {
  auto one = [] {
    const double t0 = Now();
    DrawMeasuredFrame();
    SwapOffscreenGL();
    glFinish();
    return (Now() - t0) * 1e3;
  };
  std::array<std::vector<double>, kDetailLevels> times, records;
  for (std::int32_t level = 0; level < kDetailLevels; ++level) {
    RecordDetailLevel(level);
    for (int i = 0; i < 20; ++i) one();
  }
  while (static_cast<int>(times[0].size()) < frames) {
    for (std::int32_t level = 0; level < kDetailLevels; ++level) {
      RecordDetailLevel(level);
      glFinish();
      for (int i = 0; i < 10; ++i) times[static_cast<std::size_t>(level)].push_back(one());
    }
  }
  for (int i = 0; i < runs; ++i) {
    for (std::int32_t level = kDetailLevels - 1; level >= 0; --level) {
      glFinish();
      const double t0 = Now();
      RecordDetailLevel(level);
      glFinish();
      records[static_cast<std::size_t>(level)].push_back((Now() - t0) * 1e3);
    }
  }
  for (std::size_t level = 0; level < times.size(); ++level) {
    r.levelFrameMs[level] = Median(times[level]);
    r.levelRecordMs[level] = Median(records[level]);
  }
}

bool BenchMesa(int runs, int frames, std::map<GroupKey, Group>& groups, MesaResult& r) {
  const std::string bind = BindGL();
  if (!bind.empty()) {
    std::fprintf(stderr, "%s\n", bind.c_str());
    return false;
  }
  std::vector<double> build;
  for (int i = 0; i < runs; ++i) {
    CloseOffscreenGL();  // a fresh context each time: no lists or textures left over
    std::string error;
    if (!OpenOffscreenGL(kWidth, kHeight, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    FreshGarden();
    glFinish();
    const double t0 = Now();
    GrowMeasuredGarden();
    glFinish();
    build.push_back((Now() - t0) * 1e3);
  }
  r.buildMs = Median(build);
  r.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Upload(groups);
  for (const auto& [key, g] : groups) r.bakedVertices += g.strip.size() + g.triangles.size();
  r.groups = groups.size();
  std::tie(r.listFrameMs, r.bakedFrameMs) = FrameMedians(frames, [] { DrawMeasuredFrame(); }, [&] { DrawBaked(groups); });
  BenchLevels(runs, frames, r);
  CloseOffscreenGL();
  UnbindGL();
  return true;
}

// --- Forests: the garden from vertex buffers ------------------------------------

// Gardens with more plants than this are not drawn from their display lists:
// at level 0 a frame of them takes many seconds on Mesa.
constexpr std::size_t kMaxListPlants = 2000;

// The measured garden built as meshes at every level through the capture,
// then drawn on Mesa at the start view from vertex buffers (ForestView): at
// level 0 against level 2, by size against the garden's display lists, and
// by size against the demo's own garden drawn from its lists, each pair
// measured in alternation. Prints one line or, with `json`, a JSON object on
// standard output.
int BenchForest(int frames, bool json) {
  const Garden& garden = Measured().garden;
  const float groundSize = std::max(garden.ground.size, 20.0f);  // for the view of the whole of it
  SceneRequest request;
  request.garden = garden;
  request.allLevels = true;
  request.textureDir = ".";
  GardenScene scene;
  const double t0 = Now();
  if (const std::string e = BuildGardenScene(request, scene); !e.empty()) {
    std::fprintf(stderr, "garden_bench: %s\n", e.c_str());
    return 1;
  }
  const double buildMs = (Now() - t0) * 1e3;
  std::size_t plants = 0, shapes = 0;
  for (const PlantMesh& p : scene.plants) {
    plants += p.name != kGroundNode;
    shapes += p.name != kGroundNode && p.sameAs == kOwnMeshes;
  }

  std::string error;
  if (const std::string bind = BindGL(); !bind.empty() || !OpenOffscreenGL(kWidth, kHeight, error)) {
    std::fprintf(stderr, "%s%s\n", bind.c_str(), error.c_str());
    return 1;
  }
  FreshGarden();
  const bool lists = plants <= kMaxListPlants;
  if (lists) GrowMeasuredGarden();
  // Uploaded alone, then uploaded with the cards baked.
  double t1 = Now();
  std::optional<ForestView> forest(std::in_place, scene, false);
  glFinish();
  const double uploadMs = (Now() - t1) * 1e3;
  forest.reset();
  // The cards baked into a card cache of its own, then taken from it.
  char cacheFolder[] = "/tmp/garden-bench-cardsXXXXXX";
  const bool cacheMade = mkdtemp(cacheFolder) != nullptr;
  if (cacheMade) setenv("XDG_CACHE_HOME", cacheFolder, 1);
  t1 = Now();
  forest.emplace(scene, true);
  glFinish();
  const double bakeMs = (Now() - t1) * 1e3 - uploadMs;
  forest.reset();
  t1 = Now();
  forest.emplace(scene, true);
  glFinish();
  const double cachedMs = (Now() - t1) * 1e3 - uploadMs;
  if (cacheMade) {
    std::error_code ec;
    std::filesystem::remove_all(cacheFolder, ec);
  }

  ForestView::FrameStats bySize;
  const auto drawForest = [&forest](std::int32_t level, ForestView::FrameStats* stats) {
    DrawGardenView();
    const ForestView::FrameStats s = forest->Draw(level);
    if (stats) *stats = s;
  };
  const auto [level0Ms, level2Ms] = FrameMedians(frames, [&] { drawForest(0, nullptr); }, [&] { drawForest(2, nullptr); });
  double listMs = 0, bySizeMs = 0;
  if (lists) {
    std::tie(listMs, bySizeMs) = FrameMedians(frames, [] { DrawMeasuredFrame(); }, [&] { drawForest(-1, &bySize); });
  }
  // The demo's garden from its lists, beside the forest by size.
  Measured().garden = DemoGarden();
  FreshGarden();
  GrowMeasuredGarden();
  double demoMs = 0, bySizeAgainMs = 0;
  std::tie(demoMs, bySizeAgainMs) = FrameMedians(frames, [] { DrawMeasuredFrame(); }, [&] { drawForest(-1, &bySize); });
  if (!lists) bySizeMs = bySizeAgainMs;
  // The whole forest in view, by size, beside the demo's garden.
  ForestView::FrameStats overview;
  double demoAgainMs = 0, overviewMs = 0;
  std::tie(demoAgainMs, overviewMs) = FrameMedians(frames, [] { DrawMeasuredFrame(); }, [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetOverviewView(groundSize, double(kWidth) / kHeight);
    overview = forest->Draw();
  });
  // Instanced drawing against one draw a plant, in alternation: by size at
  // the start view, and with the whole forest in view.
  // Where the driver has it, whether or not it is this driver's default.
  const bool instancedByDefault = forest->Instanced();
  forest->SetInstancing(true);
  const bool instanced = forest->Instanced();
  double loopMs = 0, instancedMs = 0, overviewLoopMs = 0, overviewInstancedMs = 0;
  ForestView::FrameStats loopStats, overviewLoop, instancedStats, overviewInstanced;
  const auto drawWhole = [&](ForestView::FrameStats* stats) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetOverviewView(groundSize, double(kWidth) / kHeight);
    const ForestView::FrameStats s = forest->Draw();
    if (stats) *stats = s;
  };
  if (instanced) {
    SetUpGardenGL();
    std::tie(loopMs, instancedMs) = FrameMedians(
        frames, [&] { forest->SetInstancing(false); drawForest(-1, &loopStats); },
        [&] { forest->SetInstancing(true); drawForest(-1, &instancedStats); });
    std::tie(overviewLoopMs, overviewInstancedMs) = FrameMedians(
        frames, [&] { forest->SetInstancing(false); drawWhole(&overviewLoop); },
        [&] { forest->SetInstancing(true); drawWhole(&overviewInstanced); });
  }
  forest->SetInstancing(instancedByDefault);
  SetUpGardenGL();
  const double peakMb = static_cast<double>(PeakResidentBytes()) / 1e6;
  forest.reset();
  CloseOffscreenGL();
  UnbindGL();

  if (json) {
    std::printf(
        "{\"plants\": %zu, \"shapes\": %zu, \"build_ms\": %.1f, \"upload_ms\": %.1f, \"level0_frame_ms\": %.2f, "
        "\"level2_frame_ms\": %.2f, \"list_frame_ms\": %.2f, \"frame_ms\": %.2f, \"demo_frame_ms\": %.2f, "
        "\"frame_ms_beside_demo\": %.2f, \"draws\": %zu, \"plants_drawn\": %zu, \"levels\": [%zu, %zu, %zu], "
        "\"triangles\": %llu, \"cards\": %zu, \"bake_ms\": %.1f, \"cards_from_cache_ms\": %.1f, "
        "\"overview_frame_ms\": %.2f, "
        "\"demo_frame_ms_beside_overview\": %.2f, \"overview_levels\": [%zu, %zu, %zu, %zu], "
        "\"overview_draws\": %zu, \"overview_triangles\": %llu, \"peak_memory_mb\": %.1f, \"instanced\": %s, "
        "\"one_draw_a_plant_frame_ms\": %.2f, \"instanced_frame_ms\": %.2f, \"one_draw_a_plant_draws\": %zu, "
        "\"overview_one_draw_a_plant_frame_ms\": %.2f, \"overview_instanced_frame_ms\": %.2f, "
        "\"overview_one_draw_a_plant_draws\": %zu, \"instanced_draws\": %zu, \"overview_instanced_draws\": %zu}\n",
        plants, shapes, buildMs, uploadMs, level0Ms, level2Ms, listMs, bySizeMs, demoMs, bySizeAgainMs, bySize.draws,
        bySize.plants, bySize.atLevel[0], bySize.atLevel[1], bySize.atLevel[2],
        static_cast<unsigned long long>(bySize.triangles), bySize.atLevel[kCardLevel], bakeMs, cachedMs, overviewMs,
        demoAgainMs, overview.atLevel[0], overview.atLevel[1], overview.atLevel[2], overview.atLevel[kCardLevel],
        overview.draws, static_cast<unsigned long long>(overview.triangles), peakMb, instanced ? "true" : "false",
        loopMs, instancedMs, loopStats.draws, overviewLoopMs, overviewInstancedMs, overviewLoop.draws,
        instancedStats.draws, overviewInstanced.draws);
  } else {
    std::printf("%zu plants of %zu shapes: meshes of every level built in %.1f ms, uploaded in %.1f ms, cards baked "
                "in %.1f ms (%.1f ms from the card cache)\n", plants, shapes, buildMs, uploadMs, bakeMs, cachedMs);
    std::printf("  from vertex buffers: level 0 %.2f ms, level 2 %.2f ms (%.3f of level 0)\n", level0Ms, level2Ms,
                level2Ms / level0Ms);
    if (lists) {
      std::printf("  by size %.2f ms against the garden's display lists %.2f ms (%.3f)\n", bySizeMs, listMs,
                  bySizeMs / listMs);
    }
    std::printf("  by size %.2f ms against the demo's garden from its lists %.2f ms (%.3f)\n", bySizeAgainMs, demoMs,
                bySizeAgainMs / demoMs);
    std::printf("  by size: %zu draws, %zu plants drawn at levels %zu/%zu/%zu and %zu as cards, %llu triangles; peak "
                "memory %.1f MB\n", bySize.draws, bySize.plants, bySize.atLevel[0], bySize.atLevel[1],
                bySize.atLevel[2], bySize.atLevel[kCardLevel], static_cast<unsigned long long>(bySize.triangles),
                peakMb);
    std::printf("  the whole forest in view: %.2f ms against the demo's garden %.2f ms (%.3f); %zu draws, levels "
                "%zu/%zu/%zu and %zu cards, %llu triangles\n", overviewMs, demoAgainMs, overviewMs / demoAgainMs,
                overview.draws, overview.atLevel[0], overview.atLevel[1], overview.atLevel[2],
                overview.atLevel[kCardLevel], static_cast<unsigned long long>(overview.triangles));
    if (instanced) {
      std::printf("  instanced (%s here), by size %.2f ms against one draw a plant %.2f ms (%.3f; %zu draws against %zu); the "
                  "whole forest %.2f ms against %.2f ms (%.3f; %zu draws against %zu)\n",
                  instancedByDefault ? "the default" : "not the default", instancedMs, loopMs,
                  instancedMs / loopMs, instancedStats.draws, loopStats.draws, overviewInstancedMs, overviewLoopMs,
                  overviewInstancedMs / overviewLoopMs, overviewInstanced.draws, overviewLoop.draws);
    } else {
      std::printf("  this GL draws one plant a call (no instancing)\n");
    }
  }
  return 0;
}

// --- The demo process -----------------------------------------------------------

// Child mode: the demo on the headless backend with a real Mesa context.
// Prints the monotonic time of the first swap and of swap `frames`, then
// closes the window as the user would.
long g_childFrames = 1;
double g_firstSwap = 0;
long g_firstRssKb = 0;

long ResidentKb() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void ChildHook(long frame) {
  if (frame == 1) {
    g_firstSwap = Now();
    g_firstRssKb = ResidentKb();
  }
  if (frame == g_childFrames) {
    std::printf("%.9f %.9f %ld\n", g_firstSwap, Now(), g_firstRssKb);
    std::fflush(stdout);
    PostMessageA(hWindow, WM_CLOSE, 0, 0);
  }
}

int RunChild(long frames) {
  g_childFrames = frames;
  UseHeadlessPlatform(1024, 768);
  HeadlessUseMesaGl(true);
  SetFrameHook(ChildHook);
  return GardenMain();
}

struct DemoResult {
  double startMs = 0, fps = 0;
  long peakKb = 0, firstFrameKb = 0;
  bool ok = false;
};

struct ChildRun {
  bool ok = false;     // ended with exit code 0
  std::string out;     // what it wrote to stdout
  long peakKb = 0;     // its peak resident memory
  double started = 0;  // Now() just before it was started
};

// Runs `args` (looked up on PATH unless it names a path) with `env` added
// to the environment, to its end, its stdout on a pipe. The one way this
// bench starts other processes.
ChildRun Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  ChildRun r;
  int fd[2];
  if (pipe(fd) != 0) return r;
  r.started = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd[1], 1);
    close(fd[0]);
    close(fd[1]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fd[1]);
  if (pid < 0) {
    close(fd[0]);
    return r;
  }
  char buf[4096];
  for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
  close(fd[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.peakKb = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

DemoResult BenchDemo(const std::string& self, int runs, long frames) {
  DemoResult r;
  std::vector<double> starts, fps;
  for (int i = 0; i < runs; ++i) {
    const ChildRun child = Spawn({self, "--child", std::to_string(frames)}, {});
    if (!child.ok) return r;
    double first = 0, last = 0;
    if (std::sscanf(child.out.c_str(), "%lf %lf %ld", &first, &last, &r.firstFrameKb) != 3) return r;
    starts.push_back((first - child.started) * 1e3);
    fps.push_back(static_cast<double>(frames - 1) / (last - first));
  }
  r.startMs = Median(starts);
  r.fps = Median(fps);
  // Peak memory of the demo binary itself after 1,000 frames.
  const ChildRun demo =
      Spawn({"../app/garden"}, {"GARDEN_PLATFORM=headless", "GARDEN_HEADLESS_GL=mesa", "GARDEN_HEADLESS_FRAMES=1000"});
  r.peakKb = demo.peakKb;
  r.ok = demo.ok;
  return r;
}

// --- The demo in a virtual X server -----------------------------------------------

struct XvfbResult {
  double fps = 0;
  std::string skipped;  // why it was not measured; empty when it was
};

// The demo as a user runs it in a virtual X server, measured by
// bench/xvfb_fps.sh (which shares its Xvfb helpers with the end-to-end
// tests): the median frame rate over `seconds`.
XvfbResult XvfbFps(int seconds) {
  const ChildRun child =
      Spawn({"bash", GARDEN_SOURCE_DIR "/bench/xvfb_fps.sh", "../app/garden", ".", std::to_string(seconds)}, {});
  XvfbResult r;
  if (std::sscanf(child.out.c_str(), "fps %lf", &r.fps) != 1) {
    r.skipped = child.out.rfind("skipped: ", 0) == 0 ? child.out.substr(9) : "xvfb_fps.sh said: " + child.out;
    while (!r.skipped.empty() && r.skipped.back() == '\n') r.skipped.pop_back();
  }
  return r;
}

std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "../bench/bench.json";
  int frames = 200, runs = 9;
  bool levelsOnly = false, forest = false, jsonLine = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--child" && i + 1 < argc) {
      // The child is the demo with a frame hook.
      return RunChild(std::atol(argv[i + 1]));
    }
    if (a == "--levels") {  // the levels of detail alone, on Mesa
      levelsOnly = true;
      continue;
    }
    if (a == "--forest") {  // the garden from vertex buffers, per-plant levels
      forest = true;
      continue;
    }
    if (a == "--json") {
      jsonLine = true;
      continue;
    }
    if (a == "--xvfb") {  // the frame rate in Xvfb alone
      const XvfbResult x = XvfbFps(10);
      if (!x.skipped.empty()) std::fprintf(stderr, "not measured: %s\n", x.skipped.c_str());
      std::printf("demo frame rate at the start view in Xvfb (800x600): %.2f fps\n", x.fps);
      return x.skipped.empty() ? 0 : 1;
    }
    if (a == "--garden" && i + 1 < argc) {
      if (const std::string e = LoadGardenFile(argv[++i], Measured().garden); !e.empty()) {
        std::fprintf(stderr, "garden_bench: %s\n", e.c_str());
        return 2;
      }
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: garden_bench [--garden FILE] [--out FILE] [--frames N] [--runs N]\n"
                   "       garden_bench [--garden FILE] --levels [--frames N] [--runs N]\n"
                   "       garden_bench [--garden FILE] --forest [--json] [--frames N]\n"
                   "       garden_bench --xvfb\n"
                   "Run it from the folder with the texture files (build/run).\n");
      return 2;
    }
  }
  if (forest) {
    MaskFloatingPointExceptions();
    UseHeadlessPlatform(1024, 768);
    return BenchForest(frames, jsonLine);
  }
  if (levelsOnly) {
    MaskFloatingPointExceptions();
    UseHeadlessPlatform(1024, 768);
    std::string error;
    if (const std::string bind = BindGL(); !bind.empty() || !OpenOffscreenGL(kWidth, kHeight, error)) {
      std::fprintf(stderr, "%s%s\n", bind.c_str(), error.c_str());
      return 1;
    }
    FreshGarden();
    GrowMeasuredGarden();
    MesaResult r;
    BenchLevels(runs, frames, r);
    for (std::size_t level = 0; level < r.levelFrameMs.size(); ++level) {
      std::printf("level %zu: frame %.2f ms (%.3f of level 0), recorded in %.2f ms\n", level, r.levelFrameMs[level],
                  r.levelFrameMs[level] / r.levelFrameMs[0], r.levelRecordMs[level]);
    }
    CloseOffscreenGL();
    return 0;
  }
  MaskFloatingPointExceptions();
  UseHeadlessPlatform(1024, 768);  // texture faults would show message boxes

  CaptureResult cap = BenchCapture(runs);
  std::map<GroupKey, Group> groups = BakeFrame(cap);
  MesaResult mesa;
  if (!BenchMesa(runs, frames, groups, mesa)) return 1;
  char self[4096] = {};
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return 1;
  DemoResult demo = BenchDemo(self, 5, 201);
  const XvfbResult xvfb = XvfbFps(10);
  if (!xvfb.skipped.empty()) std::fprintf(stderr, "frame rate in Xvfb not measured: %s\n", xvfb.skipped.c_str());

  const double ratio = mesa.bakedFrameMs > 0 ? mesa.listFrameMs / mesa.bakedFrameMs : 0;
  const double lod1 = mesa.levelFrameMs[0] > 0 ? mesa.levelFrameMs[1] / mesa.levelFrameMs[0] : 0;
  const double lod2 = mesa.levelFrameMs[0] > 0 ? mesa.levelFrameMs[2] / mesa.levelFrameMs[0] : 0;
  const double peakMb = static_cast<double>(demo.peakKb) / 1024.0;
  struct Row {
    const char* key;
    const char* what;
    double value;
    const char* unit;
    const char* target;
    bool met;
  };
  const std::vector<Row> rows = {
      {"capture_build_ms", "garden build through the capture (textures + generators)", cap.buildMs, "ms", "< 25",
       cap.buildMs < 25},
      {"capture_generation_ms", "  of which generation alone", cap.generationMs, "ms", "", true},
      {"mesa_build_ms", "garden build on Mesa (textures + list compilation)", mesa.buildMs, "ms", "< 100",
       mesa.buildMs < 100},
      {"startup_ms", "demo start-up to first swapped frame", demo.startMs, "ms", "< 250", demo.startMs < 250},
      {"list_frame_ms", "frame: OpenGL_Draw + swap, 800x600", mesa.listFrameMs, "ms", "", true},
      {"baked_frame_ms", "frame from static vertex buffers", mesa.bakedFrameMs, "ms", "", true},
      {"list_over_baked", "display-list frame / baked frame", ratio, "x", "<= 1.15", ratio <= 1.15},
      {"lod0_frame_ms", "frame at level of detail 0 (levels measured in turns)", mesa.levelFrameMs[0], "ms", "", true},
      {"lod1_over_lod0", "  level 1 frame / level 0 frame", lod1, "x", "", true},
      {"lod2_over_lod0", "  level 2 frame / level 0 frame", lod2, "x", "<= 0.3", lod2 <= 0.3},
      {"lod0_record_ms", "recording the garden's component lists at level 0", mesa.levelRecordMs[0], "ms", "", true},
      {"lod1_record_ms", "  at level 1", mesa.levelRecordMs[1], "ms", "", true},
      {"lod2_record_ms", "  at level 2", mesa.levelRecordMs[2], "ms", "", true},
      {"demo_fps", "demo frame rate at the start view (headless, Mesa)", demo.fps, "fps", "", true},
      {"xvfb_fps", "demo frame rate at the start view in Xvfb (800x600)", xvfb.fps, "fps", ">= 25", xvfb.fps >= 25},
      {"peak_rss_mb", "demo peak resident memory after 1,000 frames", peakMb, "MB", "< 150",
       demo.ok && peakMb < 150},
      {"first_frame_rss_mb", "  of which resident at the first frame", static_cast<double>(demo.firstFrameKb) / 1024.0,
       "MB", "", true},
      {"frame_vertices", "vertices per frame", static_cast<double>(cap.vertices), "", "", true},
      {"frame_triangles", "triangles per frame", static_cast<double>(cap.triangles), "", "", true},
      {"frame_primitives", "glBegin/glEnd pairs per frame", static_cast<double>(cap.primitives), "", "", true},
      {"baked_vertices", "baked vertices (strips stitched)", static_cast<double>(mesa.bakedVertices), "", "", true},
      {"baked_groups", "baked state groups", static_cast<double>(mesa.groups), "", "", true},
  };
  std::printf("renderer: %s; %d runs, %d frames\n", mesa.renderer.c_str(), runs, frames);
  std::printf("%-58s %12s %-4s %-8s %s\n", "measure", "value", "unit", "target", "");
  for (const Row& r : rows)
    std::printf("%-58s %12.2f %-4s %-8s %s\n", r.what, r.value, r.unit, r.target,
                r.target[0] ? (r.met ? "met" : "MISSED") : "");

  std::ofstream json(out);
  json << "{\n  \"renderer\": \"" << Escape(mesa.renderer) << "\",\n  \"runs\": " << runs
       << ",\n  \"frames\": " << frames;
  for (const Row& r : rows) json << ",\n  \"" << r.key << "\": " << r.value;
  json << "\n}\n";
  if (!json) std::fprintf(stderr, "could not write %s\n", out.c_str());
  else std::printf("wrote %s\n", out.c_str());
  return 0;
}
