#include "look.h"
#include <QApplication>
void SetupApplicationLook(QApplication&) {}
