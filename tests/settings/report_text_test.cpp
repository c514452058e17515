/*
 * Compares the sentences shown to the user, character for character, with the results of the
 * report functions. Line positions go in counted from zero and come out counted from one, and a
 * carriage return separates the lines of a message. File failures are built as FileError or
 * IniWriteError objects and save results as ModelSave values, so no file is touched. A change of
 * wording, plural or punctuation in those functions has to be matched in these tables.
 */
#include "settings/report_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vantexer {
namespace {

TEST(ReportTextTest, LineMessageNamesTheLineFromOneAndTheFile) {
  EXPECT_EQ(LineMessageText("'x' is not a valid floating point value", 11, "house.rwx"),
            "'x' is not a valid floating point value\r(line 12 of house.rwx)");
  EXPECT_EQ(LineMessageText("m", 0, "a b.rwx"), "m\r(line 1 of a b.rwx)");
}

TEST(ReportTextTest, IgnoredLinesListsTheFirstTenNumbers) {
  const struct {
    std::size_t count;
    // The indices may be fewer than the count. What is left over is counted against count, not
    // against this list: 13 lines with ten named end in "and 3 more", and 2 lines with one named
    // end in "and 1 more".
    std::vector<std::size_t> indices;
    const char* list;  // the second line; empty: none
  } cases[] = {
      {1, {}, ""},
      {1, {6}, "line 7"},
      {2, {11, 13}, "lines 12 and 14"},
      {3, {11, 13, 14}, "lines 12, 14 and 15"},
      {2, {11}, "lines 12 and 1 more"},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "lines 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10"},
      {13,
       {11, 13, 14, 15, 16, 17, 18, 19, 20, 21},
       "lines 12, 14, 15, 16, 17, 18, 19, 20, 21, 22 and 3 more"},
      // More indices than lines or than ten: only what counts is named.
      {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 1 more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const std::string count_text =
        c.count == 1
            ? "1 more line could not be read and was left as it was."
            : std::to_string(c.count) + " more lines could not be read and were left as they were.";
    const std::string list = c.list;
    EXPECT_EQ(IgnoredLinesText(c.count, c.indices),
              list.empty() ? count_text : count_text + "\r" + list);
  }
}

TEST(ReportTextTest, FileErrorAddsTheSystemsReasonOnce) {
  const struct {
    // The reason is added in parentheses only when there is one and the message does not hold it
    // yet. The third row already ends in its reason, so it stays as it is.
    FileError error;
    const char* shown;
  } cases[] = {
      {FileError("Cannot create file /m/a.rwx", FileError::Step::kWrite, "/m/a.rwx",
                 "Permission denied"),
       "Cannot create file /m/a.rwx (Permission denied)"},
      {FileError("Cannot create file /m/a.rwx", FileError::Step::kWrite, "/m/a.rwx", ""),
       "Cannot create file /m/a.rwx"},
      {FileError("Cannot open file /m/a.bak: No such file or directory", FileError::Step::kOpen,
                 "/m/a.bak", "No such file or directory"),
       "Cannot open file /m/a.bak: No such file or directory"},
      {FileError("made from a message alone"), "made from a message alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(FileErrorText(c.error), c.shown);
  }
  // The settings file's failure the same way.
  EXPECT_EQ(FileErrorText(IniWriteError("/h/vantexer.ini", "Permission denied")),
            "Unable to write to /h/vantexer.ini (Permission denied)");
  // Made without a reason, the error yields its bare message, with no empty parentheses after it.
  EXPECT_EQ(FileErrorText(IniWriteError("/h/vantexer.ini")), "Unable to write to /h/vantexer.ini");
}

TEST(ReportTextTest, ProceedStatusSaysWhatHappenedInOneLine) {
  // Sets just the two fields the rows vary; the others keep the defaults of ModelSave.
  const auto save = [](ModelSave::Result result, std::string backup) {
    ModelSave s;
    s.result = result;
    s.backup = std::move(backup);
    return s;
  };
  using R = ModelSave::Result;
  const struct {
    // A backup in the model's own folder /m is shown by file name, one elsewhere by its full path,
    // so that it can be found.
    ModelSave save;
    // The count matters only for a written model: the kUnchanged row passes 24, and the text does
    // not mention it.
    std::size_t rewritten;
    const char* scope;
    const char* shown;
  } cases[] = {
      {save(R::kWritten, "/m/house.bak"), 24, "",
       "house.rwx: 24 lines rewritten, backup house.bak"},
      {save(R::kWritten, "/m/house.2.bak"), 1, "texture 'shingles'",
       "house.rwx: 1 line rewritten in texture 'shingles', backup house.2.bak"},
      // A model behind a link keeps its backup beside the file the link leads to.
      {save(R::kWritten, "/real/house.bak"), 3, "",
       "house.rwx: 3 lines rewritten, backup /real/house.bak"},
      {save(R::kWritten, ""), 3, "", "house.rwx: 3 lines rewritten, no backup"},
      {save(R::kUnchanged, ""), 24, "", "house.rwx: nothing to change, it already holds these uv"},
      {save(R::kNothingToDo, ""), 0, "",
       "house.rwx: nothing to change, it has no vertex line to rewrite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ProceedStatusText(c.save, "/m/house.rwx", c.rewritten, c.scope), c.shown);
  }
  EXPECT_EQ(NotWrittenStatusText("/m/house.rwx"), "house.rwx: not written");
}

}  // namespace
}  // namespace vantexer
