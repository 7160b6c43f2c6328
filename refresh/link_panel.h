#pragma once
// The Settings page's link panel: the captions of the link rows and of the
// page (the computer's address among them), which controls of the 20 link
// rows the operator may use, and the colour of each row's status panel.
//
// The captions of the calibration group (GroupBoxCl, LabelPASSWORD,
// ButtonClStart, ButtonClAbort) are the calibration's (calibration/
// calibration.h): one writer per caption.
//
// Qt-free.

#include <cstdint>
#include <string>

#include "link/analyzers.h"
#include "platform/colors.h"
#include "refresh/form_view.h"

namespace station {

struct LinkPanelInputs {
  platform::UiLanguage language = platform::UiLanguage::None;
  std::string ComputerAddress;  // "" while none is known
  PerAnalyzer<std::uint8_t> AnalyzerLinked{};
  PerAnalyzer<std::uint8_t> AnalyzerModel{};
  bool GroupLinked = false;
  std::uint8_t GroupMode = ModeNoConnection;
  bool ParallelRunActive = false;
  bool ProgramUsesTables = false;
  bool ParallelChecked = false;             // CheckB_Prll
  PerAnalyzer<bool> ParticipationChecked{};  // CheckB_IP02..20 at [1..19]
  PerAnalyzer<bool> AutoChecked{};           // CheckBAuto_IP01..20
};
// The link's part of the inputs (the check boxes and the address are the
// form's).
void TakeLinkState(const LinkState& link, LinkPanelInputs& in);

// The master's row is locked during a PC-driven run, and while the linked
// group runs a program whose table steps need the PC (mode 2..129).
bool MasterRowLocked(const LinkPanelInputs& in);

// What the controls of one link row may do.
struct LinkRowEnabling {
  bool participation = false;  // CheckB_IPnn (slaves only)
  bool autoBox = false;        // CheckBAuto_IPnn
  bool addressAndButtons = false;  // Edit_IPnn, BConnect_IPnn, BDisconnect_IPnn
  bool operator==(const LinkRowEnabling&) const = default;
};
LinkRowEnabling MasterRowEnabling(const LinkPanelInputs& in);
// Row of slave n (1..19).
LinkRowEnabling SlaveRowEnabling(const LinkPanelInputs& in, int n);

// The status panel of analyzer n (0 the master): lime while linked (a
// slave: and of the master's model), yellow for a participating slave
// linked with another model, red while not linked; the button face for a
// slave that takes no part.
platform::Color StatusPanelColor(const LinkPanelInputs& in, int n);

// "IP PC:  " / "IP ПК:  " and the address.
std::string ComputerAddressCaption(platform::UiLanguage lang, const std::string& address);

// The whole panel. CheckB_Prll's caption is set here; its width follows
// its caption in the form.
void LinkPanelView(const LinkPanelInputs& in, FormView& view);

// The component name of a link-row control of analyzer n: base + nn.
std::string LinkRowControl(std::string_view base, int n);

}  // namespace station
