// A mapping run as its caller types it (the command line's options, the web page's controls):
// the texts of the method, the rotation and the ranges, the switches, the section and the scope,
// read into MapUV's parameters in one place; the rule that takes a file for a model script; and a
// model mapped in memory with what the run has to tell.

#ifndef VANTEXER_COMMAND_MAP_REQUEST_H_
#define VANTEXER_COMMAND_MAP_REQUEST_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/map_form.h"
#include "mapping/kvVantex.h"
#include "mapping/line_ends.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "mapping/model_file.h"
#include "mapping/model_kind.h"
#include "model/model_scope.h"
#include "rewrite/model_rewrite.h"

namespace vantexer {

// The scope as typed (texture, face tag, clump tag, proto); an empty text leaves that part out.
struct ScopeOptions {
  std::string texture, face_tag, clump_tag, proto;
};

// The options that say how a mapping run works the lines, as typed. Numbers are read by the
// program's own parser.
struct MapOptions {
  std::string method = "front";
  std::string axis = "0,1,0";
  std::string angle = "0";
  std::string min_u = "0", max_u = "1", min_v = "0", max_v = "1";
  bool invert_u = false, invert_v = false, swap_uv = false, delete_uv = false;
  bool accept_point = false;
  std::string section;
  ScopeOptions scope;
  bool keep_aspect = false;
  std::string tile;  // empty: no tiling
  bool no_caps = false;
  bool split_shared = false;
};

// The method names: the table's (kMappingMethods), in the order of the method indices.
std::vector<std::string> MethodNames();

// The method index of a name (any case); -1 for an unknown one.
int MethodIndex(std::string_view name);

// The projection kind of a method name (any case): kPlanar for the fixed methods and axis, and
// for an unknown name.
ProjectionKind KindOfMethod(std::string_view name);

// Why `text` is no number the program reads: BoxProblem's words, and for a number written with a
// decimal comma a hint ("'0,5' is not a valid floating point value; use '.' as the decimal
// point"); empty when it is one. Leading and trailing blanks do not count.
std::string NumberProblem(std::string_view text);

// Why `text` is no axis "X,Y,Z"; empty when it is one.
std::string AxisProblem(std::string_view text);

// Why `text` is no tile length: a number above 0 ("--tile takes a length above 0, got '0'"), or
// NumberProblem's reason; empty when it is one.
std::string TileProblem(std::string_view text);

// Options the projection cannot take together, as the command line refuses them: the option at
// fault ("--delete-uv", "--no-caps") and why ("only goes with --method cylinder").
struct OptionClash {
  std::string option, text;
};
std::optional<OptionClash> ProjectionClash(const MapOptions& options);

// A tag fits the model's tags: a whole number of 32 bits (blanks around it allowed).
bool ReadTag(std::string_view text, std::int32_t& tag);

// The window's form the options fill: the method's index (-1 for a projection kind's name or an
// unknown one), the axis "X,Y,Z" parted into its three boxes (left at their defaults when it is
// not three parts), the section used when its trimmed text is not empty; the other texts and
// switches as they are.
MapForm FormOf(const MapOptions& options);

// MapUV's arguments from the options: ParametersOfForm of FormOf, as the window's "proceed!"
// reads its form, then the scope and the projection. Throws FormBoxError for a number box that
// cannot be read, with the window's words (NumberProblem and AxisProblem tell first, in the same
// words and a hint), std::invalid_argument for a rotation axis that is not three parts, and
// NumberFormatError for a tile length that is no number; an unknown method maps as Front, as
// with no method chosen.
MapParameters ParametersOf(const MapOptions& options);

// The scope the options give: each option given must hold.
MapScope ScopeOf(const ScopeOptions& options);

// What narrows the lines a run works, in words, for the message when nothing matched:
// "texture 'bark', face tag 100, section 'roof'"; empty when nothing narrows them.
std::string NarrowingText(const MapScope& scope, const std::string& section);

// What a scoped run tells about its scope: the lines faces outside it share, and the VertexExt
// lines it leaves. None for a run without a scope.
std::vector<std::string> ScopeNotes(const ScopeSelection& selection);

// Why a file named `name` whose first bytes are `head` (at least its first kModelHeadBytes, or
// all of it) is not taken for a model script: "the name does not end in .rwx" (any case), or "a
// NUL byte in its first 64 KiB". Empty when it looks like one. `name` "-" (standard input) is
// judged by its bytes alone.
std::string ModelScriptProblem(std::string_view name, std::string_view head);

// A model mapped in memory: the lines read and written, each line's break, and what the run
// found.
struct MappedModel {
  LineList in, out;
  LineEnds ends;  // of `out`
  MapSummary summary;
  ScopeSelection selection;
  std::vector<std::string> notes;  // ScopeNotes of the run
  // A scope or section was given and no line matched it: nothing would change.
  bool nothing_matched = false;
  // For a whole-model projection (see ProjectionChoice::LineForLine): what it did beside the
  // line counts, and where each line of `in` went in `out` (lines were added).
  std::optional<RewriteCounts> whole;
  std::vector<std::uint32_t> new_line;

  // The bytes a save writes: every line of `out` with its break.
  std::string Bytes() const { return out.ToBytes(ends); }
};

// Maps `bytes` with `params` (scope and section included) as `vantexer-cli map` does, giving the
// lines the rule `ends` for their breaks: line for line with MapUV, through the rewrite layer's
// scoped rewrite for a scope (the same bytes MapUV gives with the scope's selection), or through
// its whole-model rewrite for a projection MapUV cannot do line for line. Unreadable lines go to
// `on_message`. Throws MapLineError (delete mode) and RewriteError.
MappedModel MapInMemory(LineList in, const MapParameters& params, LineEndRule ends,
                        const MapMessageSink& on_message = {});

// What MapModelFile did: the save, the run's line counts and, for a whole-model projection, what
// its rewrite did beside them.
struct MappedFile {
  ModelSave save;
  MapSummary summary;
  std::optional<RewriteCounts> whole;
};

// Maps the model script at `path` in memory (MapInMemory, the breaks `rules` give) and saves it
// in place with SaveMappedLines: the old content kept as its backup; nothing touched when the
// run works nothing or leaves the bytes as they were. The window's "proceed!" takes this road
// for a scoped run and for a projection MapUV cannot do line for line. Throws FileError;
// NothingInScope ("... nothing written"), before anything on disk changes, when a scope or
// section is set and no line matches it; what MapInMemory throws.
MappedFile MapModelFile(const std::string& path, const MapParameters& params,
                        const RewriteRules& rules = {}, const MapMessageSink& on_message = {});

}  // namespace vantexer

#endif  // VANTEXER_COMMAND_MAP_REQUEST_H_
