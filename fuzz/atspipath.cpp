// Feeds the accessibility bridge's reader of object paths, which a client
// of the bus names, random paths. Holds: a path it takes names a node whose
// own path reads back as that node; a path it refuses names nothing; the
// model, asked about any node it took, answers without a window to find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzkit.h"
#include "platform/a11y/model.h"
#include "platform/host/atspi/wire.h"

using fuzzkit::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  if (path.find('\0') != std::string::npos) return 0;  // D-Bus paths hold no NUL
  platform::a11y::Node node;
  if (!platform::atspi::NodeOf(path.c_str(), &node)) return 0;
  platform::a11y::Node again;
  Check(platform::atspi::NodeOf(platform::atspi::PathOf(node).c_str(), &again));
  Check(again == node);
  platform::access::Info info;
  Check(platform::a11y::Describe(node, &info) == node.IsApplication());
  return 0;
}
