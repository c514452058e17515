#include "mapping/chunk_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mapping/line_list.h"
#include "mapping/ordered_chunks.h"
#include "support/two_roads.h"

namespace vantexer {
namespace {

using testing_support::MemoryFile;

// Every line of the file and its break, read stretch by stretch, as "line|break" texts.
std::vector<std::string> ReadByStretches(MemoryFile& file, std::uint64_t stretch,
                                         std::uint64_t size) {
  std::vector<std::string> lines;
  internal::ChunkLines chunk;
  for (std::uint64_t begin = 0; begin < size; begin += stretch) {
    chunk.Start(file, 0, size, begin, begin + stretch);
    std::string_view line, line_break;
    while (chunk.Next(line, line_break)) {
      lines.push_back(std::string(line) + "|" + std::string(line_break));
    }
    EXPECT_FALSE(chunk.Failed());
  }
  return lines;
}

std::vector<std::string> ReadWhole(const std::string& bytes) {
  const LineList list = LineList::FromBytes(bytes);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.size(); ++i) {
    lines.push_back(std::string(list[i]) + "|" +
                    std::string(LineBreakBytes(list.Ends().Of(i, list.size()))));
  }
  return lines;
}

// Stretches of every size find the lines and breaks of the whole text, wherever a stretch
// boundary falls: inside a line, on either byte of a CR LF, just after a lone CR or LF.
TEST(ChunkLines, StretchesFindTheLinesOfTheWholeText) {
  const std::string kTexts[] = {
      "",
      "a",
      "a\n",
      "\n",
      "\r\n",
      "\r",
      "\n\n\n",
      "\r\r\n\n\r",
      "a\r\nb\r\nc\r\n",
      "a\rb\rc",
      "a\r\rb\n\rc\r\r\nd",
      "vertex 1 2 3 uv 0 0 #1\nvertex 4 5 6\r\n\r\nquad 1 2 3 4\r",
      std::string("n\0ul\n\0\r\n", 9),
      std::string(300, 'x') + "\r\n" + std::string(5000, 'y') + "\n\r" + std::string(9000, 'z'),
      // LF lines only for a while, then CRs in a part that is read later.
      "a\nb\n" + std::string(6000, 'c') + "\n" + std::string(6000, 'd') + "\re\nf\r\ng\r",
  };
  for (const auto& text : kTexts) {
    const auto expected = ReadWhole(text);
    for (const std::uint64_t stretch : {1, 2, 3, 5, 7, 64, 4095, 4097, 100000}) {
      for (const std::size_t most_per_read :
           {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 40)) + " stretch " +
                     std::to_string(stretch) + " reads of " + std::to_string(most_per_read));
        MemoryFile file(text);
        file.most_per_read = most_per_read;
        if (most_per_read == 1 && text.size() > 1000 && stretch < 64) continue;  // slow, no news
        EXPECT_EQ(ReadByStretches(file, stretch, text.size()), expected);
      }
    }
  }
}

TEST(ChunkLines, AFailedOrShortReadIsReported) {
  const std::string text = "vertex 1 2 3\nvertex 4 5 6\n" + std::string(10000, 'x') + "\n";
  {
    MemoryFile file(text);
    file.most_per_read = 100;
    file.fail_at = 5000;
    internal::ChunkLines chunk;
    chunk.Start(file, 0, text.size(), 0, text.size());
    std::string_view line, line_break;
    std::size_t lines = 0;
    while (chunk.Next(line, line_break)) ++lines;
    EXPECT_TRUE(chunk.Failed());
    EXPECT_LT(lines, 3u);
  }
  {
    // The file was longer when it was opened.
    MemoryFile file(text);
    internal::ChunkLines chunk;
    chunk.Start(file, 0, text.size() + 10, 0, text.size() + 10);
    std::string_view line, line_break;
    while (chunk.Next(line, line_break)) {
    }
    EXPECT_TRUE(chunk.Failed());
  }
}

// Chunks come out in order whatever order the threads finish them in, each slot reused only
// after its chunk was taken, and an exception stops the run and reaches the caller.
TEST(OrderedChunks, TakesChunksInOrder) {
  for (const unsigned threads : {1u, 2u, 4u}) {
    for (const std::size_t slot_count : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(slot_count) + " slots");
      struct Slot {
        std::size_t index = 0;
        bool taken = true;
      };
      std::vector<Slot> slots(slot_count);
      std::vector<std::size_t> order;
      internal::RunOrderedChunks(
          100, slots, threads,
          [](std::size_t i, Slot& slot) {
            EXPECT_TRUE(slot.taken);
            slot.index = i;
            slot.taken = false;
          },
          [&](std::size_t i, Slot& slot) {
            EXPECT_EQ(slot.index, i);
            slot.taken = true;
            order.push_back(i);
          });
      ASSERT_EQ(order.size(), 100u);
      for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    }
  }
}

TEST(OrderedChunks, AnExceptionStopsTheRun) {
  for (const unsigned threads : {1u, 2u}) {
    std::vector<int> slots(4);
    std::size_t taken = 0;
    EXPECT_THROW(internal::RunOrderedChunks(
                     1000, slots, threads,
                     [](std::size_t i, int&) {
                       if (i == 10) throw std::runtime_error("chunk 10");
                     },
                     [&](std::size_t, int&) { ++taken; }),
                 std::runtime_error);
    // Chunks before the failed one may not have been taken yet; none after it is.
    EXPECT_LE(taken, 10u);
    taken = 0;
    EXPECT_THROW(internal::RunOrderedChunks(
                     1000, slots, threads, [](std::size_t, int&) {},
                     [&](std::size_t i, int&) {
                       if (i == 3) throw std::runtime_error("take 3");
                       ++taken;
                     }),
                 std::runtime_error);
    EXPECT_EQ(taken, 3u);
  }
}

}  // namespace
}  // namespace vantexer
