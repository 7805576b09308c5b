// The retouch transforms on a picture: the untouched source a transaction keeps (a
// duplicate of a true-colour picture, a copy of a palette picture's colour table), the
// preview from that source, and the way back on Cancel.
#pragma once
#include "color/retouch_transforms.h"
#include "document/dib_image.h"

#include <functional>

// One retouch transaction on a picture. While it runs the picture stays locked.
struct RetouchSession {
    DIBImage* image = nullptr;
    bool trueColor = false;
    HGLOBAL duplicate = nullptr;  // true colour: the picture as it was (source, undo candidate)
    RGBQUAD savedColors[256]{};   // palette: the colour table as it was
    int colorCount = 0;
    RetouchTarget target;         // source -> the picture
};

// Locks the picture and keeps its source. False (picture untouched, lock count as
// before) without a picture, with an unsupported depth, or when memory is short.
bool BeginRetouch(DIBImage& image, RetouchSession& session);
// One preview: the transform from the source into the picture; a palette picture's
// palette is then rebuilt.
void PreviewRetouch(RetouchSession& session, const std::function<void(const RetouchTarget&)>& transform);
// OK: the picture keeps the last preview and is unlocked. Returns the duplicate of a
// true-colour picture (the caller owns it: the undo image); a palette picture's earlier
// colours stay in session.savedColors.
HGLOBAL CommitRetouch(RetouchSession& session);
// Cancel: the picture gets back exactly the bytes it had, and is unlocked.
void CancelRetouch(RetouchSession& session);

// A target that transforms a locked picture in place (its rows or its colour table).
RetouchTarget InPlaceTarget(const DIBImage& locked);

// The picture as it was before a one-shot change, for undo.
struct RetouchBefore {
    bool palette = false;
    HGLOBAL dib = nullptr; // true colour; null when no copy could be made
    RGBQUAD colors[256]{}; // palette
    int colorCount = 0;
};
// Grayscale and Negative as commands: a true-colour picture is first duplicated into
// `before` (going on without when memory is short), then transformed in place; a palette
// picture's colour table is saved and transformed and its palette rebuilt. False when
// the picture cannot be locked (nothing changes).
bool TransformInPlace(DIBImage& image, const std::function<void(const RetouchTarget&)>& transform,
                      RetouchBefore* before);
