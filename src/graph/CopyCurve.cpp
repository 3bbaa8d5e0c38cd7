/*
 * Copies one curve into another by walking the source's cursor from its first sample and appending
 * each sample to the target.
 */
#include "CopyCurve.h"

#include "model/PressureCurve.h"

bool CopyCurve(PressureCurve* target, PressureCurve* source) {
    if (target == nullptr || source == nullptr) {
        return false;
    }
    target->recorded = source->recorded;
    source->Rewind();
    if (source->AtEnd()) {
        return true;
    }
    do {
        const SampleWords w = source->Current();
        // Append takes word 5 first, then words 0 to 4.
        target->Append(w[5], w[0], w[1], w[2], w[3], w[4]);
    } while (source->Next());
    return true;
}
