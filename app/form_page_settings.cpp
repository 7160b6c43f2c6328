// The Settings page: the master's link row with the computer's address, the
// 19 slave link rows under "Parallel work", the calibration group, the
// window-position box and the interface language.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <utility>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"
#include "calibration/calibration_points.h"
#include "calibration/wiring_pictures_form.h"

using namespace formbuild;

namespace {

// Horizontal places of a link row.
constexpr int kEditX = 62, kEditW = 104;
// Each control starts a few pixels after the one before it ends: the edit ends at 62+104=166 and
// Connect starts at 170, Connect ends at 236 and Disconnect starts at 240, Disconnect ends at 326
// and Auto starts at 332, and Auto ends at 380 with the status panel at 384.
constexpr int kConnectX = 170, kConnectW = 66;
constexpr int kDisconnectX = 240, kDisconnectW = 86;
constexpr int kAutoX = 332, kAutoW = 48;
constexpr int kStatusX = 384;

}  // namespace

// Builds the page top to bottom: the master's group, then the parallel group with its caption box,
// then every link row, then the calibration group, the position box and the language list. The
// link loop needs both groups to exist because it picks its parent from them.
void TMF::BuildSettingsPage() {
  QWidget* page = TabSheetSettings;
  // Both link groups share this width, so the master's row and the slave rows line up. It leaves
  // room for the status panel, which ends at 384+12=396.
  constexpr int kLinkGroupW = 404;

  // The master group spans y 0 to 62, so the parallel group below it starts at 64.
  GroupBoxTCP = Group(page, QStringLiteral("GroupBoxTCP"), QStringLiteral(" Master Analyzer "), 2, 0, kLinkGroupW, 62);
  QWidget* tcp = GroupBoxTCP;
  Label_Client_IP = Label(tcp, QStringLiteral("Label_Client_IP"), QStringLiteral("IP PC:"), 8, 18);
  Label_IP01 = Label(tcp, QStringLiteral("Label_IP01"), QStringLiteral("IP 01:"), 8, 39);

  // The blank caption keeps a gap in the frame's top edge for the check box placed next.
  GroupBoxPll = Group(page, QStringLiteral("GroupBoxPll"), QStringLiteral("     "), 2, 64, kLinkGroupW, 426);
  // "Parallel work" sits in the gap that the group's blank caption leaves in
  // its top edge.
  CheckB_Prll = Check(page, QStringLiteral("CheckB_Prll"), QStringLiteral("Parallel work"), 10, 62);
  // The filled background covers the frame line behind the text. Raising the box keeps it drawn
  // above the group it overlaps.
  CheckB_Prll->setAutoFillBackground(true);
  CheckB_Prll->raise();
  CheckB_Prll->setEnabled(false);

  // Index 0 is the master's row in the TCP group. Every other index is a slave row in the parallel
  // group.
  for (int n = 0; n < kAnalyzerCount; ++n) {
    // The std::size_t copy indexes the member arrays. nn is the 1-based number given to Numbered
    // for the object names and captions.
    const auto i = static_cast<std::size_t>(n);
    const int nn = n + 1;
    QWidget* g = n == 0 ? tcp : static_cast<QWidget*>(GroupBoxPll);
    // The master's row sits at y 36, beside the "IP 01:" label at 39. Slave rows are 21 px apart
    // from 18, so slave 3 sits at 18+2*21=60.
    const int y = n == 0 ? 36 : 18 + (n - 1) * 21;
    const int h = n == 0 ? 22 : 20;
    // The master's row has no check box; the fixed "IP 01:" label names it instead.
    if (n > 0) {
      CheckB_IP[i] = Check(g, Numbered("CheckB_IP", nn), QStringLiteral("IP ") + Numbered("", nn) + QLatin1Char(':'),
                           8, y + 2, 54);
    }
    // The edit is centred vertically in the row's height. Integer division drops the odd pixel.
    Edit_IP[i] = Edit(g, Numbered("Edit_IP", nn), kEditX, y + (h - kEditHeight) / 2, kEditW, 0);
    BConnect_IP[i] = Button(g, Numbered("BConnect_IP", nn), QStringLiteral("Connect"), kConnectX, y, kConnectW, h);
    BDisconnect_IP[i] =
        Button(g, Numbered("BDisconnect_IP", nn), QStringLiteral("Disconnect"), kDisconnectX, y, kDisconnectW, h);
    // The check box is centred with an assumed height of 17: (20-17)/2 gives 1 on a slave row and
    // (22-17)/2 gives 2 on the master's row.
    CheckBAuto_IP[i] = Check(g, Numbered("CheckBAuto_IP", nn), QStringLiteral("Auto"), kAutoX, y + (h - 17) / 2, kAutoW);
    // The 12x16 status panel sits 2 px down on a slave row ((20-16)/2) and 3 px down on the
    // master's row.
    PanelStat_IP[i] = Panel(g, Numbered("PanelStat_IP", nn), kStatusX, y + (h - 16) / 2, 12, 16);
    // At design only the master's Auto box can be used; the refresh enables
    // the rest by the link state.
    Edit_IP[i]->setEnabled(false);
    BConnect_IP[i]->setEnabled(false);
    BDisconnect_IP[i]->setEnabled(false);
    CheckBAuto_IP[i]->setEnabled(n == 0);
    if (n > 0) CheckB_IP[i]->setEnabled(false);
  }

  // The calibration group starts at x 410, just right of the link groups (2+404=406).
  BuildCalibrationGroup();

  // The position box sits below the calibration group, which ends at y 446.
  CheckBoxSvMFPstn = Check(page, QStringLiteral("CheckBoxSvMFPstn"), QStringLiteral("Remember the position on the screen"),
                           414, 456);
  // Index 0 preselects the first language in the list.
  ComboBLang = Combo(page, QStringLiteral("ComboBLang"), 766, 453, 100, Items({"English", "Русский"}), 0);
}

void TMF::BuildCalibrationGroup() {
  // The group ends at 410+459=869 px, the right edge the other pages also use.
  GroupBoxCl = Group(TabSheetSettings, QStringLiteral("GroupBoxCl"), QStringLiteral(" Calibrating the Analyzer "), 410,
                     0, 459, 446);
  QWidget* g = GroupBoxCl;
  LabelPASSWORD = Label(g, QStringLiteral("LabelPASSWORD"), QStringLiteral("Calibration password:"), 8, 21);
  EditPASSWORD = Edit(g, QStringLiteral("EditPASSWORD"), 140, 18, 70, 0);
  // The password is masked while typed. The edit stays disabled until the refresh enables it.
  EditPASSWORD->setEchoMode(QLineEdit::Password);
  EditPASSWORD->setEnabled(false);
  ButtonClStart = Button(g, QStringLiteral("ButtonClStart"), QStringLiteral("Start"), 216, 17, 84);
  ButtonClStart->setEnabled(false);
  ButtonClAbort = Button(g, QStringLiteral("ButtonClAbort"), QStringLiteral("Abort"), 304, 17, 92);
  ButtonClAbort->setEnabled(false);

  // The progress list on the left: the 17 point labels (clickable) and the 8
  // setter labels in their display order, as the procedure names them.
  std::array<bool, station::kCalibLabelCount> clickable{};
  // Each calibration point marks its own label. Two points sharing one label just set the same
  // flag twice. Labels that no point references stay plain QLabels.
  for (int p = 0; p < station::kCalibPointCount; ++p) {
    clickable[static_cast<std::size_t>(station::CalibPointData(static_cast<station::CalibPoint>(p)).label)] = true;
  }
  for (int i = 0; i < station::kCalibLabelCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const station::CalibLabelInfo& info = station::CalibLabel(i);
    // Only point labels get the clickable class. The setter labels stay plain.
    QLabel* label = clickable[k] ? new TClickLabel(g) : new QLabel(g);
    // Plain text keeps the names from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    // The name is built from data() and size(), so the source text need not end in a null
    // character.
    label->setObjectName(QString::fromUtf8(info.objectName.data(), static_cast<qsizetype>(info.objectName.size())));
    // Every entry starts with the same kMarkAhead prefix, followed by the label's own name.
    label->setText(QString::fromUtf8(station::kMarkAhead.data(), static_cast<qsizetype>(station::kMarkAhead.size())) +
                   QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
    // Entries are 15 px apart, so the last of the 25 (i=24) sits at 46+360=406.
    label->move(8, 46 + i * 15);
    label->adjustSize();
    label->hide();
    CalibrationPointLabels[k] = label;
  }
  // The downcast is only right for indices that were built as TClickLabel above. The plain setter
  // labels are read straight from the array in the lines that follow.
  auto click = [this](int i) { return static_cast<TClickLabel*>(CalibrationPointLabels[static_cast<std::size_t>(i)]); };
  // The named members point at the same objects as CalibrationPointLabels. Changing one changes
  // what the other shows.
  LabelClUBNCLL = click(0), LabelClUBNCLH = click(1), LabelClUBNCHL = click(2), LabelClUBNCHH = click(3);
  LabelClUV = click(4), LabelClUBATL = click(5), LabelClUBATH = click(6);
  LabelClICHLL = click(7), LabelClICHStLL = CalibrationPointLabels[8];
  LabelClICHLH = click(9), LabelClICHStLH = CalibrationPointLabels[10];
  LabelClICHHL = click(11), LabelClICHStHL = CalibrationPointLabels[12];
  LabelClICHHH = click(13), LabelClICHStHH = CalibrationPointLabels[14];
  LabelClIDCHLL = click(15), LabelClIDCHStLL = CalibrationPointLabels[16];
  LabelClIDCHLH = click(17), LabelClIDCHStLH = CalibrationPointLabels[18];
  LabelClIDCHHL = click(19), LabelClIDCHStHL = CalibrationPointLabels[20];
  LabelClIDCHHH = click(21), LabelClIDCHStHH = CalibrationPointLabels[22];
  LabelClTOBJL = click(23), LabelClTOBJH = click(24);

  // The step screen, right of the list, top to bottom: the instructions,
  // the wiring picture, "Подключено!" (Prepare) or the set value, the
  // reading and the reference entry (Setter, Measure), the buttons and the
  // wait note. Each step shows what it needs.
  constexpr int kX = 270;
  constexpr int kW = 183;
  // The four wrapping labels stack at a 28 px pitch: 44, 72, 100, 128.
  LabelExtPS = WrapLabel(g, QStringLiteral("LabelExtPS"), U("Подайте напряжение от внешнего БП."), kX, 44, kW, 28);
  LabelExtPSPrm = WrapLabel(g, QStringLiteral("LabelExtPSPrm"), QString(), kX, 72, kW, 28);
  LabelTrueAV = WrapLabel(g, QStringLiteral("LabelTrueAV"), QString(), kX, 100, kW, 28);
  LabelTrueAVRng = WrapLabel(g, QStringLiteral("LabelTrueAVRng"), QString(), kX, 128, kW, 28);
  // The wiring pictures, all at one place; their frame scaled to the
  // column's width.
  const QSize pictureSize(kW, kW * kWiringPictureFrame.height() / kWiringPictureFrame.width());
  // p is cast to CalibPicture, so this list's order must follow that enumeration.
  const std::pair<const char*, QLabel**> pictures[station::kCalibPictureCount] = {
      {"PanelClUBNC", &PanelClUBNC}, {"PanelClUV", &PanelClUV},     {"PanelClUBAT", &PanelClUBAT},
      {"PanelClI", &PanelClI},       {"PanelClTOBJ", &PanelClTOBJ},
  };
  for (int p = 0; p < station::kCalibPictureCount; ++p) {
    QLabel* picture = new QLabel(g);
    picture->setTextFormat(Qt::PlainText);
    picture->setObjectName(QString::fromLatin1(pictures[p].first));
    // All pictures share one rectangle and overlap. The procedure shows one at a time.
    picture->setGeometry(QRect(QPoint(kX, 158), pictureSize));
    picture->setPixmap(CalibrationWiringPicture(static_cast<station::CalibPicture>(p), pictureSize));
    *pictures[p].second = picture;
  }
  ButtonClEn = Button(g, QStringLiteral("ButtonClEn"), U("Подключено!"), kX, 288, 120);
  LabelClSt = Label(g, QStringLiteral("LabelClSt"), U("Заданное значение:"), kX, 290);
  LabelClStVl = BoldLabel(g, QStringLiteral("LabelClStVl"), kX + 122, 290, QString());
  LabelClStVlUnts = Label(g, QStringLiteral("LabelClStVlUnts"), QString(), kX + 168, 290);
  LabelClRslt = Label(g, QStringLiteral("LabelClRslt"), U("Результат измерения:"), kX, 306);
  LabelClVl = BoldLabel(g, QStringLiteral("LabelClVl"), kX + 12, 320, QString());
  LabelClRsltUnts = Label(g, QStringLiteral("LabelClRsltUnts"), QString(), kX + 96, 320);
  LabelClRsltTrue = Label(g, QStringLiteral("LabelClRsltTrue"), QString(), kX, 338);
  EditClVlTrue = Edit(g, QStringLiteral("EditClVlTrue"), kX + 12, 352, 80, 10, QStringLiteral("0"));
  LabelClRsltTrueUnts = Label(g, QStringLiteral("LabelClRsltTrueUnts"), QString(), kX + 96, 355);
  ButtonClAcpt = Button(g, QStringLiteral("ButtonClAcpt"), U("Принять"), kX, 378, 70);
  // The width kW-74=109 makes the button end at 270+74+109=453, the column's right edge.
  ButtonClNext = Button(g, QStringLiteral("ButtonClNext"), U("Откалибровано!"), kX + 74, 378, kW - 74);
  LabelVlSt = WrapLabel(g, QStringLiteral("LabelVlSt"), U("Дождитесь установления результата измерения!"), kX, 404, kW,
                        28);
  // The end message shares the instructions' top (y 44), so the two are not meant to be in view
  // together.
  LabelClEnd = Label(g, QStringLiteral("LabelClEnd"), QString(), kX, 44);
  // Nothing shows the three deviation labels.
  LabelClDev = Label(g, QStringLiteral("LabelClDev"), QString(), kX, 432);
  LabelClRstDev = Label(g, QStringLiteral("LabelClRstDev"), QString(), kX + 70, 432);
  LabelClRstDevUnts = Label(g, QStringLiteral("LabelClRstDevUnts"), QString(), kX + 150, 432);
  // Each label gets its own palette copy with only the text colour changed: red for the wait note
  // and green for the end message.
  QPalette red = LabelVlSt->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  LabelVlSt->setPalette(red);
  QPalette green = LabelClEnd->palette();
  green.setColor(QPalette::WindowText, QColor(0, 128, 0));
  LabelClEnd->setPalette(green);

  // Only the password row and the two buttons are in view until the
  // procedure shows its screens.
  for (QWidget* w : std::initializer_list<QWidget*>{
           LabelExtPS, LabelExtPSPrm, LabelTrueAV, LabelTrueAVRng, PanelClUBNC, PanelClUV, PanelClUBAT, PanelClI,
           PanelClTOBJ, ButtonClEn, LabelClSt, LabelClStVl, LabelClStVlUnts, LabelClRslt, LabelClVl, LabelClRsltUnts,
           LabelClRsltTrue, EditClVlTrue, LabelClRsltTrueUnts, ButtonClAcpt, LabelVlSt, ButtonClNext, LabelClEnd,
           LabelClDev, LabelClRstDev, LabelClRstDevUnts}) {
    w->hide();
  }
}
