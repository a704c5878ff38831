#include "plants/labels.h"

namespace {
std::map<GLuint, std::string>& Labels() {
  static std::map<GLuint, std::string> labels;
  return labels;
}
}  // namespace

void LabelList(GLuint list, const std::string& name) { Labels()[list] = name; }

const std::map<GLuint, std::string>& ListLabels() { return Labels(); }

void ClearListLabels() { Labels().clear(); }
