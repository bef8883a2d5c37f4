#pragma once

#include "scaling.h"
#include "untMain.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// The stored layout on the screen the form opens on. Where Qt scales (a scale factor, Xft.dpi)
// the form works in Qt's logical pixels at 96 per inch and nothing needs scaling here. Where the
// screen's logical pixels per inch differ from the definition's (Qt's scaling off, a font DPI
// of its own) the scaling rule of scaling.h applies, with Qt measuring the font. Either way each
// control then grows as far as its text needs, in whatever face and hinting the desktop gives it.

namespace tuvo {

// The smallest size, from `bounds` on, at which the widget's style shows the control's texts
// whole inside its frame, and its check mark too: its caption, or for an edit the widest numbers
// its limit lets a user type in its font.
QSize FittedSize(const QWidget &widget, const TControlDef &control, QSize bounds);

// The width text takes in the widget's font, its ink included where it reaches past its advance.
int TextWidth(const QFont &font, const QString &text);

// The scale on the screen the form opens on.
TFormScale FormScale(const TFormDef &form);

// Scales, fits and places every control of `form` that `window` holds (found by name), and
// gives the window the form's font at `scale`, its fixed client size and its place on the screen.
void ArrangeForm(QWidget &window, const TFormDef &form, const TFormScale &scale);

} // namespace tuvo
