/*
 * Works out the Settings page's link panel from LinkPanelInputs into a FormView. TakeLinkState
 * copies the link's part of the inputs, and the form fills in the check boxes and the address.
 * LinkPanelView then writes the captions, but only when a language is known, and for each of the
 * kAnalyzerCount rows it writes the enabling and the status colour. Row 0, the master, takes its
 * enabling from MasterRowEnabling, and the other rows take theirs from SlaveRowEnabling.
 */
#include "refresh/link_panel.h"

#include <string_view>

#include "platform/text.h"

namespace station {

namespace {

using platform::clBtnFace;
using platform::clLime;
using platform::clRed;
using platform::clYellow;

constexpr platform::Bilingual kAddressPrefix{"IP PC:  ", "IP ПК:  "};
constexpr platform::Bilingual kConnect{"Connect", "Подкл."};
constexpr platform::Bilingual kDisconnect{"Disconnect", "Разъединить"};
constexpr platform::Bilingual kAuto{"Auto", "Авто"};
constexpr NamedCaption kMasterGroup{"GroupBoxTCP", {" Master Analyzer ", " Ведущий Анализатор "}};
constexpr NamedCaption kParallel{"CheckB_Prll", {"Parallel work", "Параллельная работа"}};
constexpr NamedCaption kSavePosition{
    "CheckBoxSvMFPstn", {"Remember the position on the screen", "Запомнить положение на экране"}};

// The At overloads turn an int analyzer index into the size_t the per-analyzer arrays take.
bool At(const PerAnalyzer<bool>& a, int n) { return a[static_cast<std::size_t>(n)]; }
std::uint8_t At(const PerAnalyzer<std::uint8_t>& a, int n) { return a[static_cast<std::size_t>(n)]; }

}  // namespace

void TakeLinkState(const LinkState& link, LinkPanelInputs& in) {
  in.AnalyzerLinked = link.AnalyzerLinked;
  in.AnalyzerModel = link.AnalyzerModel;
  // The link keeps GroupLinked as a number; any nonzero value counts as linked.
  in.GroupLinked = link.GroupLinked != 0;
  in.GroupMode = link.GroupMode;
}

std::string LinkRowControl(std::string_view base, int n) {
  // `n` is zero-based, so analyzer 0 gets the suffix 01 and analyzer 19 gets 20.
  return std::string(base) + platform::PadLeftZeros(std::to_string(n + 1), 2);
}

bool MasterRowLocked(const LinkPanelInputs& in) {
  return in.ParallelRunActive || RunsOnPcTables(in.GroupLinked, in.GroupMode, in.ProgramUsesTables);
}

LinkRowEnabling MasterRowEnabling(const LinkPanelInputs& in) {
  // When the row is locked, the empty LinkRowEnabling disables all three groups of controls.
  if (MasterRowLocked(in)) return {};
  // The master has no participation box, so that field stays false. The address and buttons are
  // usable only while its Auto box is unchecked.
  return {false, true, !At(in.AutoChecked, 0)};
}

LinkRowEnabling SlaveRowEnabling(const LinkPanelInputs& in, int n) {
  // Parallel work off, or a PC-driven run: the slave rows are not the
  // operator's to change.
  if (!in.ParallelChecked || in.ParallelRunActive) return {};
  // A slave that takes no part can only have its participation box switched back on.
  if (!At(in.ParticipationChecked, n)) return {true, false, false};
  return {true, true, !At(in.AutoChecked, n)};
}

platform::Color StatusPanelColor(const LinkPanelInputs& in, int n) {
  const bool linked = At(in.AnalyzerLinked, n) != 0;
  // The master's colour depends only on whether it is linked, whatever the parallel setting.
  if (n == 0) return linked ? clLime : clRed;
  if (!in.ParallelChecked || !At(in.ParticipationChecked, n)) return clBtnFace;
  if (!linked) return clRed;
  // For example, a linked slave of model 3 beside a master of model 3 shows lime, and one of model
  // 4 shows yellow.
  return At(in.AnalyzerModel, n) == At(in.AnalyzerModel, 0) ? clLime : clYellow;
}

std::string ComputerAddressCaption(platform::UiLanguage lang, const std::string& address) {
  return std::string(kAddressPrefix(lang)) + address;
}

void LinkPanelView(const LinkPanelInputs& in, FormView& view) {
  const platform::UiLanguage lang = in.language;
  // The captions need a language, but the enabling and colours below are written in every pass.
  if (lang != platform::UiLanguage::None) {
    view["Label_Client_IP"].text = ComputerAddressCaption(lang, in.ComputerAddress);
    view[kMasterGroup.name].text = std::string(kMasterGroup.text(lang));
    view[kParallel.name].text = std::string(kParallel.text(lang));
    for (int n = 0; n < kAnalyzerCount; ++n) view[LinkRowControl("BConnect_IP", n)].text = std::string(kConnect(lang));
    for (int n = 0; n < kAnalyzerCount; ++n) {
      view[LinkRowControl("BDisconnect_IP", n)].text = std::string(kDisconnect(lang));
    }
    for (int n = 0; n < kAnalyzerCount; ++n) view[LinkRowControl("CheckBAuto_IP", n)].text = std::string(kAuto(lang));
    view[kSavePosition.name].text = std::string(kSavePosition.text(lang));
  }

  for (int n = 0; n < kAnalyzerCount; ++n) {
    const LinkRowEnabling e = n == 0 ? MasterRowEnabling(in) : SlaveRowEnabling(in, n);
    // Only slaves get a participation write, so the master's false participation value is never
    // applied.
    if (n > 0) view[LinkRowControl("CheckB_IP", n)].enabled = e.participation;
    view[LinkRowControl("CheckBAuto_IP", n)].enabled = e.autoBox;
    view[LinkRowControl("Edit_IP", n)].enabled = e.addressAndButtons;
    view[LinkRowControl("BConnect_IP", n)].enabled = e.addressAndButtons;
    view[LinkRowControl("BDisconnect_IP", n)].enabled = e.addressAndButtons;
    view[LinkRowControl("PanelStat_IP", n)].color = StatusPanelColor(in, n);
  }
  // Parallel work cannot be switched off during a PC-driven run.
  view[kParallel.name].enabled = !(in.ParallelChecked && in.ParallelRunActive);
}

}  // namespace station
