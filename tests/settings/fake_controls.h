/*
 * Mimics the main window's settings controls with plain maps, so the settings code can run without
 * a toolkit. The constructor fills edits, checks and lists from the first-start column of the
 * settings layout. The setters copy the toolkit's side effects: a radio button turned on clears
 * its group, a handler runs only on a real change, window sizes are raised to a minimum and a list
 * index outside the items becomes -1. Each handler run and each resize is appended to events in
 * order. A test can hook onHandler to look at the other controls while a handler runs, in the
 * middle of a load.
 */
#pragma once
// A stand-in for the main window's controls that behaves as the toolkit does
// when code sets them, and records every handler that runs.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "charts/chart_state.h"
#include "program/program_file_state.h"
#include "run/logger_state.h"
#include "run/run_state.h"
#include "tables/table_state.h"

namespace settings_test {

// Every getter and setter looks its control up with map::at, so a name missing from the layout
// throws std::out_of_range instead of quietly adding a control.
class FakeControls : public station::ISettingsControls {
 public:
  // The smallest window the size setters accept; a smaller value is raised to these.
  static constexpr int kMinHeight = 621;
  static constexpr int kMinWidth = 891;

  // Every control at its design value (the first-start column of the map).
  FakeControls() {
    // *d.firstStart is dereferenced for every edit, check, radio and list line, so the layout has
    // to give each of them a first-start text.
    for (const station::SettingsLine& d : station::SettingsFileLayout()) {
      using S = station::SettingsSlot;
      if (d.slot == S::Edit) edits[d.name] = *d.firstStart;
      if (d.slot == S::CheckBox || d.slot == S::RadioButton) checks[d.name] = *d.firstStart == "1";
      // std::stoi throws if a list's first-start text is not a number.
      if (d.slot == S::List) lists[d.name] = std::stoi(*d.firstStart);
      // A radio button gets both a check entry and a group entry; the group map is what SetChecked
      // uses to tell radios from check boxes.
      if (d.slot == S::RadioButton) radioGroup[d.name] = GroupOf(d.name);
    }
    page = 2;
  }

  std::string EditText(const std::string& name) const override { return edits.at(name); }
  void SetEditText(const std::string& name, const std::string& text) override { edits.at(name) = text; }

  bool Checked(const std::string& name) const override { return checks.at(name); }
  void SetChecked(const std::string& name, bool checked) override {
    bool& state = checks.at(name);
    const auto group = radioGroup.find(name);
    if (group != radioGroup.end()) {
      // A radio button turned on clears its group and then runs its
      // handler; set off, or set on while on, it runs nothing.
      if (!checked || state) {
        state = checked;
        return;
      }
      // Clears every member of the group, the target included, and then sets the target. For
      // example, turning on RadioBAnLE while RadioBAnLQ is on leaves only LE on and records "click
      // RadioBAnLE".
      for (auto& [other, g] : radioGroup) {
        if (g == group->second) checks.at(other) = false;
      }
      state = true;
      RunHandler(name);
      return;
    }
    // A check box runs its handler only when its value really changes, so loading the value it
    // already holds records nothing.
    if (state == checked) return;
    state = checked;
    RunHandler(name);
  }

  int ItemIndex(const std::string& name) const override { return lists.at(name); }
  void SetItemIndex(const std::string& name, int index) override {
    // Out-of-range indexes are stored as -1 (nothing selected), not clamped. For example, 25 on
    // ComboBMdStp01, which has 20 items, gives -1.
    lists.at(name) = (index >= 0 && index < ItemCount(name)) ? index : -1;
  }
  std::string ItemText(const std::string& name) const override {
    // Only the language list has item texts; every other list reads as empty text.
    if (name != "ComboBLang") return "";
    const int i = lists.at(name);
    return i == 0 ? "English" : i == 1 ? "Русский" : "";
  }

  int ActivePage() const override { return page; }
  // Pages 0 to 6 are valid; any other value leaves no page active (-1).
  void SetActivePage(int p) override { page = (p >= 0 && p < 7) ? p : -1; }

  int WindowHeight() const override { return height; }
  void SetWindowHeight(int h) override {
    const int before = height;
    // FormResize is recorded only if the stored value changes. Setting width 500 on a window
    // already at 891 stores 891 again and records nothing.
    height = std::max(h, kMinHeight);
    if (height != before) events.push_back("FormResize");
  }
  int WindowWidth() const override { return width; }
  void SetWindowWidth(int w) override {
    const int before = width;
    width = std::max(w, kMinWidth);
    if (width != before) events.push_back("FormResize");
  }

  // Table loads only record that they were called, so tests can check which tables were reloaded
  // and in what order.
  void LoadCurrentTable() override { events.push_back("LoadCurrentTable"); }
  void LoadPowerTable() override { events.push_back("LoadPowerTable"); }
  void LoadResistanceTable() override { events.push_back("LoadResistanceTable"); }

  // Controls that have a click handler record it; onHandler runs inside it.
  void RunHandler(const std::string& name) {
    // Controls without a handler, such as RadioB_ClkRzPreview, change state silently.
    if (!HasHandler(name)) return;
    events.push_back("click " + name);
    // onHandler runs after the event is recorded, while the caller is still in the middle of its
    // own work.
    if (onHandler) onHandler(name);
  }

  static bool HasHandler(const std::string& name) {
    // The prefix matches cover numbered families such as CheckBAuto_IP01 and CheckB_IP03.
    return name.rfind("CheckBAuto_IP", 0) == 0 || name.rfind("CheckB_IP", 0) == 0 || name == "CheckB_Prll" ||
           name == "CheckB_ChrtPnts" || name == "CheckB_AnChrtPnts" || name == "CheckB_Clk0Hd" ||
           name == "CheckB_Clk1Hd" || name.rfind("RadioBAn", 0) == 0;
  }

  static std::string GroupOf(const std::string& name) {
    // Any radio that matches none of the three rules falls into the preview group, for example
    // RadioB_ClkRzPreview and RadioB_RAWRzPreview.
    if (name == "RadioBAnBN" || name == "RadioBAnBTa") return "axis";
    if (name.rfind("RadioBAnL", 0) == 0) return "left";
    if (name.rfind("RadioBAnR", 0) == 0) return "right";
    return "preview";
  }

  static int ItemCount(const std::string& name) {
    // Item counts per list; a name that matches none of the rules falls back to 16 items.
    if (name == "ComboBLang" || name == "ComboBdU" || name == "ComboBCLK" || name.rfind("ComboBIRngStp", 0) == 0) {
      return 2;
    }
    if (name == "ComboB_TmFrmt") return 5;
    if (name.rfind("ComboBPrm", 0) == 0) return 4;
    if (name == "ComboB_HdClk") return 13;
    if (name == "ComboBChrtRwPrmSlct") return 25;
    if (name.rfind("ComboBMdStp", 0) == 0) {
      // Three step-mode lists have 17 items; every other ComboBMdStp list has 20.
      const bool lastOfGroup = name == "ComboBMdStp03" || name == "ComboBMdStp45" || name == "ComboBMdStp48";
      return lastOfGroup ? 17 : 20;
    }
    return 16;
  }

  std::map<std::string, std::string> edits;
  std::map<std::string, bool> checks;
  std::map<std::string, int> lists;
  std::map<std::string, std::string> radioGroup;
  int page = 2;
  int height = kMinHeight;
  int width = kMinWidth;
  // Handler clicks and resizes, in the order they happened.
  std::vector<std::string> events;
  std::function<void(const std::string&)> onHandler;
};

// The data the settings file carries, at their initial values.
struct FakeData {
  std::int32_t SavedFormTop = 10;
  std::int32_t SavedFormLeft = 10;
  station::ProgramFileState ProgramFile;
  station::ResultFilesState ResultFiles;
  station::ChartState Charts;
  station::TableState Tables;
  station::LoggerState Logger;
  // Both arrays start zero-filled.
  std::array<std::uint8_t, 48> StepESRPeriod{};
  std::array<std::uint8_t, 48> StepESRDuration{};

  // Station builds its SettingsFileAccess from this view and then reads the results from
  // FakeData's own fields, so the tests depend on the view reaching these members.
  station::SettingsData View() {
    return station::SettingsData{SavedFormTop, SavedFormLeft, ProgramFile,   ResultFiles,    Charts,
                                 Tables,       Logger,        StepESRPeriod, StepESRDuration};
  }
};

}  // namespace settings_test
