#include "devhost/script/steps.h"

namespace {

const StepRow* Find(const std::vector<StepRow>& rows, const std::string& name) {
  for (const StepRow& row : rows)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace

const StepRow* FindAction(const std::string& verb) {
  return Find(ActionRows(), verb);
}

const StepRow* FindExpectation(const std::string& what) {
  return Find(ExpectationRows(), what);
}
