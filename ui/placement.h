#pragma once
// Helpers for the fixed, pixel-placed forms.
#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QWidget;

// A label at (x, y) that sizes itself to its text, as the forms' labels do.
QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);
// Fixed dialog frame of the given client size, centred on the screen.
void SetupFixedDialog(QDialog* dialog, const QString& name, const QString& caption, int width, int height);
// The list's popup as wide as its widest item: the fixed width of the closed list would otherwise
// elide items in the middle ("100mm" and "105mm" alike).
void FitPopupToItems(QComboBox* list);
