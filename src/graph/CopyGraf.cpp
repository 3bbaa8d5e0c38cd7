/*
 * Copies one TGraf into another by walking the source's cursor from its first sample and appending
 * each sample.
 */
#include "CopyGraf.h"

#include "core/TGraf.h"

bool CopyGraf(TGraf* target, TGraf* source) {
    if (target == nullptr || source == nullptr) {
        return false;
    }
    target->recorded = source->recorded;
    source->Rewind();
    if (source->AtEnd()) {
        return true;
    }
    do {
        const TGrafWords w = source->Current();
        // Append takes word 5 first, then words 0 to 4.
        target->Append(w[5], w[0], w[1], w[2], w[3], w[4]);
    } while (source->Next());
    return true;
}
