/*
 * Creates the controls of the main form's pages, one call per control. Each widget helper makes
 * the widget under the given parent, sets its object name, text and geometry, and returns it for
 * the caller to keep. Every label passes through NewLabel, which fixes the plain-text format
 * before any text is set. ChartView builds a chart with three value axes and hands the chart and
 * axes back through its reference parameters; Series then adds a line series to such a chart on
 * two of those axes. Items and Numbered build the strings the page builders pass in.
 */
#include "app/form_build.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>

#include "app/form_widgets.h"
#include "app/memo_view.h"

namespace formbuild {

// Each item is read as UTF-8, so design captions such as "Ta, °C" keep their non-ASCII characters.
QStringList Items(std::initializer_list<const char*> utf8Items) {
  QStringList items;
  for (const char* item : utf8Items) items << QString::fromUtf8(item);
  return items;
}

namespace {

// A label of the form: its text is always shown as written, never read as
// markup (a file name or an object name may hold "<" or "&").
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setObjectName(name);
  return label;
}

}  // namespace

QLabel* Label(QWidget* parent, const QString& name, const QString& text, int x, int y) {
  auto* label = NewLabel(parent, name, text);
  label->move(x, y);
  // The size follows the text given here; a later text change does not resize the label by itself.
  label->adjustSize();
  return label;
}

QLabel* RightLabel(QWidget* parent, const QString& name, const QString& text, int right, int y) {
  auto* label = NewLabel(parent, name, text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The width is taken before the move so that the text ends at right: a label 40 pixels wide with
  // right 238 is placed at x 198.
  label->adjustSize();
  label->move(right - label->width(), y);
  return label;
}

QLabel* BoldLabel(QWidget* parent, const QString& name, int x, int y, const QString& text) {
  auto* label = NewLabel(parent, name, text);
  QFont font = label->font();
  font.setBold(true);
  // The bold font is set before adjustSize, so the size is measured for the bold text.
  label->setFont(font);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLabel* WrapLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width,
                  int height) {
  auto* label = NewLabel(parent, name, text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(x, y, width, height);
  return label;
}

QLineEdit* Edit(QWidget* parent, const QString& name, int x, int y, int width, int maxLength,
                const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  // A maxLength of zero or less keeps the edit's default length limit.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setGeometry(x, y, width, kEditHeight);
  return edit;
}

QComboBox* Combo(QWidget* parent, const QString& name, int x, int y, int width, const QStringList& items,
                 int index) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->addItems(items);
  combo->setCurrentIndex(index);
  combo->setGeometry(x, y, width, kComboHeight);
  return combo;
}

QCheckBox* Check(QWidget* parent, const QString& name, const QString& text, int x, int y, int width) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(name);
  check->move(x, y);
  // A positive width is kept as given; otherwise the width comes from the text. The height is
  // kCheckHeight either way, so check boxes in one row line up.
  if (width > 0) {
    check->resize(width, kCheckHeight);
  } else {
    check->adjustSize();
    check->resize(check->width(), kCheckHeight);
  }
  return check;
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& text, int x, int y, int width) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(name);
  radio->move(x, y);
  // Sized as in Check: a given positive width or the text's own width, always kCheckHeight high.
  if (width > 0) {
    radio->resize(width, kCheckHeight);
  } else {
    radio->adjustSize();
    radio->resize(radio->width(), kCheckHeight);
  }
  return radio;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, int x, int y, int width,
                    int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(x, y, width, height);
  return button;
}

QGroupBox* Group(QWidget* parent, const QString& name, const QString& title, int x, int y, int width,
                 int height) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(name);
  group->setGeometry(x, y, width, height);
  return group;
}

TPanel* Panel(QWidget* parent, const QString& name, int x, int y, int width, int height) {
  auto* panel = new TPanel(parent);
  panel->setObjectName(name);
  panel->setGeometry(x, y, width, height);
  return panel;
}

QProgressBar* Progress(QWidget* parent, const QString& name, int x, int y, int width, int height, int maximum) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(name);
  // A maximum of 0 gives the range 0 to 0, which the progress bar shows as a busy indicator
  // instead of a fill.
  bar->setRange(0, maximum);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setGeometry(x, y, width, height);
  return bar;
}

TMemo* Memo(QWidget* parent, const QString& name, int x, int y, int width, int height) {
  auto* memo = new TMemo(parent);
  memo->setObjectName(name);
  memo->setFont(FixedPitchFont());
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setGeometry(x, y, width, height);
  return memo;
}

QChartView* ChartView(QWidget* parent, const char* name, QChart*& chart, QValueAxis*& left, QValueAxis*& right,
                      QValueAxis*& bottom) {
  chart = new QChart();
  chart->setObjectName(QString::fromLatin1(name) + QStringLiteral("Chart"));
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  left = new QValueAxis(chart);
  right = new QValueAxis(chart);
  bottom = new QValueAxis(chart);
  chart->addAxis(left, Qt::AlignLeft);
  chart->addAxis(right, Qt::AlignRight);
  chart->addAxis(bottom, Qt::AlignBottom);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  // The chart becomes a child of the view, so it is deleted with the view and can be found by name
  // from the form.
  chart->setParent(view);
  view->setRenderHint(QPainter::Antialiasing, false);
  return view;
}

QLineSeries* Series(QChart* chart, const char* name, QValueAxis* vertical, QValueAxis* bottom) {
  auto* series = new QLineSeries(chart);
  series->setObjectName(QString::fromLatin1(name));
  series->setName(QString::fromLatin1(name));
  series->setPointsVisible(false);
  chart->addSeries(series);
  // The series is added to the chart before its axes are attached, because an axis can only be
  // attached to a series that is already in a chart.
  series->attachAxis(bottom);
  series->attachAxis(vertical);
  return series;
}

QString Numbered(const char* prefix, int number) {
  // The number is padded with zeros to two digits and never cut: 7 gives "07", and 123 stays
  // "123".
  return QString::fromLatin1(prefix) + QString::number(number).rightJustified(2, QLatin1Char('0'));
}

}  // namespace formbuild
