// The caller of an incoming call, cut out of the engine's output.
#pragma once

#include "model/global.h"

// Cuts the caller's "sip:" address out of one evaluated text: the user part
// up to the first "@" of the text, the host up to the end mark (the first
// ">" of the text, else the first " is"). Positions are searched in the
// whole text, so an earlier "@" or ">" of the same text decides the cut.
// All three fields are empty when there is no "sip:" or no "@" after it.
TIncommingPhoneNumber GetCallNumberRinging(const QString &s);
