#ifndef VANTEXER_MAPPING_MODEL_FILE_H_
#define VANTEXER_MAPPING_MODEL_FILE_H_

#include <stdexcept>
#include <string>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"

namespace vantexer {

// A model script could not be read ("Cannot open file <path>") or written
// ("Cannot create file <path>").
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments of MapUV after the two line lists.
struct MapParameters {
  double MinU = 0, MaxU = 1, MinV = 0, MaxV = 1;
  double AxisX = 0, AxisY = 1, AxisZ = 0, AngleDeg = 0;
  bool InvertU = false, InvertV = false, SwapUV = false;
  bool DeleteUV = false, AcceptPoint = false;
  std::string SectionName;
};

// "model.rwx" -> "model.bak", "model" -> "model.bak",
// "my.models/scene" -> "my.models/scene.bak".
std::string BackupName(const std::string& path);

LineList LoadLines(const std::string& path);                   // throws FileError
void SaveLines(const std::string& path, const LineList& lines);  // throws FileError

// Rewrites the model script at `path` in place: load into in_lines, MapUV
// into out_lines, then keep the old file as BackupName(path) and put the new
// content under `path`. The new content is written to a temporary file in the
// same folder first, so a failed save never leaves a half-written model.
// Throws FileError or NumberFormatError (delete mode); nothing on disk
// changes when the failure comes before the save.
void RewriteModelScript(const std::string& path, TkvVantexer& mapper, LineList& in_lines,
                        LineList& out_lines, const MapParameters& params,
                        const MapMessageSink& on_message = {});

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_MODEL_FILE_H_
