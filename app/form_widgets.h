#pragma once
// Small widgets and helpers of the main form that the toolkit does not have
// as such: a clickable panel and label, file and colour dialogs that keep
// their title, filter and last choice between runs of the dialog, the key
// filters of the numeric edits, and setters with the toolkit semantics the
// subsystems rely on.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "app/key_filter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWidget;

// A panel: a plain filled rectangle (colour swatch, link status) that reports
// a click.
class TPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent = nullptr);
  // Fills the panel with a colour (its window background).
  void SetColor(const QColor& color);
  QColor Color() const;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A label that reports a click (the calibration point labels).
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TClickLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// An open or save file dialog as a component of the form: its title, filter
// and default extension are set ahead of time (the refresh sets them per
// language) and it keeps the file name of the last confirmed choice. The
// filter uses the system's notation, "Text (*.txt)|*.txt|...".
class TFileDialog : public QObject {
 public:
  enum class Kind { Open, Save };
  TFileDialog(Kind kind, const char* name, QObject* parent);

  Kind DialogKind;
  QString Title;
  QString Filter;
  QString DefaultExt;      // without the dot; appended to a name given without one
  bool OverwritePrompt = false;
  QString FileName;        // the last confirmed choice, "" before any

  // Shows the dialog modally; true and FileName set when confirmed.
  bool Execute(QWidget* parent);

  // The filter in the toolkit's notation ("Text (*.txt);;...").
  static QString ToolkitFilter(const QString& filter);
};

// The form's one colour dialog: it opens with the colour last chosen in it
// (black before its first use) and returns a colour only on OK.
class TColorDialog : public QObject {
 public:
  TColorDialog(const char* name, QObject* parent);
  QColor Color{Qt::black};
  bool Execute(QWidget* parent);
};

// Runs a dialog modally: true when the operator confirmed it (the file
// dialog's FileName, the colour dialog's Color then hold the choice). The
// form's buttons run Execute; tests pass a script in its place.
using FileDialogRunner = std::function<bool(TFileDialog& dialog, QWidget* parent)>;
using ColorDialogRunner = std::function<bool(TColorDialog& dialog, QWidget* parent)>;

// The key filters of the numeric edits. A filter sees the characters of every
// key typed into its edits and discards the key when a character falls
// outside its set; keys that type nothing (arrows, Delete, Tab) pass.
class KeyFilterHost : public QObject {
 public:
  KeyFilterHost(station::KeyFilter filter, QObject* parent);
  station::KeyFilter Filter() const { return filter_; }
  // Binds the filter to an edit. Input methods are switched off on it, so
  // that every character arrives as a typed key.
  void Bind(QLineEdit* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  station::KeyFilter filter_;
};

// The name of the key filter bound to an edit ("" for none).
QString BoundKeyFilterName(const QLineEdit* edit);

// Text between the controls (UTF-16) and the station's core (UTF-8). An
// edit's text is the whole text it holds, also where it shows only the
// beginning of it (PlaceEditText).
std::string Text(const QLineEdit* edit);
QString FromUtf8(const std::string& s);

// Puts a text placed by the system (the settings file, a program file) into
// an edit. The typing limit binds the keyboard only: the text is kept whole
// (the limit is widened to it), and the limit comes back with the next text
// placed that fits it. An edit lays its whole text out at every change and
// paint, so one of more than platform::kShownTextChars characters shows
// only that many of them and holds the whole text beside, as its data
// (Text() reads it), until its text changes: the operator then edits what
// the edit shows, and a text set by code replaces it all. Runs no handler
// of the system's own (edits have none).
void PlaceEditText(QLineEdit* edit, const QString& text);

// A line of a file or memo as a memo shows it: cut to
// platform::kShownTextChars characters (a line is laid out whole).
QString ShownLine(const std::string& line);

// The single-shot timer, a child of the window under this name, that runs
// `work` when it fires: how a long piece of work on the window's thread goes
// on in parts once the event loop has run. Made by the first call with a
// name (its interval 0), found by the later ones; it lives as long as the
// window.
QTimer& FollowUpTimer(QObject& window, const char* name, const std::function<void()>& work);

// The look of the station: Fusion style and one font, so that the geometry
// and the tests do not depend on the desktop.
void ApplyStationLook();
// The fixed-pitch font of the memos, whose result lines are columns.
QFont FixedPitchFont();

// Setters with the semantics the subsystems rely on:
// - a check box's handler runs when its state changes, from code too
//   (handlers are bound to toggled): plain QCheckBox::setChecked;
// - a radio button's handler runs when it is set on, and setting it off runs
//   nothing and, unlike the toolkit, may leave its group with none set:
void SetRadioChecked(QRadioButton* button, bool checked);
// - setting a list's selected index from code runs no handler; an index
//   outside the items leaves nothing selected:
void SetItemIndexSilently(QComboBox* combo, int index);
// - setting the page control's page from code runs no page-change handler;
//   an index outside the pages changes nothing (false):
bool SetActivePageSilently(QTabWidget* pages, int index);
