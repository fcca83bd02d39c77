#pragma once
// The windows' side of the check before a send: the first field whose value is out of its limits
// is treated as if the user had just left it.

#include "rules/SendChecks.h"

class TfrmMain;

// Before an Apply builds its string from the windows' controls: when a field the string carries
// holds a value its exit check would not let pass, that field gets the focus and the check it runs
// on leaving (its message, and the correction the answer gives), with the field's own text as the
// text it held on entry, so Cancel leaves the value as it is. Returns false then: nothing may be
// sent, and the user applies again. True when every value passes.
bool fieldsReadyToSend(TfrmMain &main, rules::SentString string);
