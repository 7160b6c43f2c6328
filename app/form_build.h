#pragma once
// Helpers with which the page builders of the main form make their controls:
// each control gets its name, its design text and its place in one call.
// Internal to the form's build files: app/form_build.cpp (these helpers),
// app/form_strip.cpp (TMF::BuildForm, the control strip and the timers) and
// app/form_page_*.cpp (one file per page).

#include <QString>
#include <QStringList>
#include <initializer_list>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QValueAxis;
class QWidget;
class TMemo;
class TPanel;

namespace formbuild {

// Heights of the controls of one 22-pixel row.
inline constexpr int kEditHeight = 20;
inline constexpr int kComboHeight = 21;
inline constexpr int kButtonHeight = 22;
inline constexpr int kCheckHeight = 17;

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QStringList Items(std::initializer_list<const char*> utf8Items);

// A caption or value label that takes the size of its text.
QLabel* Label(QWidget* parent, const QString& name, const QString& text, int x, int y);
// A label whose text ends at a fixed right edge (right-aligned).
QLabel* RightLabel(QWidget* parent, const QString& name, const QString& text, int right, int y);
// A value label in bold, design text "?".
QLabel* BoldLabel(QWidget* parent, const QString& name, int x, int y, const QString& text = QStringLiteral("?"));
// A label of fixed width whose text wraps onto further lines.
QLabel* WrapLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width,
                  int height);
QLineEdit* Edit(QWidget* parent, const QString& name, int x, int y, int width, int maxLength,
                const QString& text = QString());
QComboBox* Combo(QWidget* parent, const QString& name, int x, int y, int width, const QStringList& items,
                 int index);
QCheckBox* Check(QWidget* parent, const QString& name, const QString& text, int x, int y, int width = 0);
QRadioButton* Radio(QWidget* parent, const QString& name, const QString& text, int x, int y, int width = 0);
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, int x, int y, int width,
                    int height = kButtonHeight);
QGroupBox* Group(QWidget* parent, const QString& name, const QString& title, int x, int y, int width,
                 int height);
TPanel* Panel(QWidget* parent, const QString& name, int x, int y, int width, int height);
QProgressBar* Progress(QWidget* parent, const QString& name, int x, int y, int width, int height, int maximum);
// A memo view (TMemo) in the fixed-pitch font, its vertical scroll bar always shown.
TMemo* Memo(QWidget* parent, const QString& name, int x, int y, int width, int height);

// A chart view with left, right and bottom value axes whose ranges stay where
// the code puts them (no automatic scaling), no legend. The chart is named
// after the view ("ChrtRw" -> "ChrtRwChart") and owned by it, so that the
// chart and its series are reached from the form by name.
QChartView* ChartView(QWidget* parent, const char* name, QChart*& chart, QValueAxis*& left, QValueAxis*& right,
                      QValueAxis*& bottom);
// A line series on the bottom axis and a vertical one, without point marks.
QLineSeries* Series(QChart* chart, const char* name, QValueAxis* vertical, QValueAxis* bottom);

// "Name" followed by a two-digit number: Numbered("LabelAlm", 1) is "LabelAlm01".
QString Numbered(const char* prefix, int number);

}  // namespace formbuild
