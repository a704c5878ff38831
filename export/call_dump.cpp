/*
 * Builds the garden at 800×600 on the headless platform with the GL capture installed, runs list
 * compilation and one frame inside the texture folder, then prints each captured call as one line;
 * DumpDigest hashes such a text so tests can compare dumps by one number.
 */
#include "export/call_dump.h"

#include <cstdio>

#include "app/catalogue.h"
#include "app/frame.h"
#include "app/setup.h"
#include "export/folders.h"
#include "platform/headless.h"
#include "render/glcapture.h"
#include "render/glstate.h"
#include "render/random.h"
#include "textures/bmp_texture.h"
#include "textures/tga_texture.h"

namespace {

// A line reads as the list number, the call's name, then each argument as a hexadecimal float.
void AppendCall(std::string& out, const CapturedCall& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%u ", c.list);
  out += buf;
  out += c.name;
  for (int i = 0; i < c.argCount; ++i) {
    // %a: every bit of the double, so that a float rounded differently shows.
    std::snprintf(buf, sizeof buf, " %a", c.arg(i));
    out += buf;
  }
  out += '\n';
}

}  // namespace

std::string DumpGardenCalls(const std::string& textureDir, std::string& error) {
  UseHeadlessPlatform(800, 600);
  InstallGLCapture();
  SetCaptureGeometry(false);
  ResetGardenState();
  Width = 800;
  Height = 600;
  SetUpGardenGL();
  // The loaders open textures by bare name, so compiling and drawing run with the texture folder
  // current.
  error = InFolder(textureDir, [] {
    OpenGL_CreateList();
    OpenGL_Draw();
  });
  if (!error.empty()) return {};
  std::string out;
  for (const CapturedCall& c : CaptureLog()) AppendCall(out, c);
  // Emptying the log lets the next dump start fresh.
  ClearCaptureLog();
  return out;
}

std::uint64_t DumpDigest(const std::string& text) {
  // Standard FNV-1a 64-bit offset basis and prime: each byte is xored in, then multiplied.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}
