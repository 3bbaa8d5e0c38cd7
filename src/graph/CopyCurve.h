#pragma once

class PressureCurve;

// Appends every sample of `source`, in order, to `target` and gives it the
// start time of `source`; a curve without samples copies to a curve
// without samples. Moves the cursor of `source`. False, and nothing
// copied, when either curve is missing.
bool CopyCurve(PressureCurve* target, PressureCurve* source);
