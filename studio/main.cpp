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
#include <unistd.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "export/folders.h"
#include "document/garden_file.h"
#include "export/tool_options.h"
#include "studio/picking.h"
#include "platform/headless.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "studio/background_export.h"
#include "studio/frame_times.h"
#include "studio/panel.h"
#include "studio/studio.h"
#include "studio/view_cache.h"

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

// The mouse over the garden. A left drag turns it and a right drag (or
// the wheel) moves it nearer or farther, as in the demo; a left click picks
// the plant under the pointer (or, while placing, adds one on the ground);
// a left drag that starts on the selected plant moves it over the ground.
struct ViewMouse {
  bool turning = false, moving = false, carrying = false, panning = false;
  bool pressed = false;  // the left button went down over the view
  int pressX = 0, pressY = 0, travel = 0;

  bool Active() const { return turning || moving || carrying || panning; }

  void Handle(const SDL_Event& e, Studio& studio, PanelState& panel, bool overPanel, int viewWidth,
              int viewHeight) {
    Camera& camera = studio.View();
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (overPanel) break;
        if (e.button.button == SDL_BUTTON_LEFT) {
          pressed = true;
          pressX = e.button.x;
          pressY = e.button.y;
          travel = 0;
          const ViewRay ray = RayAt(camera, e.button.x, e.button.y, viewWidth, viewHeight);
          const std::optional<std::size_t> plant = PlantAt(studio.Settings().garden, ray);
          carrying = !panel.placing && plant && plant == studio.Selected();
          turning = !carrying;
        }
        if (e.button.button == SDL_BUTTON_MIDDLE) panning = true;
        if (e.button.button == SDL_BUTTON_RIGHT) {
          // Shift+right drag pans, for a mouse without a middle button.
          if ((SDL_GetModState() & KMOD_SHIFT) != 0) panning = true;
          else moving = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (pressed && travel < 4) Click(studio, panel, e.button.x, e.button.y, viewWidth, viewHeight);
          if (carrying && travel >= 4 && studio.Selected()) {
            const GardenPlant& p = studio.Settings().garden.plants[*studio.Selected()];
            char where[64];
            std::snprintf(where, sizeof where, " to %.2f %.2f", p.position[0], p.position[2]);
            Announce("studio: moved " + PlantLabel(studio.Settings().garden, *studio.Selected()) + where);
          }
          pressed = turning = carrying = false;
        }
        if (e.button.button == SDL_BUTTON_RIGHT) moving = panning = false;
        if (e.button.button == SDL_BUTTON_MIDDLE) panning = false;
        break;
      case SDL_MOUSEMOTION:
        travel += std::abs(e.motion.xrel) + std::abs(e.motion.yrel);
        if (carrying && travel >= 4) {
          const ViewRay ray = RayAt(camera, e.motion.x, e.motion.y, viewWidth, viewHeight);
          if (const std::optional<std::array<float, 3>> ground = GroundPoint(ray)) {
            studio.EditSelected([&ground](GardenPlant& p) {
              p.position[0] = (*ground)[0];
              p.position[2] = (*ground)[2];
            });
          }
        }
        if (turning && travel >= 4) camera.Turn(e.motion.xrel, e.motion.yrel);
        if (moving) camera.Move(e.motion.yrel);
        if (panning) camera.Pan(e.motion.xrel, e.motion.yrel, viewHeight);
        break;
      case SDL_MOUSEWHEEL:
        if (!overPanel) camera.Wheel(e.wheel.preciseY);
        break;
      default:
        break;
    }
  }

  static void Click(Studio& studio, PanelState& panel, int x, int y, int viewWidth, int viewHeight) {
    const ViewRay ray = RayAt(studio.View(), x, y, viewWidth, viewHeight);
    if (panel.placing) {
      if (const std::optional<std::array<float, 3>> ground = GroundPoint(ray)) {
        AnnounceChange(studio, studio.AddPlant(panel.placeKind, *ground));
      }
      return;
    }
    studio.Select(PlantAt(studio.Settings().garden, ray));
    if (studio.Selected()) {
      Announce("studio: selected " + PlantLabel(studio.Settings().garden, *studio.Selected()));
    }
  }
};

// The editor's keys; none while a text field has the keyboard.
void HandleKey(const SDL_KeyboardEvent& key, Studio& studio, PanelState& panel) {
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0, shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  switch (key.keysym.sym) {
    case SDLK_z:
      if (ctrl) AnnounceChange(studio, shift ? studio.Redo() : studio.Undo());
      break;
    case SDLK_y:
      if (ctrl) AnnounceChange(studio, studio.Redo());
      break;
    case SDLK_s:
      if (ctrl && shift) RequestSaveAs(studio, panel);
      else if (ctrl) RequestSave(studio, panel);
      break;
    case SDLK_o:
      if (ctrl) RequestOpen(studio, panel);
      break;
    case SDLK_n:
      if (ctrl) RequestNew(studio, panel);
      break;
    case SDLK_q:
      if (ctrl) RequestQuit(studio, panel);
      break;
    case SDLK_d:
      if (ctrl) AnnounceChange(studio, studio.DuplicateSelected());
      break;
    case SDLK_f:
      if (!ctrl) studio.FrameSelected();
      break;
    case SDLK_F1:
      panel.showHelp = true;
      break;
    case SDLK_DELETE:
      AnnounceChange(studio, studio.DeleteSelected());
      break;
    case SDLK_ESCAPE:
      if (panel.placing) panel.placing = false;
      else RequestQuit(studio, panel);
      break;
    default:
      break;
  }
}

// Writes the picture of the view just drawn to the Output page's picture
// file. Says how it went in the status area and on stdout.
void WritePicture(const Studio& studio, PanelState& panel) {
  const std::string error = studio.SavePicture(panel.picturePath);
  SetStatus(panel, error.empty() ? "wrote " + panel.picturePath : error,
            error.empty() ? StatusKind::Done : StatusKind::Failed);
  Announce(error.empty() ? "studio: picture " + panel.picturePath : "studio: picture failed: " + error);
  panel.output.reset();
  panel.outputConfirmed = false;
}

// The export's outcome, in the status area and on stdout.
void ReportExport(PanelState& panel, const std::string& path, const std::string& error) {
  panel.exporting = false;
  SetStatus(panel, error.empty() ? "wrote " + path : error, error.empty() ? StatusKind::Done : StatusKind::Failed);
  Announce(error.empty() ? "studio: exported " + path : "studio: export failed: " + error);
}

// The Output page's export: started in the background once confirmed,
// followed while it runs, stopped when the panel asks.
void FollowExport(const Studio& studio, PanelState& panel, BackgroundExport& background) {
  if (panel.cancelExport) {
    panel.cancelExport = false;
    if (background.Running()) {
      const std::string path = background.Path();
      background.Cancel();
      panel.exporting = false;
      SetStatus(panel, "export of " + path + " cancelled; nothing written", StatusKind::Done);
      Announce("studio: export cancelled " + path);
    }
  }
  if (panel.output == OutputKind::Model && panel.outputConfirmed) {
    panel.output.reset();
    panel.outputConfirmed = false;
    const std::string error =
        background.Start(studio.Settings(), studio.TextureDir(), panel.exportPath, panel.allLevels);
    if (!error.empty()) {
      ReportExport(panel, panel.exportPath, error);
      return;
    }
    Announce("studio: exporting " + panel.exportPath);
  }
  if (!background.Running()) return;
  if (const std::optional<std::string> outcome = background.Poll()) {
    ReportExport(panel, background.Path(), *outcome);
    return;
  }
  char line[64];
  std::snprintf(line, sizeof line, " ... %.1f s", background.Seconds());
  panel.exporting = true;
  SetStatus(panel, "exporting " + background.Path() + line, StatusKind::Busy);
}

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
  // Never smaller than the panel and a usable view beside it.
  SDL_SetWindowMinimumSize(sdl.window, kPanelWidth + 240, 480);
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
    if (std::string e = studio.Start(options.garden, options.gardenFile); !e.empty()) Announce("studio: " + e);
    Announce(DescribeScene(studio));
    PanelState panel;
    // Copies of work a studio lost (a crash, a kill) are offered first;
    // this studio keeps its own a few seconds after each change.
    const std::string recoveryFolder = RecoveryFolder();
    FoundCopies found = FindRecoveryCopies(recoveryFolder, static_cast<int>(getpid()));
    for (const std::string& report : found.reports) Announce("studio: " + report);
    panel.recoveries = std::move(found.copies);
    if (!panel.recoveries.empty()) Announce("studio: recovery offered " + panel.recoveries.front().file);
    RecoveryKeeper keeper(recoveryFolder, static_cast<int>(getpid()));
    Garden noted = studio.Settings().garden;
    std::string notedPath = studio.Path();
    bool recoveryFailed = false;
    panel.printWidgets = options.printWidgets;
    panel.printIn = options.printWidgets ? 3 : 0;
    StudioFrameTimes times;
    ViewCache cache;
    BackgroundExport background;
    // A busy pointer while a heavy change is built and first drawn.
    const std::unique_ptr<SDL_Cursor, decltype(&SDL_FreeCursor)> waitCursor(
        SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT), SDL_FreeCursor);
    bool pointerBusy = false;
    studio.OnLongWork([&waitCursor, &pointerBusy] {
      if (pointerBusy || !waitCursor) return;
      SDL_SetCursor(waitCursor.get());
      pointerBusy = true;
    });
    ViewMouse mouse;
    ImVec2 pointer(-1, -1);
    Uint16 mods = KMOD_NONE;
    std::array<bool, 3> buttons{};  // left, right, middle
    std::string title;
    // Frames still to draw after the last event: the panel settles over a
    // few frames, then the loop sleeps until something happens.
    int busy = 5;
    auto lastLoop = std::chrono::steady_clock::now();
    while (!panel.quit) {
      int width = 0, height = 0;
      SDL_GL_GetDrawableSize(sdl.window, &width, &height);
      const int gardenWidth = std::max(1, width - kPanelWidth);

      // The wind's time follows the clock while it runs; the loop then
      // draws without waiting for events.
      const auto now = std::chrono::steady_clock::now();
      const bool swaying = studio.AdvanceWind(std::chrono::duration<double>(now - lastLoop).count());
      lastLoop = now;
      // The recovery copy is written once the document has been quiet a
      // few seconds; the wait below wakes at least once a second for it.
      if (const std::string e = keeper.Tick(now); !e.empty() && !recoveryFailed) {
        recoveryFailed = true;
        Announce("studio: no recovery copy: " + e);
      }
      SDL_Event e;
      bool got = false;
      if (busy > 0 || swaying) {
        got = SDL_PollEvent(&e) != 0;
        busy = std::max(0, busy - 1);
      } else if (!(got = SDL_WaitEventTimeout(&e, background.Running() ? 100 : 1000) != 0) &&
                 !background.Running()) {
        continue;  // still nothing to show: no frame
      }
      for (; got; got = SDL_PollEvent(&e) != 0) {
        busy = 5;
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) mods = e.key.keysym.mod;
        if (e.type == SDL_MOUSEMOTION) pointer = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
          pointer = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
          if (b >= 0) buttons[static_cast<std::size_t>(b)] = e.type == SDL_MOUSEBUTTONDOWN;
        }
        if (e.type == SDL_QUIT) RequestQuit(studio, panel);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) RequestQuit(studio, panel);
        const bool typing = ImGui::GetIO().WantTextInput;
        // A question or dialog open (as the last frame left the panel) owns
        // every click and key until it closes: none reaches the garden.
        const bool modal = panel.dialog != FileDialog::None || panel.pending != PendingAction::None ||
                           ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        if (e.type == SDL_KEYDOWN && !typing && !modal) HandleKey(e.key, studio, panel);
        // The panel owns its strip, the open question or dialog (drawn over
        // the view) everything, and a held widget the pointer wherever it is.
        mouse.Handle(e, studio, panel,
                     pointer.x >= gardenWidth || modal || ImGui::GetIO().WantCaptureMouse || ImGui::IsAnyItemActive(),
                     gardenWidth, height);
        // Dear ImGui 1.86 keeps the state of buttons and keys, not their
        // events: a press and its release in one frame would be lost, and so
        // would a release and the next press (Backspace typed twice fast).
        // Each button press or release, wheel step, and press or release of
        // a key that types nothing (Return, Backspace, arrows, a shortcut)
        // gets a frame of its own; the rest of the queue waits for the next
        // one. Typed text is queued by Dear ImGui and needs no frame.
        const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
        const bool typesText = key && e.key.keysym.sym >= 32 && e.key.keysym.sym < 127 &&
                               (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL ||
            (key && !typesText)) {
          break;
        }
        // A pointer that moves with a press or a release waiting gets a frame
        // at its new place first, as a person's hand would: the press lands
        // on what it points at, a slider follows to where it is let go.
        SDL_Event waiting;
        if (e.type == SDL_MOUSEMOTION &&
            SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0) {
          break;
        }
      }
      if (panel.quit) break;
      const auto frameStart = std::chrono::steady_clock::now();

      ImGui_ImplOpenGL2_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      // The pointer and buttons as the window's own events last left them
      // (the back end's global queries lag behind under some X servers).
      if (pointer.x >= 0) ImGui::GetIO().MousePos = pointer;
      for (std::size_t b = 0; b < buttons.size(); ++b) ImGui::GetIO().MouseDown[b] = buttons[b];
      // The modifiers as the last key event had them, not as the keyboard is
      // now: a Ctrl+A typed faster than a frame keeps its Ctrl.
      ImGuiIO& io = ImGui::GetIO();
      io.KeyCtrl = (mods & KMOD_CTRL) != 0;
      io.KeyShift = (mods & KMOD_SHIFT) != 0;
      io.KeyAlt = (mods & KMOD_ALT) != 0;
      io.KeySuper = (mods & KMOD_GUI) != 0;
      ImGui::NewFrame();
      DrawPanel(studio, panel, times, static_cast<float>(gardenWidth), static_cast<float>(width - gardenWidth),
                static_cast<float>(height));
      ImGui::Render();

      // The garden is drawn only when its picture would differ from the kept
      // one (and for a picture file, which is read from a fresh drawing).
      // The scatters' areas are outlined while their page is open, and
      // never in a picture file.
      const bool pictureNow = panel.output == OutputKind::Picture && panel.outputConfirmed;
      const bool scatterAreas = panel.shownPage == "Scatters" && !pictureNow;
      const ViewKey key{.scene = studio.SceneVersion(), .selected = studio.Selected(), .camera = studio.View(),
                        .width = gardenWidth, .height = height, .scatterAreas = scatterAreas,
                        .windTime = studio.WindTime()};
      const bool drawGarden = !cache.Holds(key) || pictureNow;
      if (drawGarden) {
        studio.Draw(gardenWidth, height, scatterAreas);
        cache.Keep(key);
      } else {
        cache.Show();
      }
      if (pictureNow) WritePicture(studio, panel);
      ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
      SDL_GL_SwapWindow(sdl.window);
      if (drawGarden) {
        glFinish();  // on screen, not just queued
        studio.Shown();
      }
      if (pointerBusy) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        pointerBusy = false;
      }
      FollowExport(studio, panel, background);
      if (studio.Settings().garden != noted || studio.Path() != notedPath) {
        noted = studio.Settings().garden;
        notedPath = studio.Path();
        keeper.Changed(noted, notedPath, studio.Unsaved(), std::chrono::steady_clock::now());
      }

      // A quiet moment ends an undo step: no widget held, no drag in the view.
      if (!ImGui::IsAnyItemActive() && !mouse.Active()) studio.Settle();
      if (const std::string now = WindowTitle(studio); now != title) {
        title = now;
        SDL_SetWindowTitle(sdl.window, title.c_str());
      }

      const double frameMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
      (drawGarden ? times.garden : times.panel).Add(frameMs);
      if (panel.printIn > 0 && --panel.printIn == 0) {
        for (const auto& [name, r] : panel.widgets) {
          std::string id = name;
          for (char& c : id) c = c == ' ' ? '_' : c;
          Announce("studio: widget " + id + " " + std::to_string(r[0]) + " " + std::to_string(r[1]) + " " +
                   std::to_string(r[2]) + " " + std::to_string(r[3]));
        }
      }
    }
    // An export under way is finished before the window goes.
    if (background.Running()) ReportExport(panel, background.Path(), background.Wait());
    Announce("studio: closed");
  }

  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  UnbindGL();
  return 0;
}
