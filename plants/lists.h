// The display lists the plant generators made, in the order they made them
// (component lists and plant lists alike). A program that builds gardens
// again and again in one GL context deletes the old lists through this
// record; the demo builds once and only fills it.
#pragma once

#include <vector>

#include "render/gl.h"

// glGenLists(1), remembered. Every list a generator makes comes from here.
GLuint NewPlantList();

// Every list made since the last ForgetPlantLists, oldest first.
const std::vector<GLuint>& PlantLists();

// Hands the record over and starts an empty one; PutPlantLists replaces the
// record with one handed over earlier.
std::vector<GLuint> TakePlantLists();
void PutPlantLists(std::vector<GLuint> lists);

// Empties the record (the lists themselves stay in GL).
void ForgetPlantLists();
