/*
 * Adds the options that narrow a command to part of a model, bound to the caller's ScopeOptions.
 * Values are checked one by one while parsing, names for not being blank and tags for being whole
 * numbers; whether anything in the model matches is found out later, once it is loaded.
 */
#include "cli/scope_options.h"

#include <cstdint>

#include "mapping/number_text.h"

namespace vantexer::cli {

namespace {

// ReadTag is used only for its verdict and the number it reads is dropped, so "12" passes and
// "abc" is refused with the text quoted back.
CLI::Validator TagValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::int32_t tag = 0;
        return ReadTag(text, tag) ? std::string() : "expected a whole number, got '" + text + "'";
      },
      "");
}

CLI::Validator NameValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Trimming is for the test alone: a name of blanks is refused, but an accepted name keeps
        // its surrounding blanks.
        return Trim(text).empty() ? std::string("expected a name") : std::string();
      },
      "");
}

}  // namespace

// The caller chooses the help heading; AddMapOptions passes the one for line selection.
void AddScopeOptions(CLI::App& command, ScopeOptions& o, const std::string& group) {
  command
      .add_option("--texture", o.texture,
                  "Work only on the vertex lines of the faces drawn with texture NAME (compared "
                  "without regard to case, as the model writes it: no extension is added); "
                  "NULL takes the untextured faces")
      ->type_name("NAME")
      ->check(NameValidator())
      ->group(group);
  command
      .add_option("--face-tag", o.face_tag,
                  "Work only on the vertex lines of the faces tagged N on their own line "
                  "('Quad 1 2 3 4 Tag N'; 100 marks a sign, 200 a picture)")
      ->type_name("N")
      ->check(TagValidator())
      ->group(group);
  command
      .add_option("--clump-tag", o.clump_tag,
                  "Work only on the vertex lines of the faces of the clump tagged N ('Tag N' on "
                  "a line of its own) and of the protos it instances, not of its child clumps")
      ->type_name("N")
      ->check(TagValidator())
      ->group(group);
  command
      .add_option("--proto", o.proto,
                  "Work only on the vertex lines of the faces of proto NAME (compared without "
                  "regard to case)")
      ->type_name("NAME")
      ->check(NameValidator())
      ->group(group);
}

}  // namespace vantexer::cli
