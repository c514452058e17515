// A model file mapped in place as the window's "proceed!" maps it for a scope or a whole-model
// projection.
#include "command/map_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/files.h"
#include "support/scope_model.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

// One parameter set is used twice on the same file, first with a scope that matches nothing and
// then with one that matches.
TEST(MapModelFile, ScopeThatHoldsNothingTouchesNoFile) {
  const testing_support::TempFolder folder;
  const fs::path& dir = folder.path();
  const std::string model = (dir / "door.rwx").string();
  testing_support::WriteBytes(model, testing_support::kScopeModel);
  MapParameters p;
  p.scope.proto = "window";
  EXPECT_THROW(MapModelFile(model, p), NothingInScope);
  // Comparing the whole set of names also catches a backup or temporary file left behind by the
  // refused run.
  EXPECT_EQ(testing_support::FileNames(dir), std::set<std::string>{"door.rwx"});
  EXPECT_EQ(testing_support::ReadBytes(model), std::string(testing_support::kScopeModel));

  p.scope.proto = "door";
  const MappedFile mapped = MapModelFile(model, p);
  EXPECT_EQ(mapped.summary.vertex_lines, 3u);
  EXPECT_EQ(mapped.save.result, ModelSave::Result::kWritten);
  EXPECT_EQ(testing_support::FileNames(dir), (std::set<std::string>{"door.bak", "door.rwx"}));
  const LineList written = LoadLines(model);
  // Lines count from 0, so this is the file's fourth line.
  EXPECT_EQ(written[3], "vertex 1 0 0 uv 1.000000 1.000000");
  // This vertex line has gained no uv: the mapping leaves lines outside the scope as they were.
  EXPECT_EQ(written[18], "vertex 0 0 0");
  // The backup must hold the bytes from before the mapping, not the new ones.
  EXPECT_EQ(testing_support::ReadBytes((dir / "door.bak").string()),
            std::string(testing_support::kScopeModel));
}

}  // namespace
}  // namespace vantexer
