/*
 * Moves the window's state between its controls and the settings file. LoadSettings settles the
 * file's path, reads it and fills the controls through ShowFormState; SaveSettings collects them
 * through ReadFormState and writes to the path kept in SettingsFileName. The two form-state
 * methods mirror each other, so a setting added to one needs its line in the other. ReadFormState
 * also supplies the mapping fields for a run and for the preview.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>

#include "app/UnitVantex.h"
#include "command/map_form.h"
#include "preview/model_preview_window.h"
#include "settings/ini_file.h"
#include "settings/preview_settings.h"
#include "settings/vantex_settings.h"

namespace vantexer {
namespace {

// File names go through the file system's encoding, while the Text helpers below use UTF-8; mixing
// the two could spoil names with accented letters.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocal(const std::string& text) { return QFile::decodeName(text.c_str()); }

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

void TFormVantex::LoadSettings() {
  const QString program_folder = QFileInfo(program_file_).absolutePath();
  if (SettingsFileName.isEmpty()) {
    // The folder `cmake --install` puts the programs in, as the file system names it.
    const QString install_folder = QStringLiteral(VANTEXER_INSTALL_BINDIR);
    // canonicalFilePath resolves symbolic links but returns an empty string for a path that does
    // not exist; the plain folder is passed on then.
    const QString canonical_install_folder = QFileInfo(install_folder).canonicalFilePath();
    const bool beside = SettingsBesideProgram(
        LocalPath(program_file_), QFileInfo(program_folder).isWritable(),
        LocalPath(canonical_install_folder.isEmpty() ? install_folder : canonical_install_folder));
    const QString config_folder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Made only when the settings go there, so a program that keeps them beside itself leaves no
    // empty folder.
    if (!beside) QDir().mkpath(config_folder);
    SettingsFileName =
        FromLocal(SettingsPathFor(LocalPath(program_file_), beside, LocalPath(config_folder)));
  }

  const IniFile file(LocalPath(SettingsFileName));
  ShowFormState(ReadVantexSettings(file, LocalPath(program_folder + QLatin1Char('/'))));
  // Just kept: CreateModelPreview and mnuModelPreviewClick apply them when the preview is opened.
  FPreviewSettings = ReadPreviewSettings(file);
}

void TFormVantex::ShowFormState(const VantexSettings& s) {
  const MapForm& m = s.Mapping;
  WorkDir = FromLocal(s.WorkDir);
  // A state read from a window with no button checked leaves its buttons as they are.
  if (m.method >= 0) FMethodRadios->Items(static_cast<std::uint16_t>(m.method))->setChecked(true);
  if (s.RotOrder >= 0)
    FOrderRadios->Items(static_cast<std::uint16_t>(s.RotOrder))->setChecked(true);
  FLockRotOrder = s.LockRotOrder;
  pnRotationOrder->setEnabled(!FLockRotOrder);
  FMethodSyncCalc = s.MethodSyncCalc;
  // A bar that changes marks the cube for recomputation; with FMethodSyncCalc on, the next timer
  // call then replaces the axis and angle texts set below with the calculator's.
  tbX->setValue(s.TbX);
  tbY->setValue(s.TbY);
  tbZ->setValue(s.TbZ);
  cbDeleteUV->setChecked(m.delete_uv);
  cbSwapUV->setChecked(m.swap_uv);
  cbInvU->setChecked(m.invert_u);
  cbInvV->setChecked(m.invert_v);
  cbAcceptPoint->setChecked(m.accept_point);
  editMinU->setText(Text(m.min_u));
  editMaxU->setText(Text(m.max_u));
  editMinV->setText(Text(m.min_v));
  editMaxV->setText(Text(m.max_v));
  editAaX->setText(Text(m.axis_x));
  editAaY->setText(Text(m.axis_y));
  editAaZ->setText(Text(m.axis_z));
  editAaA->setText(Text(m.angle));
  FCubeAxes = s.CubeAxes;
  FSceneAxes = s.SceneAxes;
  FPerspective = s.Perspective;
  cbNamedSection->setChecked(m.use_section);
  editNamedSection->setText(Text(m.section));
}

// Box contents are taken as typed, without a check, so half-typed fields can be saved; it is
// ParametersOfForm that may refuse them.
VantexSettings TFormVantex::ReadFormState() const {
  VantexSettings s;
  MapForm& m = s.Mapping;
  s.WorkDir = LocalPath(WorkDir);
  // Negative when no button is checked, which ShowFormState skips.
  m.method = FMethodRadios->CheckedIndex();
  s.RotOrder = FOrderRadios->CheckedIndex();
  s.LockRotOrder = FLockRotOrder;
  s.MethodSyncCalc = FMethodSyncCalc;
  s.TbX = tbX->value();
  s.TbY = tbY->value();
  s.TbZ = tbZ->value();
  m.delete_uv = cbDeleteUV->isChecked();
  m.swap_uv = cbSwapUV->isChecked();
  m.invert_u = cbInvU->isChecked();
  m.invert_v = cbInvV->isChecked();
  m.accept_point = cbAcceptPoint->isChecked();
  m.min_u = Text(editMinU);
  m.max_u = Text(editMaxU);
  m.min_v = Text(editMinV);
  m.max_v = Text(editMaxV);
  m.axis_x = Text(editAaX);
  m.axis_y = Text(editAaY);
  m.axis_z = Text(editAaZ);
  m.angle = Text(editAaA);
  s.CubeAxes = FCubeAxes;
  s.SceneAxes = FSceneAxes;
  s.Perspective = FPerspective;
  m.use_section = cbNamedSection->isChecked();
  m.section = Text(editNamedSection);
  return s;
}

void TFormVantex::SaveSettings() {
  std::vector<IniValue> values = VantexSettingsValues(ReadFormState());
  // The preview's section only once it was opened: a file of a run without it stays as it was.
  if (ModelPreview != nullptr) {
    // A hidden preview has already handed over its settings in ModelPreviewClosed, so the window
    // is asked just while it is visible.
    if (ModelPreview->isVisible()) FPreviewSettings = ModelPreview->CurrentSettings();
    std::ranges::move(PreviewSettingsValues(FPreviewSettings), std::back_inserter(values));
  }
  // Every key in one write of the file.
  IniFile file(LocalPath(SettingsFileName));
  file.WriteStrings(values);
}

}  // namespace vantexer
