#pragma once
// The mark of a control whose value differs from the file as last opened or saved: a tinted
// background (palette only, so nothing moves or resizes) and a last tooltip line that tells the
// file's value.
#include <QColor>
#include <QString>

class QWidget;

inline const QColor kChangedTint{255, 236, 160};

// Marks or unmarks `control`; `tip` is its tooltip without the mark, `fileValue` the file's value
// as the control shows it.
void SetChangeMark(QWidget& control, bool marked, const QString& tip, const QString& fileValue);

// "In the file: 12"
QString FileValueLine(const QString& fileValue);
