// Folders for the tools: running loaders inside the texture folder, and
// where that folder is when none is given.
#pragma once

#include <functional>
#include <string>

// Runs `work` with `dir` as the current folder (the texture loaders open
// their files by bare name) and returns to the old one. Returns an empty
// string or a one-line error.
std::string InFolder(const std::string& dir, const std::function<void()>& work);

// The current folder when it holds the garden's textures (gras.bmp), else
// the installed data folder beside the tool's (PREFIX/bin/.. ->
// PREFIX/share/garden) when it holds them, else the build's run folder
// (build/tools/.. -> build/run).
std::string DefaultTextureDir();

// The shipped species library (.species files and their pictures):
// $GARDEN_SPECIES, else the species folder of DefaultTextureDir()
// (build/run/species in the build tree, PREFIX/share/garden/species
// installed).
std::string SpeciesLibraryDir();
