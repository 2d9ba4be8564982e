// The guard's scenes (bench/guard.py): each built, stepped a few times to
// warm up, then stepped kSteps times with callgrind collecting, and its
// counts written out under the scene's name. Outside valgrind the requests
// do nothing and the program just runs the scenes.
//
//   bench_guard            every scene
//   bench_guard NAME...    those scenes
//   bench_guard --list     the names
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "bench/calendar_scenes.h"

namespace {

constexpr int kWarmUp = 4;
constexpr int kSteps = 20;

using bench::CalendarScene;
using bench::SelectionAmongSiblings;
using bench::Siblings;

// Builds its scene and returns its step; the scene lives as long as the step.
using Scene = std::function<std::function<void()>()>;

template <class T, class... Args>
std::function<void()> Own(void (T::*step)(), Args... args) {
  auto s = std::make_shared<T>(args...);
  return [s, step] { (s.get()->*step)(); };
}

std::function<void()> Calendar(void (CalendarScene::*step)(), bool focus = false) {
  auto s = std::make_shared<CalendarScene>();
  if (focus) s->Focus();
  return [s, step] { (s.get()->*step)(); };
}

std::function<void()> FullSize(int count, bool clip) {
  auto s = std::make_shared<Siblings>(
      Siblings::Options{.count = count, .clipChildren = clip, .freeCorner = true});
  return [s] { s->CreatePaintDestroyFullSize(); };
}

std::function<void()> Sliver(int count) {
  auto s = std::make_shared<Siblings>(Siblings::Options{.count = count});
  return [s, count] { s->CreatePaintDestroySliver(count); };
}

struct Entry {
  const char* name;
  Scene make;
};

const Entry kScenes[] = {
    {"calendar.expose", [] { return Calendar(&CalendarScene::Expose); }},
    {"calendar.changed_picture", [] { return Calendar(&CalendarScene::ChangedPicture); }},
    {"calendar.selection", [] { return Calendar(&CalendarScene::SelectionChange); }},
    {"calendar.month_step", [] { return Calendar(&CalendarScene::MonthStep); }},
    {"calendar.key_to_screen", [] { return Calendar(&CalendarScene::KeyToScreen, true); }},
    {"siblings.sliver_cpd.1", [] { return Sliver(1); }},
    {"siblings.sliver_cpd.1000", [] { return Sliver(1000); }},
    {"siblings.fullsize_cpd.1", [] { return FullSize(1, false); }},
    {"siblings.fullsize_cpd.1000", [] { return FullSize(1000, false); }},
    {"siblings.fullsize_cpd_clipchildren.1", [] { return FullSize(1, true); }},
    {"siblings.fullsize_cpd_clipchildren.1000", [] { return FullSize(1000, true); }},
    {"siblings.selection.1",
     [] { return Own<SelectionAmongSiblings>(&SelectionAmongSiblings::Step, 1, true); }},
    {"siblings.selection.1000",
     [] { return Own<SelectionAmongSiblings>(&SelectionAmongSiblings::Step, 1000, true); }},
};

void Measure(const Entry& e) {
  std::function<void()> step = e.make();
  for (int i = 0; i < kWarmUp; ++i) step();
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < kSteps; ++i) step();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(e.name);
  std::printf("%s %d\n", e.name, kSteps);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Entry& e : kScenes) std::printf("%s\n", e.name);
    return 0;
  }
  int done = 0;
  for (const Entry& e : kScenes) {
    bool wanted = argc == 1;
    for (int i = 1; i < argc; ++i) wanted = wanted || std::string_view(argv[i]) == e.name;
    if (!wanted) continue;
    Measure(e);
    ++done;
  }
  if (done == 0 || (argc > 1 && done != argc - 1)) {
    std::fprintf(stderr, "bench_guard: unknown scene (see --list)\n");
    return 2;
  }
  return 0;
}
