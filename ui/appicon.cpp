#include "appicon.h"
QPixmap AppIconPixmap() { return QPixmap(32, 32); }
