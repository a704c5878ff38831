// The studio's benchmarks on Mesa (an offscreen context, no window): the
// time from a change to the changed garden on screen (the seed, which grows
// every plant again, and one plant moved), the frame that draws only the
// panel over the kept garden picture, and the studio's garden frame at
// level 0 against the demo's frame of the same garden, and the frame of the
// garden swaying in a wind against the still one, and a species' parameter
// changed to the plant on screen.
//
//   studio_bench [--frames N] [--runs N]
//
// Run it from the folder with the texture files (build/run).
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame.h"
#include "document/species_file.h"
#include "garden/plant_kinds.h"
#include "export/folders.h"
#include "platform/headless.h"
#include "platform/offscreen_gl.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "render/glstate.h"
#include "studio/frame_times.h"
#include "studio/panel.h"
#include "studio/studio.h"
#include "studio/view_cache.h"
#include "window/wndproc.h"

namespace {

// The studio's default window: an 800-pixel-wide view and the 420-pixel
// panel; 600 high, as the demo's window.
constexpr int kViewWidth = 800, kPanelWidth = 420, kHeight = 600;

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One frame until llvmpipe has finished it, in milliseconds.
template <class Draw>
double Frame(Draw draw) {
  const double t0 = Now();
  draw();
  SwapOffscreenGL();
  glFinish();
  return Now() - t0;
}

// Medians of two frame variants measured in alternating blocks of ten
// frames after 20 frames of warm-up each, so that a drift in the machine's
// speed weighs on both alike.
template <class DrawA, class DrawB>
std::pair<double, double> FrameMedians(int frames, DrawA drawA, DrawB drawB) {
  for (int i = 0; i < 20; ++i) Frame(drawA);
  for (int i = 0; i < 20; ++i) Frame(drawB);
  std::vector<double> a, b;
  while (static_cast<int>(a.size()) < frames) {
    for (int i = 0; i < 10; ++i) a.push_back(Frame(drawA));
    for (int i = 0; i < 10; ++i) b.push_back(Frame(drawB));
  }
  return {Median(a), Median(b)};
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 100, runs = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::max(10, std::atoi(argv[++i]));
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(2, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: studio_bench [--frames N] [--runs N]\n");
      return 2;
    }
  }

  MaskFloatingPointExceptions();
  UseHeadlessPlatform(kViewWidth + kPanelWidth, kHeight);
  std::string error = BindGL();
  if (error.empty()) OpenOffscreenGL(kViewWidth + kPanelWidth, kHeight, error);
  if (!error.empty()) {
    std::fprintf(stderr, "studio_bench: %s\n", error.c_str());
    return 1;
  }
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(kViewWidth + kPanelWidth, kHeight);
  ImGui::StyleColorsDark();
  ImGui::GetStyle().ItemSpacing.y = 3;
  ImGui::GetStyle().FramePadding.y = 2;
  ImGui_ImplOpenGL2_Init();

  {
    Studio studio(DefaultTextureDir());
    if (std::string e = studio.Start(); !e.empty()) {
      std::fprintf(stderr, "studio_bench: %s\n", e.c_str());
      return 1;
    }
    PanelState panel;
    StudioFrameTimes times;
    ViewCache cache;
    // One frame of the studio's window, as its loop draws it: the garden
    // when its picture changed (or `redraw`), else the kept picture; then
    // the panel.
    auto windowFrame = [&](bool redraw) {
      ImGui_ImplOpenGL2_NewFrame();
      io.DeltaTime = 1.0f / 60;
      ImGui::NewFrame();
      DrawPanel(studio, panel, times, kViewWidth, kPanelWidth, kHeight);
      ImGui::Render();
      const ViewKey key{.scene = studio.SceneVersion(), .selected = studio.Selected(), .camera = studio.View(),
                        .width = kViewWidth, .height = kHeight};
      if (redraw || !cache.Holds(key)) {
        studio.Draw(kViewWidth, kHeight);
        cache.Keep(key);
      } else {
        cache.Show();
      }
      ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    };
    auto gardenFrame = [&] { windowFrame(true); };
    auto panelFrame = [&] { windowFrame(false); };
    auto demoFrame = [] {
      Width = kViewWidth;
      Height = kHeight;
      XRot = YRot = Depth = 0;
      OpenGL_Draw();
    };

    // A change to the frame that shows it, as Studio::ScreenMs counts it.
    // The seed goes from 0 to 1 and back, each a whole garden grown again;
    // the selected plant moves by a tenth of a unit, as a drag moves it.
    for (int i = 0; i < 5; ++i) Frame(gardenFrame);
    std::vector<double> change, measure, build, moved;
    for (int i = 0; i < runs; ++i) {
      StudioSettings next = studio.Settings();
      next.garden.seed = next.garden.seed == 0 ? 1 : 0;
      glFinish();
      studio.Apply(next);
      Frame(panelFrame);
      studio.Shown();
      change.push_back(studio.ScreenMs());
      measure.push_back(studio.MeasureMs());
      build.push_back(studio.BuildMs());
    }
    studio.ShowDemoGarden();
    studio.Select(0);
    for (int i = 0; i < runs; ++i) {
      glFinish();
      studio.EditSelected([i](GardenPlant& p) { p.position[0] += i % 2 ? -0.1f : 0.1f; });
      Frame(panelFrame);
      studio.Shown();
      moved.push_back(studio.ScreenMs());
    }
    studio.Select(std::nullopt);
    studio.ShowDemoGarden();

    const auto [panelMs, gardenMs] = FrameMedians(frames, panelFrame, gardenFrame);
    // The demo's frame draws its named lists: they are the studio's, grown
    // from the same garden.
    const Garden& shown = studio.Settings().garden;
    for (std::size_t i = 0; i < shown.plants.size(); ++i) {
      if (GLuint* list = DemoPlantList(shown.plants[i].name)) *list = studio.Grown().plants[i].list;
    }
    const auto [demo, studioMs] = FrameMedians(frames, demoFrame, gardenFrame);

    // The garden swaying (a fresh breeze, its time moving a frame's worth
    // each frame) against the same garden still, in alternating blocks of
    // ten frames; turning the wind on and off is not timed.
    StudioSettings still = studio.Settings(), windy = still;
    windy.garden.wind = GardenWind{.strength = 1};
    std::vector<double> stillMs, windyMs;
    for (int block = 0; block < std::max(2, frames / 10); ++block) {
      studio.Apply(windy);
      for (int i = 0; i < 10; ++i) {
        studio.AdvanceWind(1.0 / 60);
        windyMs.push_back(Frame(gardenFrame));
      }
      studio.Apply(still);
      for (int i = 0; i < 10; ++i) stillMs.push_back(Frame(gardenFrame));
    }
    const double windCost = Median(windyMs) / Median(stillMs) - 1;

    // A species' parameter changed as its slider moves, the plant regrown
    // and on screen: a default-quality fig of its own species alone, then
    // the heaviest species of the shipped library (by its estimate).
    const auto speciesChange = [&](const Species& species, const std::vector<Species>& library) {
      StudioSettings one;
      one.garden = Garden{};
      one.garden.species = library;
      one.garden.species.push_back(species);
      one.garden.plants.push_back(*NewPlant(one.garden, species.name));
      studio.Apply(one);
      for (int i = 0; i < 3; ++i) Frame(gardenFrame);
      const ShapeParameter& tilt = ResolveSpecies(one.garden, species.name)->kind->shape()[0];
      std::vector<double> ms;
      for (int i = 0; i < runs; ++i) {
        glFinish();
        studio.EditGarden([&](Garden& g) {
          float& v = g.species.back().parameters[ParameterPath(tilt)];
          v = i % 2 ? tilt.low + (tilt.high - tilt.low) * 0.4f : tilt.low + (tilt.high - tilt.low) * 0.6f;
        });
        Frame(panelFrame);
        studio.Shown();
        ms.push_back(studio.ScreenMs());
      }
      return std::pair{Median(ms), studio.Figures().triangles};
    };
    const auto [figMs, figTriangles] = speciesChange({.name = "my-fig", .base = "fig"}, {});
    std::vector<Species> library;
    std::string heaviest;
    double heaviestTriangles = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(SpeciesLibraryDir(), ec)) {
      std::vector<Species> read;
      if (entry.path().extension() != ".species" || !LoadSpeciesFile(entry.path().string(), read).empty()) continue;
      for (Species& s : read) {
        Garden g;
        g.species = {s};
        const std::optional<ResolvedSpecies> r = ResolveSpecies(g, s.name);
        if (!r) continue;
        const double t = r->kind->triangles(r->shape, r->quality, r->levels);
        if (t > heaviestTriangles) {
          heaviestTriangles = t;
          heaviest = s.name;
        }
        library.push_back(RebaseSpecies(s, ""));
      }
    }
    std::pair<double, std::uint64_t> heavy{0, 0};
    if (!heaviest.empty()) {
      Species derived{.name = "bench-" + heaviest, .base = heaviest};
      heavy = speciesChange(derived, library);
    }
    studio.ShowDemoGarden();

    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("garden: %s triangles per frame, view %dx%d beside a %d-pixel panel\n",
                GroupedNumber(studio.Figures().triangles).c_str(), kViewWidth, kHeight, kPanelWidth);
    std::printf("| measure | value | target |\n|---|---|---|\n");
    std::printf("| change to screen (seed 0 <-> 1, whole garden) | %.1f ms (measure %.1f + build %.1f + frame) "
                "| < 100 ms, %s |\n",
                Median(change), Median(measure), Median(build), Median(change) < 100 ? "met" : "**missed**");
    std::printf("| change to screen (one plant moved) | %.1f ms | <= 100 ms, %s |\n", Median(moved),
                Median(moved) <= 100 ? "met" : "**missed**");
    std::printf("| panel frame while the garden is still / garden frame | %.1f / %.1f ms | <= 20 ms, %s |\n",
                panelMs, gardenMs, panelMs <= 20 ? "met" : "**missed**");
    std::printf("| demo frame / studio garden frame, level 0 | %.1f / %.1f ms: ratio %.3f | <= 1.1, %s |\n", demo,
                studioMs, studioMs / demo, studioMs / demo <= 1.1 ? "met" : "**missed**");
    std::printf("| garden frame still / swaying in a fresh breeze | %.1f / %.1f ms: the wind costs %.0f %% | <= 15 %%, "
                "%s |\n", Median(stillMs), Median(windyMs), 100 * windCost, windCost <= 0.15 ? "met" : "**missed**");
    std::printf("| species parameter to screen, a default-quality fig (%s triangles) | %.1f ms | <= 100 ms, %s |\n",
                GroupedNumber(figTriangles).c_str(), figMs, figMs <= 100 ? "met" : "**missed**");
    if (heaviest.empty()) {
      std::printf("| species parameter to screen, the heaviest library species | no library found | <= 300 ms |\n");
    } else {
      std::printf("| species parameter to screen, the heaviest library species (%s, %s triangles) | %.1f ms | "
                  "<= 300 ms, %s |\n",
                  heaviest.c_str(), GroupedNumber(heavy.second).c_str(), heavy.first,
                  heavy.first <= 300 ? "met" : "**missed**");
    }
  }
  ImGui_ImplOpenGL2_Shutdown();
  ImGui::DestroyContext();
  CloseOffscreenGL();
  UnbindGL();
  return 0;
}
