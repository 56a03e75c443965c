#pragma once
// A list that takes the mouse wheel only while it has the focus: scrolling over the window must
// not change whatever control happens to be under the pointer. The wheel gives no focus either.
class QWidget;
void TakeWheelOnlyWithFocus(QWidget* widget);
