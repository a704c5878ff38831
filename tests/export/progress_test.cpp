// The progress line: silent when not shown or while the work is quick; once
// shown it says the latest step with its count, and clearing it leaves a
// clean line for what the tool prints next.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "export/progress.h"

namespace {

using namespace std::chrono_literals;

std::string Written(std::FILE* f) {
  std::fflush(f);
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(TerminalProgress, ShowsTheLatestStepOnlyWhenAskedAndAfterTheDelay) {
  const struct {
    const char* what;
    bool show;
    std::chrono::milliseconds delay;
    bool expectShown;
  } cases[] = {
      {"not a terminal, or --quiet", false, 0ms, false},
      {"quick work", true, 60s, false},
      {"long work", true, 0ms, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
      TerminalProgress progress("tool", out, c.show, c.delay);
      progress.Callback()("meshing", 3, 11);
      std::this_thread::sleep_for(300ms);  // a few of the line's updates
      const std::string line = Written(out);
      if (c.expectShown) {
        EXPECT_NE(line.find("tool: meshing 3/11, "), std::string::npos) << line;
        progress.Clear();
        const std::string cleared = Written(out);
        EXPECT_EQ(cleared.substr(cleared.size() - 4), "\r\033[K") << "the line is erased";
        std::this_thread::sleep_for(250ms);
        EXPECT_EQ(Written(out), cleared) << "nothing more until the next report";
      } else {
        EXPECT_EQ(line, "");
      }
    }
    const std::string all = Written(out);
    if (c.expectShown) EXPECT_EQ(all.substr(all.size() - 4), "\r\033[K");
    else EXPECT_EQ(all, "");
    std::fclose(out);
  }
}

}  // namespace
