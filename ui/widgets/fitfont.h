#pragma once
// The face for a text in a width: values and list items are drawn in the layout font, as their
// labels are, and in a narrow face only where the layout font would cut them.
#include <QFont>
#include <QString>

// The narrow face; set once at start-up. Until then the layout font stands in for it.
void SetNarrowFont(const QFont& font);
QFont NarrowFont();

// Pixels `text` needs in `font` to be drawn whole: its advance plus any overhang of the face.
int TextNeed(const QFont& font, const QString& text);

// `layout` when the whole text fits `room` pixels in it, else the narrow face (which may not
// hold it either: TextNeed tells).
QFont FitFont(const QFont& layout, const QString& text, int room);
