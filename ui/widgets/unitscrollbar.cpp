#include "widgets/unitscrollbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <stdexcept>
#include <string>

UnitScrollBar::UnitScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setRange(0, 0);
  setSingleStep(1);
  setPageStep(5);
  // Taking the focus on a click moves it out of a spin edit, which then settles its text.
  setFocusPolicy(Qt::StrongFocus);
}

void UnitScrollBar::SetMaximumChecked(int maximum) {
  if (maximum < minimum())
    throw std::range_error("Scroll bar maximum " + std::to_string(maximum) + " is below its minimum " +
                           std::to_string(minimum()));
  setMaximum(maximum);
}

void UnitScrollBar::StopRepeat() {
  if (!isSliderDown() && repeatAction() == SliderNoAction) return;
  // The bar's own release handling ends the repeat and the drag and forgets the pressed part.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  mouseReleaseEvent(&release);
  setRepeatAction(SliderNoAction);
  setSliderDown(false);
}

void UnitScrollBar::keyPressEvent(QKeyEvent* event) {
  // Qt's horizontal scroll bar has Left and Right the wrong way round.
  SliderAction action = SliderNoAction;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      action = SliderSingleStepSub;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      action = SliderSingleStepAdd;
      break;
    // With Ctrl one unit, as from every other control: the window's shortcut never sees the key here.
    case Qt::Key_PageUp:
      action = ctrl ? SliderSingleStepSub : SliderPageStepSub;
      break;
    case Qt::Key_PageDown:
      action = ctrl ? SliderSingleStepAdd : SliderPageStepAdd;
      break;
    case Qt::Key_Home:
      action = SliderToMinimum;
      break;
    case Qt::Key_End:
      action = SliderToMaximum;
      break;
    default:
      QScrollBar::keyPressEvent(event);
      return;
  }
  triggerAction(action);
  event->accept();
}
