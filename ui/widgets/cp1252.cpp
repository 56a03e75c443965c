#include "widgets/cp1252.h"
