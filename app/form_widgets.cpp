/*
 * Gives the toolkit's widgets the behaviour the main form expects. Panels and labels emit clicked
 * on a left release inside them, and the file and colour dialogs keep their settings and last
 * choice as fields between runs. Key filters hang a property on each bound edit and drop any key
 * whose text holds a character the filter rejects. PlaceEditText keeps a long text whole in a
 * property while the edit shows its beginning, and Text() reads that property first. The remaining
 * setters change radio buttons, lists and pages without the toolkit's usual rules or signals.
 */
#include "app/form_widgets.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QVariant>
#include <algorithm>

#include "platform/text.h"

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  // Without auto-fill the Window colour set by SetColor would not be painted.
  setAutoFillBackground(true);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
}

void TPanel::SetColor(const QColor& color) {
  QPalette p = palette();
  // An unchanged colour returns early, sparing a palette change and repaint.
  if (p.color(QPalette::Window) == color) return;
  p.setColor(QPalette::Window, color);
  setPalette(p);
}

QColor TPanel::Color() const { return palette().color(QPalette::Window); }

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // The base handler runs first. A press that is dragged out and released outside the rectangle
  // emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

TFileDialog::TFileDialog(Kind kind, const char* name, QObject* parent) : QObject(parent), DialogKind(kind) {
  setObjectName(QString::fromLatin1(name));
}

// Pairs the parts as description and patterns; an odd trailing part is dropped. "Image
// (*.bmp)|*.bmp" stays "Image (*.bmp)" because the description already holds its patterns.
// "Text|*.txt;*.log" becomes "Text (*.txt *.log)". An empty filter gives "".
QString TFileDialog::ToolkitFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << (description.contains(patterns) ? description : description + " (" + patterns + ")");
  }
  return entries.join(QStringLiteral(";;"));
}

bool TFileDialog::Execute(QWidget* parent) {
  // A fresh dialog is built from the fields on every call.
  QFileDialog dialog(parent, Title);
  dialog.setAcceptMode(DialogKind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(DialogKind == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilter(ToolkitFilter(Filter));
  dialog.setDefaultSuffix(DefaultExt);
  // With OverwritePrompt false, choosing an existing file asks nothing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
  if (!FileName.isEmpty()) dialog.selectFile(FileName);
  // On cancel FileName keeps its previous value.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().constFirst();
  return true;
}

TColorDialog::TColorDialog(const char* name, QObject* parent) : QObject(parent) {
  setObjectName(QString::fromLatin1(name));
}

bool TColorDialog::Execute(QWidget* parent) {
  const QColor chosen = QColorDialog::getColor(Color, parent);
  // An invalid colour means the dialog was cancelled, and Color is left unchanged.
  if (!chosen.isValid()) return false;
  Color = chosen;
  return true;
}

namespace {
const char* const kKeyFilterProperty = "stationKeyFilter";
}

KeyFilterHost::KeyFilterHost(station::KeyFilter filter, QObject* parent) : QObject(parent), filter_(filter) {
  setObjectName(QString::fromLatin1(station::KeyFilterName(filter)));
}

void KeyFilterHost::Bind(QLineEdit* edit) {
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Records the filter's name on the edit, where BoundKeyFilterName reads it back.
  edit->setProperty(kKeyFilterProperty, QString::fromLatin1(station::KeyFilterName(filter_)));
  edit->installEventFilter(this);
}

bool KeyFilterHost::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are filtered; every other event takes the base route.
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Keys that type no character pass: navigation and Delete edit the text,
  // Tab moves the focus.
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return false;
    default:
      break;
  }
  // One rejected character discards the whole key (true consumes the event). A key with empty
  // text, such as an arrow, runs no loop and passes.
  for (const char32_t ch : key->text().toUcs4()) {
    if (!station::KeyFilterKeeps(filter_, ch)) return true;  // discarded
  }
  return false;
}

// An edit with no filter has an invalid property, which gives "".
QString BoundKeyFilterName(const QLineEdit* edit) { return edit->property(kKeyFilterProperty).toString(); }

namespace {
// The whole text of an edit that shows only its beginning; none otherwise.
const char* const kWholeText = "stationWholeText";
// The edit's own typing limit, kept while a longer text placed by code
// widens it.
const char* const kTypingLimit = "stationTypingLimit";
// Set once the edit drops its whole text when its text changes.
const char* const kWholeTextWatched = "stationWholeTextWatched";
}  // namespace

std::string Text(const QLineEdit* edit) {
  const QVariant whole = edit->property(kWholeText);
  // The held whole text wins over the shown beginning; the result is UTF-8.
  return (whole.isValid() ? whole.toString() : edit->text()).toStdString();
}

// Passing the size keeps embedded null characters.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void PlaceEditText(QLineEdit* edit, const QString& text) {
  QVariant limit = edit->property(kTypingLimit);
  // The edit's own limit is recorded only on its first placement. For example, with a limit of 10,
  // a 25-character text raises maxLength to 25, and a later 5-character text restores 10.
  if (!limit.isValid()) {
    limit = edit->maxLength();
    edit->setProperty(kTypingLimit, limit);
  }
  // The beginning shown, never ending inside a character.
  qsizetype shown = std::min<qsizetype>(text.size(), platform::kShownTextChars);
  // Steps back over a high surrogate so a surrogate pair is never split.
  if (shown < text.size() && shown > 0 && text.at(shown - 1).isHighSurrogate()) --shown;
  // setText fires textChanged, whose connection clears the whole text. So it is cleared before
  // setText and stored again only after, and a text that fits leaves none behind.
  edit->setProperty(kWholeText, QVariant());
  edit->setMaxLength(std::max(limit.toInt(), static_cast<int>(shown)));
  edit->setText(text.left(shown));
  if (shown == text.size()) return;
  edit->setProperty(kWholeText, text);
  // The flag connects each edit only once, however often texts are placed.
  if (!edit->property(kWholeTextWatched).toBool()) {
    edit->setProperty(kWholeTextWatched, true);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setProperty(kWholeText, QVariant()); });
  }
}

QString ShownLine(const std::string& line) { return FromUtf8(platform::ShownText(line)); }

QTimer& FollowUpTimer(QObject& window, const char* name, const std::function<void()>& work) {
  const QString objectName = QString::fromLatin1(name);
  // A timer found by name is returned as it is. The work passed on a later call is ignored.
  if (auto* found = window.findChild<QTimer*>(objectName, Qt::FindDirectChildrenOnly)) return *found;
  auto* timer = new QTimer(&window);
  timer->setObjectName(objectName);
  timer->setSingleShot(true);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, &window, work);
  return *timer;
}

void ApplyStationLook() {
  // The style is switched only when the current one is not already Fusion.
  if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  // A pixel size, not a point size, keeps text the same height at any screen DPI.
  font.setPixelSize(11);
  QApplication::setFont(font);
}

QFont FixedPitchFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The system's fixed font family is kept last as a fallback.
  font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New"), font.family()});
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(11);
  return font;
}

void SetRadioChecked(QRadioButton* button, bool checked) {
  // Setting a button on, or off when it is already off, needs no workaround.
  if (checked || !button->isChecked()) {
    button->setChecked(checked);
    return;
  }
  // The toolkit keeps the last checked button of a group set; switch the
  // group rule off for the moment of clearing it.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(exclusive);
}

void SetItemIndexSilently(QComboBox* combo, int index) {
  const QSignalBlocker block(combo);
  // Signals are blocked for the call, and an index out of range becomes -1, selecting nothing.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

bool SetActivePageSilently(QTabWidget* pages, int index) {
  // An out-of-range index returns before any change.
  if (index < 0 || index >= pages->count()) return false;
  const QSignalBlocker block(pages);
  pages->setCurrentIndex(index);
  return true;
}
