#pragma once
// A pick-only list whose closed box shows its item whole: in the list's font when it fits, else in
// the narrow face (FitFont). Where even that cannot hold it, the box shows its start, elided, and
// the tooltip adds the whole item. The open list shows every item in the list's font.
#include <QComboBox>
#include <QFont>
#include <QString>

class FitCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit FitCombo(QWidget* parent = nullptr);
  // The face and the text the closed box draws for its item.
  QFont ShownFont() const;
  QString ShownText() const;
  // The field's tip, after the whole item when the box cannot show it.
  QString ShownToolTip() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Pixels the item's text may take: the edit field less the pixel a side the style keeps.
  int TextRoom() const;
};
