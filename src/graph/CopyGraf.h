#pragma once

class TGraf;

// Appends every sample of `source`, in order, to `target` and gives it the
// start time of `source`; a curve without samples copies to a curve
// without samples. Moves the cursor of `source`. False, and nothing
// copied, when either curve is missing.
bool CopyGraf(TGraf* target, TGraf* source);
