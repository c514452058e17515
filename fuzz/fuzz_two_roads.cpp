// A model script mapped both ways, through the line lists and streamed from its file, must give
// the same bytes, messages, summary and delete-mode error, wherever the stretch boundaries fall,
// with one thread or two, for both line-end rules. And mapping the output again with the same
// settings must give the same bytes, on both roads.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/two_roads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  vantexer::MapParameters p;
  static constexpr double kAngles[] = {0, 33, 90, -90, 180, 1e300};
  static constexpr double kRanges[] = {0, 1, -1, 0.5, 1e6, 1e-300};
  const auto choices = in.ConsumeIntegral<std::uint32_t>();
  p.AxisX = (choices & 1) ? 1 : 0;
  p.AxisY = (choices & 2) ? 2 : 0;
  p.AxisZ = (choices & 4) ? -3 : 0;
  p.AngleDeg = kAngles[(choices >> 3) % 6];
  p.MaxU = kRanges[(choices >> 6) % 6];
  p.MinV = kRanges[(choices >> 9) % 6];
  p.InvertU = choices & (1u << 12);
  p.InvertV = choices & (1u << 13);
  p.SwapUV = choices & (1u << 14);
  p.DeleteUV = (choices & (3u << 15)) == (3u << 15);  // one run in four
  p.AcceptPoint = choices & (1u << 17);
  if (choices & (1u << 18)) p.SectionName = (choices & (1u << 19)) ? " A " : "door";
  const std::size_t stretch = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const std::string difference =
      vantexer::testing_support::CompareRoads(bytes, p, {stretch, 1 << 20}, {1, 2});
  if (!difference.empty()) {
    std::fprintf(stderr, "property failed: the two roads differ in %s\n", difference.c_str());
    std::abort();
  }

  using vantexer::testing_support::RoadResult;
  const RoadResult once =
      vantexer::testing_support::ByLineLists(bytes, p, vantexer::LineEndRule::kKeep);
  if (once.threw) return 0;
  const RoadResult twice =
      vantexer::testing_support::ByLineLists(once.bytes, p, vantexer::LineEndRule::kKeep);
  vantexer::testing_support::MemoryFile file(once.bytes);
  const RoadResult streamed_twice = vantexer::testing_support::ByStream(
      file, p, vantexer::LineEndRule::kKeep, {stretch, 2});
  if (twice.threw || twice.bytes != once.bytes || streamed_twice.bytes != once.bytes) {
    std::fprintf(stderr, "property failed: mapping the output again changed it (%s)\n",
                 twice.bytes != once.bytes ? "line lists" : "stream");
    std::abort();
  }
  return 0;
}
