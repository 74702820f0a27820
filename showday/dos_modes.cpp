#include "showday/dos_modes.hpp"

void DosModes::ChangeMode(Mode m) { modeCurrent = m; }
