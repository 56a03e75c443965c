#include "gametext/taggedtext.h"
