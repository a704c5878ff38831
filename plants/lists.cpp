/*
 * Records each id made through NewPlantList, oldest first, in one static vector. Take/Put move the
 * record out and back, and Forget empties it without deleting lists.
 */
#include "plants/lists.h"

#include <utility>

namespace {
std::vector<GLuint>& Made() {
  static std::vector<GLuint> lists;
  return lists;
}
}  // namespace

GLuint NewPlantList() {
  const GLuint id = glGenLists(1);
  Made().push_back(id);
  return id;
}

const std::vector<GLuint>& PlantLists() { return Made(); }

std::vector<GLuint> TakePlantLists() { return std::exchange(Made(), {}); }

void PutPlantLists(std::vector<GLuint> lists) { Made() = std::move(lists); }

void ForgetPlantLists() { Made().clear(); }
