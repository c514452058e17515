/*
 * Adds the `uvlayout` subcommand, which draws the uv of a model script as a PNG or SVG picture.
 * The callback first settles everything the command line alone can decide, throwing for a bad one,
 * and then hands over to DrawLayout. That loads the lines, builds the model, lays out the faces,
 * encodes the whole picture in memory and only then writes it. Failures up to the encoding
 * therefore leave the output path untouched.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "cli/console.h"
#include "cli/map_options.h"
#include "cli/model_inputs.h"
#include "cli/png_bytes.h"
#include "commands.h"
#include "mapping/model_file.h"
#include "model/model.h"
#include "model/model_scope.h"
#include "scene/run_uv_layout.h"
#include "scene/uv_picture.h"

namespace vantexer::cli {
namespace {

enum class PictureFormat { kPng, kSvg };

// The format the name of `path` asks for: its extension (after the last '.' of its last part),
// in any case.
std::optional<PictureFormat> FormatOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "out.d/house" has no extension, while
  // "out.d/house.PNG" gives png after lowering.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes outside ASCII.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "png") return PictureFormat::kPng;
  if (extension == "svg") return PictureFormat::kSvg;
  return std::nullopt;
}

// std::from_chars must consume the entire text: "512px" stops at the p and is refused, as are a
// leading blank or plus sign. A number too large for int sets `error`, and "0" or "-5" fails the
// range test.
CLI::Validator SizeValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error == std::errc{} && stop == end && value >= 1 && value <= kMaxUvPictureSize) {
          return "";
        }
        return Quoted(text) + " is not a whole number from 1 to " +
               std::to_string(kMaxUvPictureSize);
      },
      "");
}

// Everything the parser writes for one run of the command. The option bindings point into this
// object, so it must stay at one address until the callback has finished.
struct UvLayoutOptions {
  MapOptions mapping;
  std::string output;
  int size = kDefaultUvPictureSize;
  bool current = false;
  bool force = false;
  std::string file;
};

// Draws the layout of `o.file` into `o.output`; the exit status.
int DrawLayout(const UvLayoutOptions& o, const MapParameters& params, PictureFormat format) {
  const std::string& file = o.file;
  try {
    if (!o.force) {
      if (const std::string why = NotAModelScript(file); !why.empty()) {
        Complain(RefusedText(file, why));
        return kExitFailed;
      }
    }
    const LineList lines = LoadLines(file);
    const Model model = ReadModel(lines);
    // Notes about the scope are only shown; they do not change the exit status by themselves.
    if (!params.scope.empty()) {
      for (const std::string& note : ScopeNotes(SelectScope(model, params.scope))) {
        Complain(Quoted(file) + ": " + note);
      }
    }
    std::size_t unreadable_lines = 0;
    // Each unreadable line is reported at once and counted. Drawing goes on without it, and the
    // count turns the exit status into a failure at the end.
    const MapMessageSink on_line = [&](const std::string& message, std::size_t line) {
      ComplainAboutLine(file, line, message);
      ++unreadable_lines;
    };
    const UvLayout layout =
        RunUvLayout(lines, model, params, o.current ? UvSource::kCurrent : UvSource::kNew, on_line);
    // An empty result is treated in two ways. When a scope or section was asked for, it most
    // likely missed, so nothing is written and the command fails. A whole model without faces
    // still gets its empty picture, with a message further down and success if every line was
    // readable.
    const bool narrowed = !params.scope.empty() || !params.SectionName.empty();
    if (narrowed && layout.FaceCount() == 0) {
      Complain(Quoted(file) + ": no face in " + NarrowingText(params.scope, params.SectionName) +
               "; nothing written");
      return kExitFailed;
    }
    // The PNG way holds four bytes for each pixel before compression: a side of 2048 takes 2048 *
    // 2048 * 4 = 16777216 bytes. The SVG way needs no pixels.
    const std::string bytes = format == PictureFormat::kPng
                                  ? PngBytes(DrawUvPicture(layout, o.size))
                                  : UvPictureSvg(layout, o.size);
    // PngBytes signals failure with an empty string, so this must be tested before saving or an
    // empty file would be written.
    if (bytes.empty()) {
      Complain(Quoted(o.output) + ": not enough memory");
      return kExitFailed;
    }
    // The inner try exists so that a failed write names the output; the outer handler would blame
    // the model file for it.
    try {
      SaveContent(o.output, [&](FileSystemOps& fs, int out) { return fs.Write(out, bytes); });
    } catch (const FileError& e) {
      Complain(FileErrorText(e, o.output));
      return kExitFailed;
    }
    if (layout.FaceCount() == 0) {
      Complain(Quoted(file) + ": no face to draw" + (o.current ? " with uv of its own" : "") +
               "; the picture is empty");
    }
    return unreadable_lines > 0 ? kExitFailed : kExitOk;
  } catch (const FileError& e) {
    Complain(FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    Complain(Quoted(file) + ": not enough memory");
  }
  // Reached only from the handlers above, since each path through the try block returns.
  return kExitFailed;
}

}  // namespace

// The options live in a shared object that the callback holds on to, because parsing and the
// callback happen after this function has returned. `exit_status` is held by reference and must
// last as long.
void AddUvLayoutCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<UvLayoutOptions>();
  CLI::App* command = app.add_subcommand(
      "uvlayout",
      "Draw the uv layout of a model script as a picture to paint its texture over: the faces "
      "map would work with the same options, with the uv it would write (--current: the uv the "
      "file holds now), each outlined, and those check flags tinted (yellow zero-area, magenta "
      "mirrored, blue stretched), over the texture's unit tile [0,1]x[0,1], which fills the "
      "square picture; v grows downward, as in the image. Uv outside the tile wrap into it, as "
      "a repeating texture does, so a face over the tile's edge shows in parts on both sides. "
      "FILE itself is only read.");
  command->footer(
      "The format comes from the name of -o: PATH.png (a transparent ground) or PATH.svg; any "
      "other name is refused. The picture is written anew, as map writes a file; nothing of it "
      "is left when the write fails. --delete-uv draws nothing and is refused.\n"
      "Exit status: 0 when the picture was written and every line read; 1 when FILE was refused "
      "or could not be read, holds unreadable vertex lines (the picture is still written, "
      "without their faces), its scope or section matched nothing, or the picture could not be "
      "written; 2 for a bad command line.\n"
      "\n"
      "Examples:\n"
      "  vantexer-cli uvlayout --method box -o house.png house.rwx\n"
      "  vantexer-cli uvlayout --current --size 2048 -o tree.svg tree.rwx");
  AddMapOptions(*command, options->mapping);
  constexpr const char* kOutputGroup = "Output";
  command->add_option("-o,--output", options->output, "The picture to write: PATH.png or PATH.svg")
      ->type_name("PATH")
      ->required()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->group(kOutputGroup);
  command
      ->add_option("--size", options->size,
                   "The picture's side in pixels, 1 to " + std::to_string(kMaxUvPictureSize) +
                       " (default " + std::to_string(kDefaultUvPictureSize) + ")")
      ->type_name("N")
      ->check(SizeValidator())
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->group(kOutputGroup);
  command
      ->add_flag("--current", options->current,
                 "Draw the uv the file holds now instead (faces without uv of their own are "
                 "left out)")
      ->group(kOutputGroup);
  command
      ->add_flag("--force", options->force,
                 "Take FILE even if it does not look like a model script")
      ->group(kOutputGroup);
  command->add_option("FILE", options->file, "The model script")->type_name("FILE")->required();

  // Each refusal here is thrown before DrawLayout starts, so a bad command line neither reads the
  // model for drawing nor writes a picture.
  command->callback([options, &exit_status, command] {
    const UvLayoutOptions& o = *options;
    CheckMapOptions(*command, o.mapping);
    if (o.mapping.delete_uv) throw CLI::ValidationError("--delete-uv", "draws no uv");
    const std::optional<PictureFormat> format = FormatOf(o.output);
    if (!format) {
      throw CLI::ValidationError(
          "--output",
          Quoted(o.output) + " names no picture format: use a name ending in .png or .svg");
    }
    // Compares the files themselves, so a link named house.png that leads to the model is caught
    // before the picture could replace it. An output that does not exist yet cannot be opened and
    // passes.
    if (SameFile(o.file, o.output)) {
      throw CLI::ValidationError("--output", "names FILE itself");
    }
    exit_status = DrawLayout(o, ParametersOf(o.mapping), *format);
  });
}

}  // namespace vantexer::cli
