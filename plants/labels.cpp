/*
 * Holds one process-wide map from list id to name. Labelling an id again replaces its name, and
 * Take/Put move the whole map out and back.
 */
#include "plants/labels.h"

#include <utility>

namespace {
std::map<GLuint, std::string>& Labels() {
  static std::map<GLuint, std::string> labels;
  return labels;
}
}  // namespace

void LabelList(GLuint list, const std::string& name) { Labels()[list] = name; }

const std::map<GLuint, std::string>& ListLabels() { return Labels(); }

void ClearListLabels() { Labels().clear(); }

std::map<GLuint, std::string> TakeListLabels() { return std::exchange(Labels(), {}); }

void PutListLabels(std::map<GLuint, std::string> labels) { Labels() = std::move(labels); }
