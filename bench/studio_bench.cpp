// The studio's benchmarks on Mesa (an offscreen context, no window): the
// time from a change at the catalogue's parameters to the changed garden
// on screen, the panel's share of the studio's frame, and the studio's
// frame at level 0 against the demo's frame of the same garden.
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
#include <string>
#include <vector>

#include "app/frame.h"
#include "export/folders.h"
#include "platform/headless.h"
#include "platform/offscreen_gl.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "render/glstate.h"
#include "studio/frame_times.h"
#include "studio/panel.h"
#include "studio/studio.h"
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
    FrameTimes times;
    auto studioFrame = [&] {
      ImGui_ImplOpenGL2_NewFrame();
      io.DeltaTime = 1.0f / 60;
      ImGui::NewFrame();
      DrawPanel(studio, panel, times, kViewWidth, kPanelWidth, kHeight);
      ImGui::Render();
      studio.Draw(kViewWidth, kHeight);
      ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    };
    auto viewOnly = [&] { studio.Draw(kViewWidth, kHeight); };
    auto demoFrame = [] {
      Width = kViewWidth;
      Height = kHeight;
      XRot = YRot = Depth = 0;
      OpenGL_Draw();
    };

    // A change at the catalogue's parameters, to the frame that shows it:
    // the seed goes from 0 to 1 and back, each a whole garden grown again.
    for (int i = 0; i < 5; ++i) Frame(studioFrame);
    std::vector<double> change, measure, build, frame;
    for (int i = 0; i < runs; ++i) {
      StudioSettings next = studio.Settings();
      next.garden.seed = next.garden.seed == 0 ? 1 : 0;
      glFinish();
      const double t0 = Now();
      studio.Apply(next);
      const double applied = Now();
      Frame(studioFrame);
      const double shown = Now();
      change.push_back(shown - t0);
      measure.push_back(studio.MeasureMs());
      build.push_back(studio.BuildMs());
      frame.push_back(shown - applied);
    }
    studio.ShowDemoGarden();

    const auto [view, withPanel] = FrameMedians(frames, viewOnly, studioFrame);
    const auto [demo, studioMs] = FrameMedians(frames, demoFrame, studioFrame);

    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("garden: %s triangles per frame, view %dx%d beside a %d-pixel panel\n",
                GroupedNumber(studio.Figures().triangles).c_str(), kViewWidth, kHeight, kPanelWidth);
    std::printf("| measure | value | target |\n|---|---|---|\n");
    std::printf("| change to screen (seed 0 <-> 1, whole garden) | %.1f ms (measure %.1f + build %.1f + frame %.1f) "
                "| < 100 ms, %s |\n",
                Median(change), Median(measure), Median(build), Median(frame),
                Median(change) < 100 ? "met" : "**missed**");
    const double share = (withPanel - view) / withPanel;
    std::printf("| studio frame without / with the panel | %.1f / %.1f ms: panel %.1f %% | <= 10 %%, %s |\n", view,
                withPanel, 100 * share, share <= 0.10 ? "met" : "**missed**");
    std::printf("| demo frame / studio frame, level 0 | %.1f / %.1f ms: ratio %.3f | <= 1.1, %s |\n", demo, studioMs,
                studioMs / demo, studioMs / demo <= 1.1 ? "met" : "**missed**");
  }
  ImGui_ImplOpenGL2_Shutdown();
  ImGui::DestroyContext();
  CloseOffscreenGL();
  UnbindGL();
  return 0;
}
