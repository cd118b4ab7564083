#pragma once

#include <initializer_list>

namespace lumivex {

// The command-line tools' way to stop: the first of `signals` is only noted, so the tool ends
// through its normal way out (files finished, temporary folders removed); a second one ends the
// process at once (the default action is back).
void CatchStopSignals(std::initializer_list<int> signals);
// The signal caught, 0 while none came.
int StopSignal();

} // namespace lumivex
