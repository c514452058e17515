#ifndef VANTEXER_CLI_MAP_OPTIONS_H_
#define VANTEXER_CLI_MAP_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/scope_options.h"
#include "mapping/map_parameters.h"

namespace vantexer::cli {

// The options that say how a mapping run works the lines, as typed: the method and its rotation,
// the ranges, the switches, the section and the scope. Numbers go through the program's own
// parser, not CLI11's. Every command that maps (map, check) adds them with AddMapOptions and
// reads them with ParametersOf, so that they mean the same everywhere.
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

// The help groups of the mapping options.
inline constexpr const char* kProjectionGroup = "Projection";
inline constexpr const char* kRangeGroup = "Ranges";
inline constexpr const char* kLineGroup = "Which lines";

// Adds the mapping options to `command`, storing into `options`, which must outlive it. Each
// option given twice takes its last value; method names take any case; a number written with a
// decimal comma is refused with a hint at '.'.
void AddMapOptions(CLI::App& command, MapOptions& options);

// Refuses a combination the single options cannot (--axis or --angle without --method axis) by
// throwing CLI::ValidationError; call it first in the command's callback.
void CheckMapOptions(const CLI::App& command, const MapOptions& options);

// MapUV's arguments from the options, as the window's proceed command fills them. The options
// must have passed their checks.
MapParameters ParametersOf(const MapOptions& options);

// The method names of the command line: the captions of the fixed methods in lower case, and
// "axis" for Axis & Angle, in the order of the method indices.
std::vector<std::string> MethodNames();

// The method index of a name (any case); -1 for an unknown one.
int MethodIndex(std::string_view name);
// The projection kind of a method name (any case): kPlanar for the fixed methods and axis, and
// for an unknown name.
ProjectionKind KindOfMethod(std::string_view name);

// Why `text` is no number the program reads ("'0,5' is not a valid floating point value; use
// '.' as the decimal point"); empty when it is one. Leading and trailing blanks do not count.
std::string NumberProblem(std::string_view text);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_MAP_OPTIONS_H_
