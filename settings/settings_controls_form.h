#pragma once
// The main window's controls as the settings file reaches them: by object
// name, with the toolkit behaviour the settings load relies on (see
// station::ISettingsControls):
// - a check box set from code runs its handler through toggled, when its
//   state changes;
// - a radio button set on clears the others of its group without their
//   handlers and runs its own; set off it runs nothing and may leave its
//   group with none set;
// - a list's item index and the active page are set with their signals
//   blocked; an index outside a list's items selects nothing;
// - the window's height and width go through TMF::SetFormHeight and
//   SetFormWidth, which lay the window out at once and keep the minimum size.
//
// The controls are looked up by name once per object (a name -> widget map
// built at the first lookup); a name that names no control of the right kind
// reads as empty, clear or -1 and takes nothing.

#include <string>
#include <unordered_map>

#include "settings/settings_file.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;
class TMF;

class SettingsControlsForm final : public station::ISettingsControls {
 public:
  explicit SettingsControlsForm(TMF& MF);

  std::string EditText(const std::string& name) const override;
  void SetEditText(const std::string& name, const std::string& text) override;
  bool Checked(const std::string& name) const override;
  void SetChecked(const std::string& name, bool checked) override;
  int ItemIndex(const std::string& name) const override;
  void SetItemIndex(const std::string& name, int index) override;
  std::string ItemText(const std::string& name) const override;
  int ActivePage() const override;
  void SetActivePage(int page) override;
  int WindowHeight() const override;
  void SetWindowHeight(int height) override;
  int WindowWidth() const override;
  void SetWindowWidth(int width) override;
  void LoadCurrentTable() override;
  void LoadPowerTable() override;
  void LoadResistanceTable() override;

 private:
  QWidget* Find(const std::string& name) const;
  // The control of that name and kind, or null.
  QLineEdit* Edit(const std::string& name) const;
  QAbstractButton* Button(const std::string& name) const;
  QComboBox* List(const std::string& name) const;

  TMF& MF_;
  // Named widgets of the window; built at the first lookup.
  mutable std::unordered_map<std::string, QWidget*> widgets_;
  mutable bool indexed_ = false;
};
