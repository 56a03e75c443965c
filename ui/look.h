#pragma once
// Title, font and style of the application: the fixed layout was drawn for an 11-pixel
// narrow sans-serif and classic control metrics.
class QApplication;
void SetupApplicationLook(QApplication& app);
