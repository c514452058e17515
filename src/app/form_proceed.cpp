#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/UnitVantex.h"
#include "command/map_form.h"
#include "command/map_request.h"
#include "mapping/model_file.h"
#include "mapping/model_kind.h"
#include "model/model_scope.h"
#include "settings/report_text.h"
#include "settings/vantex_settings.h"

namespace vantexer {
namespace {

// The application-wide wait cursor for as long as the object lives.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The normal cursor while a message box waits for the user inside a wait.
class CursorPause {
 public:
  CursorPause() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~CursorPause() { QGuiApplication::restoreOverrideCursor(); }
  CursorPause(const CursorPause&) = delete;
  CursorPause& operator=(const CursorPause&) = delete;
};

// Empties both line lists when the object goes.
class ClearLines {
 public:
  ClearLines(LineList& in_lines, LineList& out_lines) : in_(in_lines), out_(out_lines) {}
  ~ClearLines() {
    in_.Clear();
    out_.Clear();
  }
  ClearLines(const ClearLines&) = delete;
  ClearLines& operator=(const ClearLines&) = delete;

 private:
  LineList& in_;
  LineList& out_;
};

}  // namespace

void TFormVantex::ShowProceedResult(const QString& text) {
  // The window's width is fixed: a long file name is cut in the middle, the whole of it in the
  // tip.
  lbProceedResult->setText(
      lbProceedResult->fontMetrics().elidedText(text, Qt::ElideMiddle, lbProceedResult->width()));
  lbProceedResult->setToolTip(text);
}

void TFormVantex::spbProceedClick() {
  // The status line tells of this press only.
  ShowProceedResult({});
  MapParameters params;
  try {
    params = ParametersOfForm(ReadFormState().Mapping);
    params.scope = ProceedScope();
  } catch (const std::exception& e) {
    Services().ShowMessage(this, QString::fromStdString(e.what()));
    return;
  }
  // The projection chosen in the model preview is written, as its scope is (the status bar names
  // both): what the preview shows is what is written.
  if (const QString problem = ProceedProjectionProblem(); !problem.isEmpty()) {
    Services().ShowMessage(this, problem);
    return;
  }
  if (!params.DeleteUV) params.projection = ProceedProjection();

  if (SelectedFileName.isEmpty()) {
    Services().ShowMessage(this, QStringLiteral("Please select a file first."));
    return;
  }
  if (!QFileInfo(SelectedFileName).isFile()) {
    Services().ShowMessage(
        this, QStringLiteral("File \r") + SelectedFileName + QStringLiteral("\rnot found!"));
    return;
  }

  const std::string path = QFile::encodeName(SelectedFileName).toStdString();
  // A picture or another binary file under a model's name is no model: rewriting it would spoil
  // it, and a second run would replace its backup with the spoilt copy.
  if (const std::string why = NotModelFile(path); !why.empty()) {
    Services().ShowMessage(this, QStringLiteral("File \r") + SelectedFileName +
                                     QStringLiteral("\ris not a model script: ") +
                                     QString::fromStdString(why) +
                                     QStringLiteral(".\rNothing was written."));
    return;
  }

  const WaitCursor wait;
  // Nothing of the script stays in memory after the run, however it ends.
  const ClearLines clear_lines(*FInLines, *FOutLines);
  // One box per unreadable line until the user chooses "Ignore the rest"; then the run goes on
  // without boxes and one box at its end gives the count, however the run ends.
  bool ignore_rest = false;
  std::size_t ignored = 0;
  std::vector<std::size_t> first_ignored;  // line indices, the first kListedIgnoredLines
  const std::string file_name =
      QFile::encodeName(QFileInfo(SelectedFileName).fileName()).toStdString();
  const auto show_line_message = [&](const std::string& message, std::size_t line) {
    if (ignore_rest) {
      ++ignored;
      if (first_ignored.size() < kListedIgnoredLines) first_ignored.push_back(line);
      return;
    }
    const CursorPause pause;
    ignore_rest = Services().ShowLineMessage(
        this, QString::fromStdString(LineMessageText(message, line, file_name)));
  };
  const auto show_summary = [&] {
    if (ignored == 0) return;
    const CursorPause pause;
    Services().ShowMessage(this, QString::fromStdString(IgnoredLinesText(ignored, first_ignored)));
  };
  // Until the run ends well; a box says why when it does not.
  ShowProceedResult(QString::fromStdString(NotWrittenStatusText(path)));
  ModelSave save;
  MapSummary summary;
  std::optional<RewriteCounts> whole;
  try {
    // The whole model, line for line, is MapUV's own run. A scope needs the model's faces, and
    // a projection that gives faces uv of their own cannot be written line for line: both go
    // through the rewrite layer.
    if (params.projection.LineForLine() && params.scope.empty()) {
      save = RewriteModelScript(path, *FMapper, *FInLines, *FOutLines, params, RewriteRules{},
                                show_line_message);
      summary = FMapper->Summary();
    } else {
      MappedFile mapped = MapModelFile(path, params, RewriteRules{}, show_line_message);
      save = mapped.save;
      summary = mapped.summary;
      whole = mapped.whole;
    }
  } catch (...) {
    show_summary();
    throw;
  }
  show_summary();
  const std::size_t rewritten =
      whole ? whole->vertex_lines : summary.vertex_lines + summary.point_lines;
  ShowProceedResult(QString::fromStdString(ProceedStatusText(
      save, path, rewritten, ScopeText(params.scope), whole ? whole->vertex_lines_added : 0)));
  if (const std::string text = ModelSaveText(save, path); !text.empty()) {
    const CursorPause pause;
    Services().ShowMessage(this, QString::fromStdString(text));
  }
  // The preview shows the file as it now is.
  ModelPreviewFollowSelection();
}

}  // namespace vantexer
