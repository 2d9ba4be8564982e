#include "platform/reset.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {
constexpr std::size_t kStages = static_cast<std::size_t>(ResetStage::kIdle) + 1;
using Handlers = std::array<std::vector<void (*)()>, kStages>;
Handlers& H() {
  static Handlers handlers;
  return handlers;
}
}  // namespace

void AddResetHandler(void (*handler)(), ResetStage stage) {
  auto& v = H()[static_cast<std::size_t>(stage)];
  if (handler && std::find(v.begin(), v.end(), handler) == v.end()) v.push_back(handler);
}

void ResetForTests() {
  for (std::size_t stage = 0; stage < kStages; ++stage)
    // A copy: a handler may add others, for the next reset.
    for (auto h : std::vector<void (*)()>(H()[stage])) h();
}

}  // namespace platform
