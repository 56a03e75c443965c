#include "widgets/unitscrollbar.h"
