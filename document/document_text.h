// Reading a document's text from its file: whole, in blocks, refused past
// the size a document may have (kMaxGardenFileBytes), every error one line.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using DocumentFile = std::unique_ptr<std::FILE, FileCloser>;

// "cannot read: <the system's reason>", from errno.
std::string CannotRead();

// Reads up to `count` bytes (fewer at the end of the file) into `out`, in
// blocks, so that a small file costs no more than its size.
std::string ReadUpTo(std::FILE* file, std::size_t count, std::string& out);

// The whole of an open file, refused when larger than kMaxGardenFileBytes.
std::string ReadWholeDocument(std::FILE* file, std::string& out);

// The whole file at `path` (a directory or a missing file: "cannot read:
// ..."); errors without the path.
std::string ReadDocumentText(const std::string& path, std::string& out);
