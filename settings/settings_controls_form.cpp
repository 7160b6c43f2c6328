/*
 * Gives the settings load and save access to the main window's controls by object name, and
 * forwards the active page, the window size and the three table loaders to the window object MF_.
 * Every named lookup goes through Find, which fills a name-to-widget map on its first call and
 * reuses it for every later call. Edit, Button and List narrow the found widget to the wanted
 * kind, so a control of the wrong kind reads exactly like a missing name. List indexes, the page
 * and radio buttons are set through the form-widget helpers, while other check buttons are set
 * directly so their toggled handlers run.
 */
#include "settings/settings_controls_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "tables/tables_form.h"

SettingsControlsForm::SettingsControlsForm(TMF& MF) : MF_(MF) {}

QWidget* SettingsControlsForm::Find(const std::string& name) const {
  // The index is filled on the first lookup only, so it holds the controls that exist at that
  // moment; a control created afterwards is never found.
  if (!indexed_) {
    // Only the kinds of control the settings file holds; the first of a name
    // wins (every name is unique on the form).
    for (QWidget* w : MF_.findChildren<QWidget*>()) {
      if (w->objectName().isEmpty()) continue;
      if (qobject_cast<QLineEdit*>(w) == nullptr && qobject_cast<QAbstractButton*>(w) == nullptr &&
          qobject_cast<QComboBox*>(w) == nullptr) {
        continue;
      }
      widgets_.emplace(w->objectName().toStdString(), w);
    }
    indexed_ = true;
  }
  const auto found = widgets_.find(name);
  return found == widgets_.end() ? nullptr : found->second;
}

QLineEdit* SettingsControlsForm::Edit(const std::string& name) const { return qobject_cast<QLineEdit*>(Find(name)); }

QAbstractButton* SettingsControlsForm::Button(const std::string& name) const {
  QAbstractButton* button = qobject_cast<QAbstractButton*>(Find(name));
  // A button that cannot be checked counts as absent, so Checked reads false for it and SetChecked
  // leaves it alone.
  return button != nullptr && button->isCheckable() ? button : nullptr;
}

QComboBox* SettingsControlsForm::List(const std::string& name) const { return qobject_cast<QComboBox*>(Find(name)); }

std::string SettingsControlsForm::EditText(const std::string& name) const {
  const QLineEdit* edit = Edit(name);
  return edit != nullptr ? Text(edit) : std::string();
}

void SettingsControlsForm::SetEditText(const std::string& name, const std::string& text) {
  // Edits have no change handler of the system's own.
  if (QLineEdit* edit = Edit(name)) PlaceEditText(edit, QString::fromStdString(text));
}

bool SettingsControlsForm::Checked(const std::string& name) const {
  const QAbstractButton* button = Button(name);
  return button != nullptr && button->isChecked();
}

void SettingsControlsForm::SetChecked(const std::string& name, bool checked) {
  QAbstractButton* button = Button(name);
  if (button == nullptr) return;
  // Radio buttons go to SetRadioChecked instead of setChecked, which gives the group behaviour the
  // header describes.
  if (auto* radio = qobject_cast<QRadioButton*>(button)) {
    SetRadioChecked(radio, checked);
    return;
  }
  // The handlers are bound to toggled: they run here when the state changes.
  button->setChecked(checked);
}

int SettingsControlsForm::ItemIndex(const std::string& name) const {
  const QComboBox* combo = List(name);
  // A missing list gives -1, the same value a list with nothing selected reports.
  return combo != nullptr ? combo->currentIndex() : -1;
}

void SettingsControlsForm::SetItemIndex(const std::string& name, int index) {
  if (QComboBox* combo = List(name)) SetItemIndexSilently(combo, index);
}

std::string SettingsControlsForm::ItemText(const std::string& name) const {
  const QComboBox* combo = List(name);
  // No such list, or no selection, gives an empty string.
  return combo != nullptr && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

// The page control is reached directly through MF_, not looked up by name.
int SettingsControlsForm::ActivePage() const { return MF_.PageControl->currentIndex(); }

void SettingsControlsForm::SetActivePage(int page) { SetActivePageSilently(MF_.PageControl, page); }

int SettingsControlsForm::WindowHeight() const { return MF_.FormHeight(); }

void SettingsControlsForm::SetWindowHeight(int height) { MF_.SetFormHeight(height); }

int SettingsControlsForm::WindowWidth() const { return MF_.FormWidth(); }

void SettingsControlsForm::SetWindowWidth(int width) { MF_.SetFormWidth(width); }

// The leading :: calls the free loader of the same name with the window; without it the call would
// be this member calling itself.
void SettingsControlsForm::LoadCurrentTable() { ::LoadCurrentTable(MF_); }

void SettingsControlsForm::LoadPowerTable() { ::LoadPowerTable(MF_); }

void SettingsControlsForm::LoadResistanceTable() { ::LoadResistanceTable(MF_); }
