#pragma once
// The system's colours (platform/colors.h) on Qt widgets, through palettes
// (the refresh pass sets hundreds of colours every 200 ms; style sheets
// would re-polish each widget every time).

#include <QColor>
#include <QPalette>

#include "platform/colors.h"

class QWidget;

// The Qt colour of a system colour or an RGB colour. System colours are
// taken from the given palette (clWindow: the base of edits and lists,
// clBtnFace: button faces); other system indexes fall back to its window
// colour.
QColor ToQColor(platform::Color color, const QPalette& palette);
// The same with the application's palette.
QColor ToQColor(platform::Color color);

// An RGB colour of the system (from a colour dialog, say); the alpha channel
// is dropped.
platform::Color FromQColor(const QColor& color);

// Sets the background of a widget: the base of edits, lists and memos, the
// button and base of combo boxes, the button of push buttons, the filled
// window background of anything else (panels, labels, check boxes). Does
// nothing when the widget already shows that colour.
void SetBackgroundColor(QWidget* widget, platform::Color color);

// Sets the text (font) colour of a widget, whichever kind it is. Does
// nothing when the widget already has that colour.
void SetTextColor(QWidget* widget, platform::Color color);
