#include "program/program_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <optional>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/settings_file.h"
#include "program/program_block.h"
#include "tables/tables_form.h"

namespace {

// The form's controls through the settings port, found by object name.
class FormControls : public station::ISettingsControls {
 public:
  explicit FormControls(TMF& MF) : MF_(MF) {
    for (QWidget* w : MF.findChildren<QWidget*>()) {
      if (!w->objectName().isEmpty()) byName_.insert(w->objectName(), w);
    }
  }

  std::string EditText(const std::string& name) const override {
    const QLineEdit* edit = Find<QLineEdit>(name);
    return edit ? edit->text().toStdString() : std::string();
  }
  void SetEditText(const std::string& name, const std::string& text) override {
    QLineEdit* edit = Find<QLineEdit>(name);
    if (!edit) return;
    // The typing limit binds the keyboard only: a text placed by code is kept
    // whole (the limit is widened to it), and the limit comes back with the
    // next text placed that fits it.
    const QString value = QString::fromStdString(text);
    QVariant limit = edit->property(kTypingLimit);
    if (!limit.isValid()) {
      limit = edit->maxLength();
      edit->setProperty(kTypingLimit, limit);
    }
    edit->setMaxLength(std::max(limit.toInt(), static_cast<int>(value.size())));
    edit->setText(value);
  }
  bool Checked(const std::string& name) const override {
    const QAbstractButton* box = Find<QAbstractButton>(name);
    return box && box->isChecked();
  }
  void SetChecked(const std::string& name, bool checked) override {
    if (auto* radio = Find<QRadioButton>(name)) {
      SetRadioChecked(radio, checked);
    } else if (auto* box = Find<QCheckBox>(name)) {
      box->setChecked(checked);
    }
  }
  int ItemIndex(const std::string& name) const override {
    const QComboBox* combo = Find<QComboBox>(name);
    return combo ? combo->currentIndex() : -1;
  }
  void SetItemIndex(const std::string& name, int index) override {
    if (auto* combo = Find<QComboBox>(name)) SetItemIndexSilently(combo, index);
  }
  std::string ItemText(const std::string& name) const override {
    const QComboBox* combo = Find<QComboBox>(name);
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
  }
  int ActivePage() const override { return MF_.PageControl->currentIndex(); }
  void SetActivePage(int page) override { SetActivePageSilently(MF_.PageControl, page); }
  int WindowHeight() const override { return MF_.FormHeight(); }
  void SetWindowHeight(int height) override { MF_.SetFormHeight(height); }
  int WindowWidth() const override { return MF_.FormWidth(); }
  void SetWindowWidth(int width) override { MF_.SetFormWidth(width); }
  void LoadCurrentTable() override { ::LoadCurrentTable(MF_); }
  void LoadPowerTable() override { ::LoadPowerTable(MF_); }
  void LoadResistanceTable() override { ::LoadResistanceTable(MF_); }

 private:
  static constexpr const char* kTypingLimit = "stationTypingLimit";

  template <typename T>
  T* Find(const std::string& name) const {
    return qobject_cast<T*>(byName_.value(QString::fromStdString(name), nullptr));
  }

  TMF& MF_;
  QHash<QString, QWidget*> byName_;
};

// The path the dialog confirmed, none when it was cancelled.
std::optional<std::string> ChooseFile(TMF& MF, TFileDialog& dialog, const FileDialogRunner& runDialog) {
  if (!runDialog(dialog, &MF)) return std::nullopt;
  return dialog.FileName.toStdString();
}

bool ExecuteDialog(TFileDialog& dialog, QWidget* parent) { return dialog.Execute(parent); }

}  // namespace

void SaveProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog) {
  const std::optional<std::string> chosen = ChooseFile(MF, *MF.SaveDialogPrg, runDialog);
  const FormControls controls(MF);
  station::SaveProgramFile(MF.Station.ProgramFile, chosen, controls, MF.Messages());
}

void LoadProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog) {
  const std::optional<std::string> chosen = ChooseFile(MF, *MF.OpenDialogPrg, runDialog);
  FormControls controls(MF);
  station::LoadProgramFile(MF.Station.ProgramFile, chosen, controls, MF.Messages());
}

void B_PrgSaveCh1Click(TMF& MF) { SaveProgramThroughDialog(MF, ExecuteDialog); }
void B_PrgLoadCh1Click(TMF& MF) { LoadProgramThroughDialog(MF, ExecuteDialog); }
