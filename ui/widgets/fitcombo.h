#pragma once
// A pick-only list whose closed box shows its item whole: in the list's font when it fits, else in
// the narrow face (FitFont). Where even that cannot hold it, the box shows the whole letters of its
// start that fit, and the tooltip adds the whole item. The open list shows every item in the list's font.
#include <QComboBox>
#include <QFont>
#include <QString>

class FitCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit FitCombo(QWidget* parent = nullptr);
  // The face the closed box draws its item in, and the text it draws: the item or its start.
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
