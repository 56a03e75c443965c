#include "widgets/nameedit.h"
