#pragma once
// Our own 32 x 32, 16-colour application icon.
#include <QPixmap>
QPixmap AppIconPixmap();
