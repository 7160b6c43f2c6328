#include "calibration/wiring_pictures_form.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>

namespace {

using station::CalibPicture;

const QColor kPlusWire(200, 0, 0);
const QColor kMinusWire(20, 20, 20);
const QColor kOutline(60, 60, 60);
const QColor kText(0, 0, 0);

// Places on the 250 x 170 frame: the master on the right with its two
// terminals on its left edge, the rails running left from them.
const QRectF kAnalyzer(168, 14, 74, 142);
constexpr double kPlusY = 62;
constexpr double kMinusY = 118;
constexpr double kTerminalX = 168;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QFont TextFont(int pixels, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void Wire(QPainter& p, const QColor& color, std::initializer_list<QPointF> points) {
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  bool first = true;
  for (const QPointF& point : points) {
    if (first) {
      path.moveTo(point);
      first = false;
    } else {
      path.lineTo(point);
    }
  }
  p.drawPath(path);
}

void Junction(QPainter& p, const QColor& color, QPointF at) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(at, 3, 3);
}

void Text(QPainter& p, const QRectF& box, const QString& text, int pixels = 12, bool bold = false,
          int flags = Qt::AlignCenter) {
  p.setPen(kText);
  p.setFont(TextFont(pixels, bold));
  p.drawText(box, flags, text);
}

// A terminal: a ring on an edge of a device.
void Terminal(QPainter& p, QPointF at) {
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(Qt::white);
  p.drawEllipse(at, 4.5, 4.5);
}

// The master: "Прибор" with two terminals named `plus` and `minus` (no
// minus terminal when `minus` is empty), and a caption above them naming
// what they are.
void Analyzer(QPainter& p, const QString& caption, const QString& plus, const QString& minus) {
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(QColor(232, 232, 232));
  p.drawRoundedRect(kAnalyzer, 4, 4);
  Text(p, QRectF(kAnalyzer.left(), kAnalyzer.top() + 2, kAnalyzer.width(), 18), U("Прибор"), 13, true);
  if (!caption.isEmpty()) Text(p, QRectF(kAnalyzer.left(), kAnalyzer.top() + 20, kAnalyzer.width(), 16), caption, 12);
  for (const auto& [y, name] : {std::pair{kPlusY, plus}, std::pair{kMinusY, minus}}) {
    if (name.isEmpty()) continue;
    Terminal(p, QPointF(kTerminalX, y));
    Text(p, QRectF(kTerminalX + 9, y - 9, kAnalyzer.width() - 12, 18), name, 14, true, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

// A laboratory power supply on the left, its terminals on the rails.
void PowerSupply(QPainter& p) {
  const QRectF box(10, 40, 54, 100);
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(QColor(246, 244, 226));
  p.drawRoundedRect(box, 4, 4);
  Text(p, QRectF(box.left(), 78, box.width() - 8, 22), U("БП"), 14, true);
  for (const auto& [y, sign] : {std::pair{kPlusY, U("+")}, std::pair{kMinusY, U("−")}}) {
    Terminal(p, QPointF(box.right(), y));
    Text(p, QRectF(box.right() - 22, y - 9, 14, 18), sign, 13, true);
  }
}

// A meter (a circle with its letter) centred on `at`.
void Meter(QPainter& p, QPointF at, const QString& letter) {
  p.setPen(QPen(kOutline, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(at, 16, 16);
  Text(p, QRectF(at.x() - 16, at.y() - 16, 32, 32), letter, 16, true);
}

// A voltmeter across the two rails at x.
void VoltmeterAcross(QPainter& p, double x) {
  const double middle = (kPlusY + kMinusY) / 2;
  Wire(p, kPlusWire, {QPointF(x, kPlusY), QPointF(x, middle - 16)});
  Wire(p, kMinusWire, {QPointF(x, middle + 16), QPointF(x, kMinusY)});
  Junction(p, kPlusWire, QPointF(x, kPlusY));
  Junction(p, kMinusWire, QPointF(x, kMinusY));
  Meter(p, QPointF(x, middle), U("V"));
}

// The supply on two terminals of the master and the voltmeter across them
// (the potential inputs, the output).
void DrawSupplyAndVoltmeter(QPainter& p, const QString& terminals) {
  Wire(p, kPlusWire, {QPointF(64, kPlusY), QPointF(kTerminalX, kPlusY)});
  Wire(p, kMinusWire, {QPointF(64, kMinusY), QPointF(kTerminalX, kMinusY)});
  PowerSupply(p);
  VoltmeterAcross(p, 116);
  Analyzer(p, terminals, U("+"), U("−"));
}

// The V+ bus: the voltmeter alone, between V+ and minus.
void DrawBus(QPainter& p) {
  Wire(p, kPlusWire, {QPointF(70, kPlusY), QPointF(kTerminalX, kPlusY)});
  Wire(p, kMinusWire, {QPointF(70, kMinusY), QPointF(kTerminalX, kMinusY)});
  VoltmeterAcross(p, 70);
  Analyzer(p, U("шина V+"), U("V+"), U("−"));
}

// The current: the battery's plus through the ammeter to the plus output
// terminal, its minus straight to the minus terminal.
void DrawCurrent(QPainter& p) {
  constexpr double kCellX = 56;
  constexpr double kPlate = 84;  // the long (plus) plate; the short one 12 below
  constexpr double kMeterX = 116;
  Wire(p, kPlusWire, {QPointF(kCellX, kPlate), QPointF(kCellX, kPlusY), QPointF(kMeterX - 16, kPlusY)});
  Wire(p, kPlusWire, {QPointF(kMeterX + 16, kPlusY), QPointF(kTerminalX, kPlusY)});
  Wire(p, kMinusWire, {QPointF(kCellX, kPlate + 12), QPointF(kCellX, kMinusY), QPointF(kTerminalX, kMinusY)});
  p.setPen(QPen(kOutline, 2));
  p.drawLine(QPointF(kCellX - 15, kPlate), QPointF(kCellX + 15, kPlate));
  p.setPen(QPen(kOutline, 5));
  p.drawLine(QPointF(kCellX - 8, kPlate + 12), QPointF(kCellX + 8, kPlate + 12));
  Text(p, QRectF(kCellX + 14, kPlate - 20, 14, 16), U("+"), 13, true);
  Text(p, QRectF(kCellX + 14, kPlate + 10, 14, 16), U("−"), 13, true);
  Text(p, QRectF(kCellX - 52, kPlate - 3, 34, 18), U("АКБ"), 12, true, Qt::AlignRight | Qt::AlignVCenter);
  Meter(p, QPointF(kMeterX, kPlusY), U("A"));
  Analyzer(p, U("выход"), U("+"), U("−"));
}

// The Object temperature: the master's sensor and the reference
// thermometer side by side in one bath.
void DrawObjectTemperature(QPainter& p) {
  const QRectF bath(18, 58, 104, 92);
  // The sensor's cable to the master's sensor input.
  Wire(p, kOutline, {QPointF(48, 100), QPointF(48, kPlusY), QPointF(kTerminalX, kPlusY)});
  // The bath, open at the top, filled below its rim.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 225, 250));
  p.drawRect(QRectF(bath.left(), bath.top() + 18, bath.width(), bath.height() - 18));
  p.setPen(QPen(kOutline, 2));
  p.setBrush(Qt::NoBrush);
  QPainterPath walls;
  walls.moveTo(bath.topLeft());
  walls.lineTo(bath.bottomLeft());
  walls.lineTo(bath.bottomRight());
  walls.lineTo(bath.topRight());
  p.drawPath(walls);
  // The sensor.
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(QColor(90, 90, 90));
  p.drawRoundedRect(QRectF(42, 100, 12, 40), 4, 4);
  // The thermometer: a tube with a red column and its bulb.
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(88, 42, 10, 96), 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 0, 0));
  p.drawRect(QRectF(91.5, 80, 3, 58));
  p.drawEllipse(QPointF(93, 140), 7, 7);
  Text(p, QRectF(4, 152, 80, 16), U("датчик"), 12, false, Qt::AlignLeft | Qt::AlignVCenter);
  Text(p, QRectF(56, 152, 110, 16), U("термометр"), 12, false, Qt::AlignCenter);
  Analyzer(p, U("датчик t°"), U("t°"), QString());
}

}  // namespace

QPixmap CalibrationWiringPicture(CalibPicture picture, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double scale = std::min(size.width() / double(kWiringPictureFrame.width()),
                                size.height() / double(kWiringPictureFrame.height()));
  p.translate((size.width() - kWiringPictureFrame.width() * scale) / 2,
              (size.height() - kWiringPictureFrame.height() * scale) / 2);
  p.scale(scale, scale);
  switch (picture) {
    case CalibPicture::UBNC: DrawSupplyAndVoltmeter(p, U("входы BNC")); break;
    case CalibPicture::UV: DrawBus(p); break;
    case CalibPicture::UBAT: DrawSupplyAndVoltmeter(p, U("выход")); break;
    case CalibPicture::I: DrawCurrent(p); break;
    case CalibPicture::TOBJ: DrawObjectTemperature(p); break;
  }
  return pixmap;
}
