#pragma once
// The face for a text in a width: values and list items are drawn in the layout font, as their
// labels are, and in a narrow face only where the layout font would cut them.
#include <QFont>
#include <QString>

// The narrow face; set once at start-up. Until then the layout font stands in for it.
void SetNarrowFont(const QFont& font);
QFont NarrowFont();

// What of a text must fit: its ink, for a label drawn from the left edge of its room, or its
// whole advance with any overhang of the face, for an edit, which scrolls a text that does not.
enum class Fit { Ink, Advance };

// Pixels `text` needs in `font`.
int TextNeed(const QFont& font, const QString& text, Fit fit);

// `layout` when the whole text fits `room` pixels in it, else the narrow face (which may not
// hold it either: TextNeed tells).
QFont FitFont(const QFont& layout, const QString& text, int room, Fit fit);
