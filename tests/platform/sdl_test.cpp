// The SDL backend on a real X server (Xvfb): a window opens with a GL
// context, receives synthetic input through xdotool and closes; a window
// without a context appears when messages are pumped; under a window
// manager (twm, openbox) a window measures what was asked for frame
// included, and a caption-less one none; a message box appears and is
// answered; and without a display the program says so in one line and
// exits non-zero. Skipped where Xvfb or xdotool is missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform_fixture.h"

// The leak checker of sanitizer builds (for this whole test program): SDL
// and the system libraries under it (D-Bus, X11, the GL driver and its
// dispatch) keep process-lifetime allocations that are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:_dri.so\nleak:libLLVM\n"
         "leak:libSDL2-2.0.so\nleak:libGLdispatch.so\nleak:libEGL_mesa.so\n";
}
// Those libraries are built without frame pointers: unwind allocations
// fully so the suppressions can see which library made them.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

bool Installed(const char* path) { return access(path, X_OK) == 0; }

// An Xvfb server on a display of its own for the lifetime of the object;
// it does not reset when its last client leaves (a client connecting during
// a reset is refused).
class Xvfb {
 public:
  Xvfb() {
    display_ = 90 + static_cast<int>(getpid() % 100);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display_);
    pid_ = fork();
    if (pid_ == 0) {
      const std::string name = ":" + std::to_string(display_);
      execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && !ready_; ++i) {  // up to 10 s
      struct stat st;
      ready_ = stat(socket.c_str(), &st) == 0;
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  std::string name() const { return ":" + std::to_string(display_); }

 private:
  int display_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
};

int RunX(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " timeout 10 " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

// Pumps messages (dispatching them) until `done` or about five seconds.
template <class Done>
bool PumpUntil(Done done) {
  for (int i = 0; i < 500; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool Received(UINT msg, WPARAM wParam) {
  for (const auto& r : ReceivedLog())
    if (r.msg == msg && r.wParam == wParam) return true;
  return false;
}

class SdlTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("/usr/bin/Xvfb") || !Installed("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    xvfb_ = std::make_unique<Xvfb>();
    if (!xvfb_->ready()) GTEST_SKIP() << "Xvfb did not start";
    setenv("DISPLAY", xvfb_->name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    UseSdlPlatform();
    ReceivedLog().clear();
  }
  void TearDown() override {
    UseHeadlessPlatform(1920, 1080);  // closes the SDL backend before the server goes
    xvfb_.reset();
  }
  std::unique_ptr<Xvfb> xvfb_;
};

TEST_F(SdlTest, WindowOpensTakesInputAndCloses) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  WNDCLASSA wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "GLWindow";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hwnd = CreateWindowExA(0, "GLWindow", "Generazione", 0x96CA0000, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(ReceivedMessages().front(), WM_CREATE);
  RECT r;
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 800);  // the outer size is the request
  EXPECT_EQ(r.bottom - r.top, 600);

  HDC dc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR req;
  req.nSize = 40;
  req.nVersion = 1;
  req.dwFlags = 0x1067;
  req.cColorBits = req.cAlphaBits = req.cAccumBits = req.cDepthBits = req.cStencilBits = req.cAuxBuffers = 32;
  req.iLayerType = 1;
  const int format = ChoosePixelFormat(dc, &req);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc, format, &req));
  HGLRC rc = wglCreateContext(dc);  // granted after relaxing what the server lacks
  ASSERT_NE(rc, nullptr);
  EXPECT_TRUE(wglMakeCurrent(dc, rc));
  EXPECT_TRUE(SwapBuffers(dc));

  // The pointer over the window gives it the keyboard (no window manager).
  ASSERT_EQ(RunX(xvfb_->name(), "xdotool mousemove 100 120"), 0);
  EXPECT_TRUE(PumpUntil([] {
    for (const auto& m : ReceivedLog())
      if (m.msg == WM_MOUSEMOVE && m.lParam == MAKELPARAM(100, 120)) return true;
    return false;
  }));
  ASSERT_EQ(RunX(xvfb_->name(), "xdotool key a"), 0);
  EXPECT_TRUE(PumpUntil([] { return Received(WM_KEYDOWN, 'A') && Received(WM_KEYUP, 'A'); }));

  // A captured drag keeps reporting past the window's edges; left of and
  // above the client area the coordinates wrap to 16 bits.
  ASSERT_TRUE(MoveWindow(hwnd, 100, 100, 800, 600, FALSE));
  ASSERT_EQ(RunX(xvfb_->name(), "xdotool mousemove 200 200 mousedown 1"), 0);
  ASSERT_TRUE(PumpUntil([] { return Received(WM_LBUTTONDOWN, MK_LBUTTON); }));
  SetCapture(hwnd);
  ReceivedLog().clear();
  ASSERT_EQ(RunX(xvfb_->name(), "xdotool mousemove 90 95"), 0);
  EXPECT_TRUE(PumpUntil([] {
    for (const auto& m : ReceivedLog())
      if (m.msg == WM_MOUSEMOVE && m.lParam == MAKELPARAM(-10, -5)) return true;
    return false;
  }));
  ASSERT_EQ(RunX(xvfb_->name(), "xdotool mouseup 1"), 0);
  ReleaseCapture();

  ASSERT_EQ(RunX(xvfb_->name(), "xdotool mousemove 300 300 key alt+F4"), 0);
  EXPECT_TRUE(PumpUntil([hwnd] { return !IsWindow(hwnd); }));  // WM_CLOSE, then the default destroys
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_TRUE(wglDeleteContext(rc));
}

TEST_F(SdlTest, WindowShownBeforeAnyContextAppearsAtTheNextPump) {
  // A window's SDL window is made with its GL context; one that never gets
  // a context must still appear once the program pumps its messages.
  WNDCLASSA wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Plain";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hwnd = CreateWindowExA(0, "Plain", "plain", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ASSERT_EQ(RunX(xvfb_->name(), "xdotool mousemove 50 40"), 0);
  EXPECT_TRUE(PumpUntil([hwnd] {
    for (const auto& r : ReceivedLog())
      if (r.hwnd == hwnd && r.msg == WM_MOUSEMOVE && r.lParam == MAKELPARAM(50, 40)) return true;
    return false;
  }));
  EXPECT_TRUE(DestroyWindow(hwnd));
}

// A window manager on the test's display for the lifetime of the object,
// with its own defaults (a user's settings stay out).
class WindowManager {
 public:
  WindowManager(const std::string& display, const std::string& name) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("HOME", "/nonexistent", 1);
      setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp(name.c_str(), name.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Running once it redirects the root's requests (up to 10 s).
    const std::string probe = "DISPLAY=" + display + " " GARDEN_BINARY_DIR "/tests/e2e_wm_running";
    for (int i = 0; i < 100 && !running_; ++i) {
      running_ = std::system(probe.c_str()) == 0;
      if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

// Where X has a window named `title`: its client area and the outer
// rectangle of what surrounds it (the window manager's frame, border
// included; the window itself when none does), as left, top, right,
// bottom in screen coordinates.
struct XPlacement {
  RECT client{0, 0, 0, 0};
  RECT outer{0, 0, 0, 0};
};

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  return out;
}

// "x y width height border parent-is-root" of an X window.
bool Geometry(const std::string& display, const std::string& id, RECT& r, bool& topLevel, std::string& parent) {
  const std::string info = Output("DISPLAY=" + display + " xwininfo -children -id " + id + " 2>/dev/null; DISPLAY=" +
                                  display + " xwininfo -id " + id + " 2>/dev/null");
  std::istringstream lines(info);
  std::string line;
  long x = 0, y = 0, w = 0, h = 0, border = 0;
  int found = 0;
  topLevel = false;
  while (std::getline(lines, line)) {
    if (std::sscanf(line.c_str(), "  Absolute upper-left X: %ld", &x) == 1) ++found;
    if (std::sscanf(line.c_str(), "  Absolute upper-left Y: %ld", &y) == 1) ++found;
    if (std::sscanf(line.c_str(), "  Width: %ld", &w) == 1) ++found;
    if (std::sscanf(line.c_str(), "  Height: %ld", &h) == 1) ++found;
    if (std::sscanf(line.c_str(), "  Border width: %ld", &border) == 1) ++found;
    if (line.find("Parent window id:") != std::string::npos) {
      topLevel = line.find("(the root window)") != std::string::npos;
      std::istringstream words(line.substr(line.find(':') + 1));
      words >> parent;
    }
  }
  // xwininfo's corner lies outside the border, its size inside.
  r = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w + 2 * border),
           static_cast<LONG>(y + h + 2 * border)};
  return found == 5;
}

bool Placement(const std::string& display, const std::string& title, XPlacement& p) {
  const std::string tree = Output("DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null");
  const std::size_t at = tree.find("\"" + title + "\"");
  if (at == std::string::npos) return false;
  std::istringstream words(tree.substr(tree.rfind('\n', at) + 1));
  std::string id, parent;
  words >> id;
  bool topLevel = false;
  if (!Geometry(display, id, p.client, topLevel, parent)) return false;
  p.outer = p.client;
  for (int depth = 0; depth < 8 && !topLevel; ++depth) {
    id = parent;
    if (!Geometry(display, id, p.outer, topLevel, parent)) return false;
  }
  return topLevel;
}

// Makes a GL context for the window (its SDL window is made and mapped
// with it).
HGLRC GlContext(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR req;
  req.nSize = 40;
  req.nVersion = 1;
  req.dwFlags = 0x1067;
  req.cColorBits = req.cDepthBits = 24;
  req.iLayerType = 1;
  const int format = ChoosePixelFormat(dc, &req);
  if (format == 0 || !SetPixelFormat(dc, format, &req)) return nullptr;
  return wglCreateContext(dc);
}

void ExpectRect(const RECT& got, const RECT& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST_F(SdlTest, UnderAWindowManagerTheOuterRectangleIsWhatWasAskedFor) {
  if (access(GARDEN_BINARY_DIR "/tests/e2e_wm_running", X_OK) != 0) GTEST_SKIP() << "e2e_wm_running not built";
  WNDCLASSA wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Framed";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // twm announces no EWMH support (the frame is measured from the window
  // tree); openbox does (it names the frame before the window is mapped).
  int ran = 0;
  for (const char* name : {"twm", "openbox"}) {
    if (access(("/usr/bin/" + std::string(name)).c_str(), X_OK) != 0) continue;
    SCOPED_TRACE(name);
    ++ran;
    WindowManager wm(xvfb_->name(), name);
    ASSERT_TRUE(wm.running());
    ReceivedLog().clear();

    // Windowed: 800 x 600 frame included at the default place, the top-left
    // corner; later moved by the program.
    HWND hwnd = CreateWindowExA(0, "Framed", "framed window", 0x96CA0000, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    HGLRC rc = GlContext(hwnd);
    ASSERT_NE(rc, nullptr);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_TRUE(client.right < 800 || client.bottom < 600) << "no frame learnt";
    // The manager's answer is in the queue: WM_SIZE with the client size.
    EXPECT_TRUE(PumpUntil([&] {
      for (const auto& m : ReceivedLog())
        if (m.msg == WM_SIZE && m.lParam == MAKELPARAM(client.right, client.bottom)) return true;
      return false;
    }));
    for (const POINT to : {POINT{0, 0}, POINT{100, 50}}) {
      if (to.x || to.y) {
        ASSERT_TRUE(MoveWindow(hwnd, to.x, to.y, 800, 600, FALSE));
      }
      const RECT outer{to.x, to.y, to.x + 800, to.y + 600};
      XPlacement x;
      RECT r;
      // The frame gets there, and the record hears of it, within the
      // pump's bounded wait.
      EXPECT_TRUE(PumpUntil([&] {
        return Placement(xvfb_->name(), "framed window", x) && x.outer.left == to.x && x.outer.top == to.y &&
               GetWindowRect(hwnd, &r) && r.left == to.x && r.top == to.y;
      }));
      ExpectRect(x.outer, outer, "the frame on the screen");
      ASSERT_TRUE(GetWindowRect(hwnd, &r));
      ExpectRect(r, outer, "GetWindowRect");
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      ASSERT_TRUE(GetClientRect(hwnd, &r));
      ExpectRect(x.client, RECT{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom}, "the client area");
    }
    wglDeleteContext(rc);
    EXPECT_TRUE(DestroyWindow(hwnd));

    // Caption-less, of the screen's size: no frame, the whole screen.
    hwnd = CreateWindowExA(0, "Framed", "full screen", 0x96880000, 0, 0, 1024, 768, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    rc = GlContext(hwnd);
    ASSERT_NE(rc, nullptr);
    XPlacement x;
    EXPECT_TRUE(PumpUntil([&] { return Placement(xvfb_->name(), "full screen", x); }));
    ExpectRect(x.outer, RECT{0, 0, 1024, 768}, "the window with what surrounds it");
    ExpectRect(x.client, RECT{0, 0, 1024, 768}, "the client area");
    RECT r;
    ASSERT_TRUE(GetClientRect(hwnd, &r));
    ExpectRect(r, RECT{0, 0, 1024, 768}, "GetClientRect");
    wglDeleteContext(rc);
    EXPECT_TRUE(DestroyWindow(hwnd));
  }
  if (ran == 0) GTEST_SKIP() << "neither twm nor openbox is installed";
}

TEST_F(SdlTest, MessageBoxAppearsAndIsAnswered) {
  // The box runs in a child process so that a box that never appears
  // cannot hold the test; the child's exit code is the answer.
  const pid_t child = fork();
  if (child == 0) {
    const int answer = MessageBoxA(nullptr, "Settare lo schermo intero?  \xE8", "Video!", MB_YESNO | MB_ICONQUESTION);
    _exit(answer);
  }
  // Click Yes: the box is centred horizontally with its two buttons either
  // side of the middle, in the upper part of the screen; try a few heights.
  int status = 0;
  bool done = false;
  const int heights[] = {295, 290, 300, 285, 305, 280, 310};
  for (int i = 0; i < 21 && !done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RunX(xvfb_->name(), "xdotool mousemove 466 " + std::to_string(heights[i % 7]) + " click 1");
    done = waitpid(child, &status, WNOHANG) == child;
  }
  if (!done) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(done) << "the box did not close";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), IDYES);
}

struct LocaleCase {
  const char* what;
  bool otherThread;  // a second thread runs while the box is asked for
  int expected;      // the child's exit code
};

TEST_F(SdlTest, ABoxInALocaleTheXServerLacksFallsBackToTheCLocaleOnlyWhileSingleThreaded) {
  // A locale glibc knows and Xlib does not: the C.UTF-8 locale under a new
  // name. The box's first try fails there; the C locale's box follows,
  // unless another thread might be reading the environment.
  const std::string dir = testing::TempDir() + "garden-locale";
  if (std::system(("rm -rf " + dir + " && mkdir -p " + dir + " && cp -r /usr/lib/locale/C.utf8 " + dir +
                   "/zz_ZZ.UTF-8 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no C.utf8 locale to copy";
  constexpr int kNoBoxEnvironmentKept = 42;
  const std::vector<LocaleCase> cases = {
      {"one thread: the C locale's box is answered", false, IDYES},
      {"two threads: no box, the environment untouched", true, kNoBoxEnvironmentKept},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = fork();
    if (child == 0) {
      setenv("LOCPATH", dir.c_str(), 1);
      setenv("LANG", "zz_ZZ.UTF-8", 1);
      unsetenv("LC_ALL");
      std::thread other;
      bool stop = false;
      if (c.otherThread) other = std::thread([&stop] {
        while (!__atomic_load_n(&stop, __ATOMIC_SEQ_CST)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      });
      const int answer = MessageBoxA(nullptr, "Settare lo schermo intero?", "Video!", MB_YESNO | MB_ICONQUESTION);
      const char* all = std::getenv("LC_ALL");
      int code = 99;
      if (!c.otherThread && all && std::string(all) == "C") code = answer;  // C stays for later boxes
      if (c.otherThread && !all && answer == 0) code = kNoBoxEnvironmentKept;
      if (c.otherThread) {
        __atomic_store_n(&stop, true, __ATOMIC_SEQ_CST);
        other.join();
      }
      _exit(code);
    }
    int status = 0;
    bool done = false;
    const int heights[] = {295, 290, 300, 285, 305, 280, 310};
    for (int i = 0; i < 21 && !done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!c.otherThread)
        RunX(xvfb_->name(), "xdotool mousemove 466 " + std::to_string(heights[i % 7]) + " click 1");
      done = waitpid(child, &status, WNOHANG) == child;
    }
    if (!done) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(done) << "the child did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.expected);
  }
}

TEST(SdlNoDisplay, SaysSoInOneLineAndExitsNonZero) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        UseSdlPlatform();
        GetSystemMetrics(SM_CXSCREEN);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "^garden: cannot open a display: [^\n]+\n$");
}

}  // namespace
