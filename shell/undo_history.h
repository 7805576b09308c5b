// The document's history of states, beside the one-level Undo exchange: Ctrl+Z steps
// back through the states the picture has been in, Ctrl+Y forward again.
//
// States are whole packed pictures, copied lazily: the picture shown is copied only when
// an action that may change it begins and no copy of it is held yet. A change drops the
// states after the shown one (they can no longer be reached) and leaves the new picture
// uncopied until the next such action. The oldest states go first when the copies
// together pass the bound.
//
// How the history meets the exchange (the Undo command): a step puts the picture it
// leaves into the exchange, so Undo right after a step goes back to it, and that is the
// step again, not a new state. An exchange the history did not prepare (Undo after an
// edit) is a change like any other: the state it brings is a new state after the one
// it left, so Ctrl+Z after Undo shows the picture before the Undo again.
#pragma once
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

class DIBImage;

class UndoHistory {
  public:
    UndoHistory() = default;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory() { Restart(); }

    // A new picture: every state is dropped.
    void Restart();
    // Copies the shown picture unless it is held already, or unless it is the same as the
    // newest state (then that is the shown one again); false when it cannot be held (no
    // picture, no memory, or larger than `bound` on its own: then nothing is held).
    bool Record(const DIBImage& shown, uint64_t bound);
    // The shown picture was changed by something other than a step or the exchange.
    void Changed();
    // One state back (-1) or forward (+1): the shown picture becomes that state's copy
    // and the one it leaves goes into its undo exchange. False when there is no such
    // state or no memory for the copy (the picture is then as it was).
    bool Step(DIBImage& shown, int direction);
    // The Undo command has just exchanged the shown picture with its undo data.
    void Exchanged();

    bool CanStep(int direction) const;
    size_t Count() const { return states.size(); }
    uint64_t HeldBytes() const { return bytes; }

  private:
    void DropAfterShown();
    void DropOldestBeyond(uint64_t bound);

    std::vector<HGLOBAL> states;
    // The index of the shown picture's state: held says whether states[shown] is a copy of
    // it; when not, shown == states.size() (the newest state, not copied yet).
    size_t shown = 0;
    bool held = false;
    // The state the undo exchange holds a copy of, when a step or an exchange put it
    // there; -1 when the exchange holds something else.
    long inExchange = -1;
    uint64_t bytes = 0;
};
