#include "platform/a11y/text_change.h"

#include <algorithm>

namespace platform::a11y {

TextChange ChangeBetween(const std::string& was, const std::string& now) {
  const std::size_t shorter = std::min(was.size(), now.size());
  std::size_t head = 0;
  while (head < shorter && was[head] == now[head]) ++head;
  // The common tail may not reach back into the common head.
  std::size_t tail = 0;
  while (tail < shorter - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
  TextChange c;
  c.at = static_cast<int>(head);
  c.removed = was.substr(head, was.size() - head - tail);
  c.added = now.substr(head, now.size() - head - tail);
  return c;
}

}  // namespace platform::a11y
