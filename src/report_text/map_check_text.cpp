/*
 * Words the outcome of a MapCheck in two forms: a warning line for one file, and a tail of counts
 * for a dry run. Both test `checked` first and, when it is false, give only the reason with the
 * size limit instead of any counts. They share the flat-projection note, but only the warning
 * mentions turned faces.
 */
#include "report_text/map_check_text.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "report_text/projection_text.h"

namespace vantexer {

namespace {

// Only exact multiples are shown in MiB, so no limit is rounded: 2097152 gives "2 MiB", 1500000
// gives "1500000 bytes".
std::string LimitText(std::uintmax_t limit) {
  constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
  return limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB"
                           : std::to_string(limit) + " bytes";
}

std::string NotCheckedText(const MapCheck& check) {
  return "faces not checked (a file over " + LimitText(check.size_limit) +
         " is not read whole to check them)";
}

}  // namespace

// Returns an empty string when there is nothing to warn about.
std::string MapWarningLine(std::string_view file, const MapCheck& check) {
  std::vector<std::string> parts;
  if (!check.checked) {
    parts.push_back(NotCheckedText(check));
  } else {
    if (std::string flat = FlatProjectionNote(check.flat_u, check.flat_v); !flat.empty()) {
      parts.push_back(std::move(flat));
    }
    const std::size_t zero = check.zero_area, mirrored = check.mirrored;
    if (zero > 0 || mirrored > 0) {
      // The zero-area count leads when there is one: 4 and 1 of 6 give "4 of 6 faces got zero-area
      // uv and 1 mirrored uv".
      std::string faces = std::to_string(zero > 0 ? zero : mirrored) + " of " +
                          std::to_string(check.worked_faces) + " faces got ";
      if (zero > 0) {
        faces += "zero-area uv";
        if (mirrored > 0) faces += " and " + std::to_string(mirrored) + " mirrored uv";
      } else {
        faces += "mirrored uv";
      }
      parts.push_back(std::move(faces));
    }
    if (std::string turned = TurnedFacesNote(check.turned_faces, check.worked_faces);
        !turned.empty()) {
      parts.push_back(std::move(turned));
    }
  }
  if (parts.empty()) return {};
  std::string line(file);
  line += ": ";
  // The last part gets its "; " too, because the pointer to the check follows it.
  for (const auto& part : parts) line += part + "; ";
  line += "see `vantexer-cli check`";
  return line;
}

// Starts with "; " to continue a line already begun, and prints zero counts as well.
std::string MapDryRunCounts(const MapCheck& check) {
  if (!check.checked) return "; " + NotCheckedText(check);
  std::string text = "; " + std::to_string(check.worked_faces) + " worked " +
                     (check.worked_faces == 1 ? "face" : "faces") + ": " +
                     std::to_string(check.zero_area) + " zero-area uv, " +
                     std::to_string(check.mirrored) + " mirrored uv";
  if (std::string flat = FlatProjectionNote(check.flat_u, check.flat_v); !flat.empty()) {
    text += "; " + flat;
  }
  return text;
}

}  // namespace vantexer
