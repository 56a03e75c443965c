#include "gametext/textcontainer.h"

// Our own key: the text files this editor writes are scrambled with it unless the settings name another.
const ScrambleKey kDefaultScrambleKey = {'H', 'E', 'X', 'W', 'A', 'R', 'D', 'S', 'T', 'O', 'N', 'E', 'M', 'K'};
