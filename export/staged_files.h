// Output files written as one set: each is written to a temporary file
// beside its final path, and only when all were written are they renamed
// into place. Whatever is left uncommitted is removed, so a failure never
// leaves a half-written file behind; so is what an interrupted program was
// writing (SIGINT, SIGTERM or SIGHUP, unless the program ignores or handles
// them itself), before the signal ends it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/byte_sink.h"

class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();

  // Writes the temporary for `path`. Returns an empty string or
  // "cannot write '<path>': <reason>".
  std::string Add(const std::string& path, const std::vector<std::uint8_t>& bytes);
  std::string Add(const std::string& path, const std::string& text);
  // The same for a file made a piece at a time: `produce` hands each piece
  // in order to the function it is given, so the file is never held whole.
  using Producer = std::function<void(const ByteSink&)>;
  std::string Add(const std::string& path, const Producer& produce);
  // Renames every temporary to its path. Returns an empty string or an
  // error; on error the temporaries are removed.
  std::string Commit();

 private:
  struct Entry {
    std::string path, temporary;
    std::size_t slot;  // in the table the signal handler removes from
  };
  std::vector<Entry> entries_;
};
