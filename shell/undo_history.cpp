#include "shell/undo_history.h"

#include "base/global_blocks.h"
#include "document/dib_image.h"
#include "platform/kernel.h"

#include <cstring>

namespace {
bool SameBlock(HGLOBAL a, HGLOBAL b) {
    const uint64_t n = GlobalSize(a);
    if (n != GlobalSize(b)) return false;
    const void* pa = GlobalLock(a);
    const void* pb = GlobalLock(b);
    const bool same = pa && pb && std::memcmp(pa, pb, size_t(n)) == 0;
    GlobalUnlock(a);
    GlobalUnlock(b);
    return same;
}
} // namespace

void UndoHistory::Restart() {
    for (HGLOBAL s : states)
        GlobalFree(s);
    states.clear();
    shown = 0;
    held = false;
    inExchange = -1;
    bytes = 0;
}

bool UndoHistory::Record(const DIBImage& shown_, uint64_t bound) {
    if (held) return true;
    HGLOBAL block = shown_.DibHandle();
    if (!shown_.HasImage() || !block || GlobalSize(block) > bound) {
        Restart();
        return false;
    }
    // A change that left the picture as it was (a paste into a detached area marks the
    // document but not its picture) is no new state: a step back would show nothing.
    if (!states.empty() && SameBlock(states.back(), block)) {
        shown = states.size() - 1;
        held = true;
        return true;
    }
    HGLOBAL copy = DuplicateBlock(block);
    if (!copy) {
        Restart();
        return false;
    }
    DropAfterShown();
    states.push_back(copy);
    bytes += GlobalSize(copy);
    shown = states.size() - 1;
    held = true;
    DropOldestBeyond(bound);
    return true;
}

void UndoHistory::Changed() {
    inExchange = -1;
    if (!held) return; // the state before was never copied: nothing to keep it apart
    DropAfterShown();
    shown = states.size();
    held = false;
}

bool UndoHistory::CanStep(int direction) const {
    if (!held) return direction < 0 && !states.empty();
    return direction < 0 ? shown > 0 : shown + 1 < states.size();
}

bool UndoHistory::Step(DIBImage& picture, int direction) {
    if (!held || !CanStep(direction)) return false;
    const size_t target = direction < 0 ? shown - 1 : shown + 1;
    HGLOBAL copy = DuplicateBlock(states[target]);
    if (!copy) return false;
    HGLOBAL left = picture.Detach();
    picture.Attach(copy);
    picture.SetUndoDib(left);
    inExchange = picture.CanUndo() ? long(shown) : -1;
    shown = target;
    return true;
}

void UndoHistory::Exchanged() {
    if (held && inExchange >= 0) {
        // The exchange went to a neighbour the history holds: a step in all but name.
        const long left = long(shown);
        shown = size_t(inExchange);
        inExchange = left;
        return;
    }
    const long left = held ? long(shown) : -1;
    Changed();
    inExchange = left; // the exchange now holds the state just left
}

void UndoHistory::DropAfterShown() {
    const size_t keep = held ? shown + 1 : shown;
    while (states.size() > keep) {
        bytes -= GlobalSize(states.back());
        GlobalFree(states.back());
        states.pop_back();
    }
    if (inExchange >= long(states.size())) inExchange = -1;
}

void UndoHistory::DropOldestBeyond(uint64_t bound) {
    size_t drop = 0;
    uint64_t left = bytes;
    while (left > bound && drop < shown) {
        left -= GlobalSize(states[drop]);
        ++drop;
    }
    for (size_t i = 0; i < drop; ++i)
        GlobalFree(states[i]);
    states.erase(states.begin(), states.begin() + long(drop));
    bytes = left;
    shown -= drop;
    inExchange = inExchange >= long(drop) ? inExchange - long(drop) : -1;
}
