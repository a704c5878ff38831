/*
 * Locates the tools' data folders and runs work with another current folder. DefaultTextureDir
 * checks for gras.bmp in the current folder, then in the installed share folder beside the
 * executable, and otherwise falls back to the build's run folder; SpeciesLibraryDir starts from
 * it.
 */
#include "export/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string InFolder(const std::string& dir, const std::function<void()>& work) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "texture folder '" + dir + "' not found";
  // The old folder is saved first so it can be restored after `work`; an error from restoring
  // comes after `work` has already run.
  const std::filesystem::path old = std::filesystem::current_path(ec);
  if (ec) return "cannot read the current folder: " + ec.message();
  std::filesystem::current_path(dir, ec);
  if (ec) return "cannot enter texture folder '" + dir + "': " + ec.message();
  work();
  std::filesystem::current_path(old, ec);
  if (ec) return "cannot return to '" + old.string() + "': " + ec.message();
  return {};
}

std::string DefaultTextureDir() {
  std::error_code ec;
  if (std::filesystem::exists("gras.bmp", ec)) return ".";
  // Linux's link to the running executable; if it cannot be read, the current folder is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  // Installed: PREFIX/bin/tool and PREFIX/share/garden. In the build tree:
  // build/tools/tool and build/run.
  const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "garden";
  if (std::filesystem::exists(installed / "gras.bmp", ec)) return installed.string();
  // This last fallback is returned without checking that it exists.
  return (exe.parent_path().parent_path() / "run").string();
}

std::string SpeciesLibraryDir() {
  // An empty GARDEN_SPECIES counts as unset.
  if (const char* env = std::getenv("GARDEN_SPECIES"); env != nullptr && *env != '\0') return env;
  return (std::filesystem::path(DefaultTextureDir()) / "species").string();
}
