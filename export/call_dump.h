// The garden's GL calls as text: the demo's start-up state, texture loading,
// every generator's list compilation and one frame at the start view, all
// through the GL capture, one call per line with exact numbers. Two builds
// that print the same text record and draw the same garden.
#pragma once

#include <cstdint>
#include <string>

// Builds the garden through the capture with the textures of `textureDir`
// and returns the dump ("" and an error in `error` when the folder cannot be
// used). Installs the capture and the headless layer.
std::string DumpGardenCalls(const std::string& textureDir, std::string& error);

// 64-bit FNV-1a of a text, for comparing dumps in tests.
std::uint64_t DumpDigest(const std::string& text);
