#include "widgets/spinedit.h"
