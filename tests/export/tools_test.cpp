// The two tools as a person runs them: bad options fail with one clear line
// on stderr and leave no file behind; good runs write exactly their files;
// interrupted runs leave the old files whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

using exporttest::RunTool;
using exporttest::ScratchDir;
using exporttest::ToolPath;

// One invocation that must be rejected. Its stderr line must contain the message, and the exit
// code defaults to 2, so only cases whose options are accepted but whose work then fails need to
// set 1.
struct BadRun {
  std::string args;      // "{dir}" stands for the scratch folder
  std::string message;   // expected in the one line on stderr
  int exitCode = 2;      // 2: bad options or values; 1: the work failed
};

std::string Expand(std::string s, const std::string& dir) {
  for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;) s.replace(at, 5, dir);
  return s;
}

// The two folders named like outputs give the "it is a folder" cases a target. The listing is
// taken once before any run, so every case must leave exactly those two entries, and a file left
// by one case also fails the cases after it. env is put in front of the command, as a prefix of
// variable assignments.
void ExpectCleanFailures(const char* tool, const std::vector<BadRun>& cases, const std::string& env = "") {
  ScratchDir dir(std::string(tool) + "-bad");
  std::filesystem::create_directory(dir / "folder.glb");
  std::filesystem::create_directory(dir / "folder.png");
  const std::set<std::string> before = dir.Files();
  for (const BadRun& c : cases) {
    const std::string args = Expand(c.args, dir.path.string());
    SCOPED_TRACE(args);
    // Stderr goes to a file beside the scratch folder, not inside it, so capturing it never counts
    // as a file left behind.
    const auto r = RunTool(env + ToolPath(tool) + " " + args, dir.path.string() + ".stderr.txt");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // rfind with position 0 only matches at the start, so this checks that stderr begins with the
    // tool's name and a colon.
    EXPECT_EQ(r.err.rfind(std::string(tool) + ": ", 0), 0u) << r.err;
    // Messages are expanded too, because many of them quote the paths given on the command line.
    EXPECT_NE(r.err.find(Expand(c.message, dir.path.string())), std::string::npos) << r.err;
    // Exactly one newline means the failure is a single line, with no usage text or second error
    // after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(dir.Files(), before) << "files left behind";
  }
}

// The cases that expect 1 are the ones where the options parse but the work fails: a texture
// folder without the right files, or an output that cannot be written.
TEST(ExportTools, ExportRejectsBadOptionsAndWritesNothing) {
  ExpectCleanFailures("garden_export", {
      {"--plant Quercia {dir}/a.glb", "--plant: no plant 'Quercia' in the garden (Cespuglio, Fico,"},
      {"--seed abc {dir}/a.glb", "--seed: 'abc' is not a whole number"},
      {"--seed 4294967296 {dir}/a.glb", "--seed: 4294967296 is out of range"},
      {"--seed=1.5 {dir}/a.glb", "--seed: '1.5' is not a whole number"},
      {"--plant Fico --levels x {dir}/a.glb", "--levels: 'x' is not a whole number"},
      {"--plant Fico --levels 99 {dir}/a.glb", "--levels: 99 is above 7"},
      {"--plant Erba --levels 2 {dir}/a.glb", "--levels: Erba (a grass) has no levels"},
      {"--quality 5 {dir}/a.glb", "--quality and --levels need --plant"},
      {"--frobnicate {dir}/a.glb", "unknown option '--frobnicate'"},
      {"{dir}/a.glb --seed", "--seed: 1 required INT missing"},
      {"{dir}/a.stl", "must end in .gltf, .glb, .obj, .html or .garden"},
      {"{dir}/a.glb {dir}/b.glb", "more than one output path"},
      {"", "no output path"},
      {"--textures {dir}/nowhere {dir}/a.glb", "texture folder '{dir}/nowhere' not found"},
      {"--textures {dir} {dir}/a.glb", "texture", 1},
      {"{dir}/missing/a.glb", "cannot write '{dir}/missing/a.glb'", 1},
      {"{dir}/missing/a.obj", "cannot write '{dir}/missing/a.obj'", 1},
      {"{dir}/folder.glb", "cannot write '{dir}/folder.glb': it is a folder", 1},
      {"--lod 3 {dir}/a.glb", "--lod: 3 is not 0..2"},
      {"--lod -1 {dir}/a.glb", "--lod: -1 is not 0..2"},
      {"--lod one {dir}/a.glb", "--lod: 'one' is not a whole number"},
      {"--lod 1 --lods {dir}/a.glb", "one level of detail and all levels exclude each other"},
      {"--lod-files {dir}/a.glb", "--lod-files needs --lods"},
      {"--lods --lod-files {dir}/a.html", "one file per level is written as .glb, .gltf or .obj"},
      {"--compress {dir}/a.obj", "--compress: compact files are .glb, .gltf or .html, not '{dir}/a.obj'"},
      {"--compress {dir}/a.garden", "--compress writes models; a .garden output is the document"},
      {"--garden {dir}/none.garden {dir}/a.glb", "{dir}/none.garden: cannot read"},
      {"--garden {dir}/folder.glb {dir}/a.glb", "{dir}/folder.glb: cannot read"},
      {"--garden " GARDEN_SOURCE_DIR "/gardens/forest-1000.garden --plant 'palm 0 (forest)' --quality 3 {dir}/a.glb",
       "--plant: 'palm 0 (forest)' is a scatter's plant: its quality and levels are its scatter's"},
  });
}

// Sizes must be WIDTHxHEIGHT with each side in 1..8192, and a bare --plant takes the path as its
// value, which leaves no output path.
TEST(ExportTools, SnapshotRejectsBadOptionsAndWritesNothing) {
  ExpectCleanFailures("garden_snapshot", {
      {"--size 0x600 {dir}/a.png", "--size: '0x600' is not WIDTHxHEIGHT"},
      {"--size 800 {dir}/a.png", "--size: '800' is not WIDTHxHEIGHT"},
      {"--size 9000x600 {dir}/a.png", "--size: '9000x600' is not WIDTHxHEIGHT (1..8192 each)"},
      {"--xrot ten {dir}/a.png", "--xrot: 'ten' is not a number"},
      {"--YRot=nan {dir}/a.png", "--yrot: 'nan' is not a finite number"},
      {"--depth 1e99 {dir}/a.png", "--depth: 1e99 is out of range"},
      {"--seed x {dir}/a.png", "--seed: 'x' is not a whole number"},
      {"--lod 5 {dir}/a.png", "--lod: 5 is not 0..2"},
      {"--textures {dir}/nowhere {dir}/a.png", "texture folder '{dir}/nowhere' not found"},
      {"--textures {dir} {dir}/a.png", "texture files missing in '{dir}': gras.bmp, corteccia01.bmp,"},
      {"--plant Quercia {dir}/a.png", "--plant: no plant 'Quercia' in the garden (Cespuglio, Fico,"},
      {"--plant {dir}/a.png", "no output path"},
      {"--zoom 2 {dir}/a.png", "unknown option '--zoom'"},
      {"{dir}/a.jpg", "must end in .png"},
      {"{dir}/missing/a.png", "cannot write '{dir}/missing/a.png'", 1},
      {"{dir}/folder.png", "it is a folder", 1},
  });
}

// --help is the usage on standard output and a success, for every tool.
TEST(ExportTools, HelpPrintsUsageAndSucceeds) {
  // Every tool must accept --help, and its usage must mention --garden.
  for (const char* tool : {"garden_export", "garden_snapshot", "garden_report"}) {
    SCOPED_TRACE(tool);
    ScratchDir dir(std::string(tool) + "-help");
    // The subshell redirects stdout to out.txt, so RunTool's stderr capture holds only stderr, and
    // that must stay empty on success.
    const auto r = RunTool("(" + ToolPath(tool) + " --help > " + (dir / "out.txt") + ")", dir.path.string() + ".stderr.txt");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string out = exporttest::ReadText(dir / "out.txt");
    EXPECT_NE(out.find("Usage: " + std::string(tool)), std::string::npos) << out;
    EXPECT_NE(out.find("--garden"), std::string::npos) << out;
  }
}

TEST(ExportTools, ExportWritesExactlyItsFiles) {
  ScratchDir dir("export-good");
  struct Case {
    std::string args;
    std::set<std::string> files;
  };
  // An .obj export writes the model, its material file and fifteen pictures named garden_ plus
  // bmp0 to bmp5 and tga0 to tga8.
  std::set<std::string> objFiles = {"garden.obj", "garden.mtl"};
  for (const char* t : {"bmp0", "bmp1", "bmp2", "bmp3", "bmp4", "bmp5", "tga0", "tga1", "tga2", "tga3", "tga4", "tga5",
                        "tga6", "tga7", "tga8"}) {
    objFiles.insert(std::string("garden_") + t + ".png");
  }
  std::set<std::string> lodObjFiles = objFiles;
  // With --lods the .obj keeps its plain name and gains two more models, garden_LOD1.obj and
  // garden_LOD2.obj. A single-file format such as .html stays one file.
  lodObjFiles.insert({"garden_LOD1.obj", "garden_LOD2.obj"});
  const std::vector<Case> cases = {
      {"{dir}/garden.glb", {"garden.glb"}},
      {"--plant Canna[1] --levels 3 --seed 5 {dir}/cane.gltf", {"cane.gltf"}},
      {"{dir}/garden.obj", objFiles},
      {"--lod 2 {dir}/light.glb", {"light.glb"}},
      {"--lods {dir}/garden.obj", lodObjFiles},
      {"--plant Palma1 --lods {dir}/palm.html", {"palm.html"}},
      {"--garden " GARDEN_SOURCE_DIR "/gardens/forest-1000.garden --plant 'palm 0 (forest)' {dir}/palm.glb",
       {"palm.glb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Each case starts from an empty folder, so the file set compared below is only what this run
    // wrote.
    std::filesystem::remove_all(dir.path);
    std::filesystem::create_directories(dir.path);
    const auto r = RunTool(ToolPath("garden_export") + " " + Expand(c.args, dir.path.string()),
                       dir.path.string() + ".stderr.txt");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Files(), c.files);
  }
}

TEST(ExportTools, AFailedExportLeavesTheOldFileAsItWas) {
  ScratchDir dir("export-keep");
  const std::string path = dir / "garden.glb";
  // The existing output holds the three bytes "old", so a failed run that touched it would show up
  // in ReadText.
  ASSERT_TRUE(WriteBytes(path, {'o', 'l', 'd'}));
  const auto r = RunTool(ToolPath("garden_export") + " --textures " + (dir / "nowhere") + " " + path,
                     dir.path.string() + ".stderr.txt");
  // A texture folder that does not exist makes the export fail. The old file must keep its bytes,
  // and nothing else may appear.
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(exporttest::ReadText(path), "old");
  EXPECT_EQ(dir.Files(), (std::set<std::string>{"garden.glb"}));
}

// Ctrl+C, kill and a closed terminal while the files are being written:
// the old files stay as they were, no temporary is left, and the signal
// still ends the program.
TEST(ExportTools, AnInterruptedExportLeavesTheOldFilesAndNoTemporary) {
  // Up to five attempts are made for each signal. An attempt only counts when the child is caught
  // while a temporary exists.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    bool caught = false;
    // The export may finish before it is caught writing; a few tries.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      ScratchDir dir("export-interrupted");
      const std::string path = dir / "garden.obj";
      ASSERT_TRUE(WriteBytes(path, {'o', 'l', 'd'}));
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      // The child resets the three signals and replaces itself with the tool. --lods on an .obj
      // writes many files, which gives the parent time to see a temporary. _exit(127) runs only if
      // execl fails, so the child never goes on into the test's code.
      if (child == 0) {
        // As from a terminal: the signals at their defaults, whatever the
        // test runner set.
        for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
        const std::string tool = ToolPath("garden_export"), textures = exporttest::RunFolder();
        execl(tool.c_str(), tool.c_str(), "--textures", textures.c_str(), "--lods", path.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      // The parent polls without blocking until the child exits or a name containing ".tmp"
      // appears. It then sends the signal and waits for the child to end.
      while (waitpid(child, &status, WNOHANG) == 0) {
        for (const std::string& f : dir.Files()) caught |= f.find(".tmp") != std::string::npos;
        if (caught) {
          kill(child, signal);
          waitpid(child, &status, 0);
          break;
        }
      }
      // A run that finished before a temporary was seen proves nothing, so that attempt is
      // discarded.
      if (!caught) continue;
      // The tool must end by the signal itself rather than exit normally, and only the original
      // file may remain.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
      EXPECT_EQ(exporttest::ReadText(path), "old");
      EXPECT_EQ(dir.Files(), (std::set<std::string>{"garden.obj"}));
    }
    // This fails only when all five attempts finished writing before any temporary was seen.
    EXPECT_TRUE(caught) << "the export was never caught writing its files";
  }
}

}  // namespace
