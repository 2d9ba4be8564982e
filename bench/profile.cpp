// Settings: listing the sections or the keys of a large WIN.INI text
// (GetProfileString with a null section or key), and one value out of it.
#include "platform/profile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// n sections of two keys each; every section name is distinct.
std::string ManySections(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "[Section" + std::to_string(i) + "]\nkey=1\nKey" + std::to_string(i) + "=2\n";
  return text;
}

// One section with n distinct keys.
std::string ManyKeys(int n) {
  std::string text = "[Intl]\n";
  for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + "=v\n";
  return text;
}

void BM_ListSections(benchmark::State& state) {
  const std::string text = ManySections(static_cast<int>(state.range(0)));
  std::vector<char> buffer(text.size() + 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::GetProfileStringFromText(
        text, nullptr, nullptr, "", buffer.data(), static_cast<int>(buffer.size())));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListSections)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

void BM_ListKeys(benchmark::State& state) {
  const std::string text = ManyKeys(static_cast<int>(state.range(0)));
  std::vector<char> buffer(text.size() + 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::GetProfileStringFromText(
        text, "intl", nullptr, "", buffer.data(), static_cast<int>(buffer.size())));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListKeys)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

void BM_OneValue(benchmark::State& state) {
  const std::string text = ManySections(1000) + "[Intl]\nsShortDate=dd.MM.yyyy\n";
  char buffer[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(
        platform::GetProfileStringFromText(text, "Intl", "sShortDate", "", buffer, sizeof buffer));
}
BENCHMARK(BM_OneValue);

}  // namespace
