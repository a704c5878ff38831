// garden_studio: grows the garden in an SDL2 window with a Dear ImGui panel
// beside it, to change the scene, the seed, the generators' arguments and
// the level of detail live, read the figures, and export the scene or a
// picture of the view.
//
// Usage: garden_studio [--textures DIR] [--size WxH] [--print-widgets]
//   --textures DIR   folder with the texture files (default: the current
//                    folder if it holds them, else build/run)
//   --size WxH       the window's size (default 1220x800; the panel takes
//                    the right 420 pixels)
//   --print-widgets  print the panel's widget rectangles once laid out
//                    ("studio: widget NAME x y w h"), for scripted runs
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/folders.h"
#include "document/garden_file.h"
#include "export/tool_options.h"
#include "platform/headless.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "studio/frame_times.h"
#include "studio/panel.h"
#include "studio/studio.h"

namespace {

constexpr int kPanelWidth = 420;

struct Options {
  std::string gardenFile;
  Garden garden = DemoGarden();
  std::string textureDir;
  int width = 1220, height = 800;
  bool printWidgets = false;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "garden_studio: %s\n", message.c_str());
  return kExitFailed;
}

// Reads the command line; nullopt to go on, or the exit code.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  CLI::App app{"Grows, tunes and exports a garden live, beside a panel.", "garden_studio"};
  std::string size;
  app.add_option("garden", options.gardenFile,
                 "a garden to open: a .garden file, or a .glb/.gltf made from one (default: the demo's garden)");
  app.add_option("--textures", options.textureDir, "folder with the texture files (default: found beside the tool)");
  app.add_option("--size", size, "window size WIDTHxHEIGHT (default 1220x800)");
  app.add_flag("--print-widgets", options.printWidgets, "print where each panel widget is, once drawn (for tests)");
  if (std::optional<int> code = ParseToolOptions(app, argc, argv)) return code;
  if (!size.empty() &&
      (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width <= kPanelWidth ||
       options.height < 200 || options.width > 16384 || options.height > 16384)) {
    return ToolFailure(app,
                       "--size: '" + size + "' is not WxH, wider than " + std::to_string(kPanelWidth) +
                           " and at least 200 high",
                       kExitBadInput);
  }
  if (!options.gardenFile.empty()) {
    if (std::string e = LoadGardenFile(options.gardenFile, options.garden); !e.empty()) {
      return ToolFailure(app, e, kExitBadInput);
    }
  }
  if (options.textureDir.empty()) options.textureDir = DefaultTextureDir();
  return std::nullopt;
}

// Mouse drags over the garden move the camera as in the demo: the left
// button turns, the right one moves nearer and farther; the wheel too.
struct Drags {
  bool turning = false, moving = false;

  void Handle(const SDL_Event& e, Camera& camera, bool overPanel) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (overPanel) break;
        if (e.button.button == SDL_BUTTON_LEFT) turning = true;
        if (e.button.button == SDL_BUTTON_RIGHT) moving = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) turning = false;
        if (e.button.button == SDL_BUTTON_RIGHT) moving = false;
        break;
      case SDL_MOUSEMOTION:
        if (turning) camera.Turn(e.motion.xrel, e.motion.yrel);
        if (moving) camera.Move(e.motion.yrel);
        break;
      case SDL_MOUSEWHEEL:
        if (!overPanel) camera.Wheel(e.wheel.preciseY);
        break;
      default:
        break;
    }
  }
};

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (std::optional<int> code = ParseOptions(argc, argv, options)) return *code;

  // The garden's generators expect masked floating-point exceptions, as in
  // the demo; the desktop-API layer is only used by the texture loaders'
  // message boxes, which the headless backend answers and logs.
  MaskFloatingPointExceptions();
  UseHeadlessPlatform(options.width, options.height);

  SdlWindow sdl;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(std::string("cannot open a display: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  sdl.window = SDL_CreateWindow("Garden studio", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!sdl.window) return Fail(std::string("cannot open the window: ") + SDL_GetError());
  sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context) return Fail(std::string("cannot create a GL context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(sdl.window, sdl.context);
  SDL_GL_SetSwapInterval(1);
  if (std::string e = BindGL(); !e.empty()) return Fail(e);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the program
  ImGui::StyleColorsDark();
  // Tighter rows, so the whole panel fits beside an 800-pixel-high view.
  ImGui::GetStyle().ItemSpacing.y = 3;
  ImGui::GetStyle().FramePadding.y = 2;
  ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.context);
  ImGui_ImplOpenGL2_Init();

  {
    Studio studio(options.textureDir);
    if (std::string e = studio.Start(options.garden); !e.empty()) Announce("studio: " + e);
    Announce(DescribeScene(studio));
    PanelState panel;
    FrameTimes times;
    Drags drags;
    bool running = true;
    long frame = 0;
    auto last = std::chrono::steady_clock::now();
    while (running) {
      int width = 0, height = 0;
      SDL_GL_GetDrawableSize(sdl.window, &width, &height);
      const int gardenWidth = std::max(1, width - kPanelWidth);

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        drags.Handle(e, studio.View(), ImGui::GetIO().WantCaptureMouse || mx >= gardenWidth);
      }

      ImGui_ImplOpenGL2_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      DrawPanel(studio, panel, times, static_cast<float>(gardenWidth), static_cast<float>(width - gardenWidth),
                static_cast<float>(height));
      ImGui::Render();

      studio.Draw(gardenWidth, height);
      if (panel.pictureRequested) {
        panel.pictureRequested = false;
        const std::string error = studio.SavePicture(panel.picturePath);
        panel.outputFailed = !error.empty();
        panel.outputStatus = error.empty() ? "wrote " + panel.picturePath : error;
        Announce(error.empty() ? "studio: picture " + panel.picturePath : "studio: picture failed: " + error);
      }
      ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
      SDL_GL_SwapWindow(sdl.window);

      const auto now = std::chrono::steady_clock::now();
      times.Add(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      if (options.printWidgets && ++frame == 3) {
        for (const auto& [name, r] : panel.widgets) {
          std::string id = name;
          for (char& c : id) c = c == ' ' ? '_' : c;
          Announce("studio: widget " + id + " " + std::to_string(r[0]) + " " + std::to_string(r[1]) + " " +
                   std::to_string(r[2]) + " " + std::to_string(r[3]));
        }
      }
    }
    Announce("studio: closed");
  }

  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  UnbindGL();
  return 0;
}
