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
#include "preview/model_preview_window.h"
#include "settings/ini_file.h"
#include "settings/preview_settings.h"
#include "settings/vantex_settings.h"

namespace vantexer {
namespace {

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
    const QString canonical_install_folder = QFileInfo(install_folder).canonicalFilePath();
    const bool beside = SettingsBesideProgram(
        LocalPath(program_file_), QFileInfo(program_folder).isWritable(),
        LocalPath(canonical_install_folder.isEmpty() ? install_folder : canonical_install_folder));
    const QString config_folder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!beside) QDir().mkpath(config_folder);
    SettingsFileName =
        FromLocal(SettingsPathFor(LocalPath(program_file_), beside, LocalPath(config_folder)));
  }

  const IniFile file(LocalPath(SettingsFileName));
  const VantexSettings s = ReadVantexSettings(file, LocalPath(program_folder + QLatin1Char('/')));

  WorkDir = FromLocal(s.WorkDir);
  FMethodRadios->Items(static_cast<std::uint16_t>(s.Method))->setChecked(true);
  FOrderRadios->Items(static_cast<std::uint16_t>(s.RotOrder))->setChecked(true);
  pnRotationOrder->setEnabled(!s.LockRotOrder);
  FMethodSyncCalc = s.MethodSyncCalc;
  tbX->setValue(s.TbX);
  tbY->setValue(s.TbY);
  tbZ->setValue(s.TbZ);
  cbDeleteUV->setChecked(s.DelUV);
  cbSwapUV->setChecked(s.SwapUV);
  cbInvU->setChecked(s.InvU);
  cbInvV->setChecked(s.InvV);
  cbAcceptPoint->setChecked(s.UsePoint);
  editMinU->setText(Text(s.MinU));
  editMaxU->setText(Text(s.MaxU));
  editMinV->setText(Text(s.MinV));
  editMaxV->setText(Text(s.MaxV));
  editAaX->setText(Text(s.AaX));
  editAaY->setText(Text(s.AaY));
  editAaZ->setText(Text(s.AaZ));
  editAaA->setText(Text(s.AaA));
  FCubeAxes = s.CubeAxes;
  FSceneAxes = s.SceneAxes;
  FPerspective = s.Perspective;
  cbNamedSection->setChecked(s.UseNamedSection);
  editNamedSection->setText(Text(s.NamedSection));
  FPreviewSettings = ReadPreviewSettings(file);
}

void TFormVantex::SaveSettings() {
  VantexSettings s;
  s.WorkDir = LocalPath(WorkDir);
  s.Method = FMethodRadios->CheckedIndex();
  s.RotOrder = FOrderRadios->CheckedIndex();
  s.LockRotOrder = !pnRotationOrder->isEnabledTo(gbCalculator);
  s.MethodSyncCalc = FMethodSyncCalc;
  s.TbX = tbX->value();
  s.TbY = tbY->value();
  s.TbZ = tbZ->value();
  s.DelUV = cbDeleteUV->isChecked();
  s.SwapUV = cbSwapUV->isChecked();
  s.InvU = cbInvU->isChecked();
  s.InvV = cbInvV->isChecked();
  s.UsePoint = cbAcceptPoint->isChecked();
  s.MinU = Text(editMinU);
  s.MaxU = Text(editMaxU);
  s.MinV = Text(editMinV);
  s.MaxV = Text(editMaxV);
  s.AaX = Text(editAaX);
  s.AaY = Text(editAaY);
  s.AaZ = Text(editAaZ);
  s.AaA = Text(editAaA);
  s.CubeAxes = FCubeAxes;
  s.SceneAxes = FSceneAxes;
  s.Perspective = FPerspective;
  s.UseNamedSection = cbNamedSection->isChecked();
  s.NamedSection = Text(editNamedSection);

  std::vector<IniValue> values = VantexSettingsValues(s);
  // The preview's section only once it was opened: a file of a run without it stays as it was.
  if (ModelPreview != nullptr) {
    if (ModelPreview->isVisible()) FPreviewSettings = ModelPreview->CurrentSettings();
    std::ranges::move(PreviewSettingsValues(FPreviewSettings), std::back_inserter(values));
  }
  // Every key in one write of the file.
  IniFile file(LocalPath(SettingsFileName));
  file.WriteStrings(values);
}

}  // namespace vantexer
