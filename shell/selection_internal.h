// State shared by the selection area's files: the area itself, the frame and its
// brushes, and the helpers that draw, erase and time it.
#pragma once
#include "platform/win.h"

namespace area {

enum State { None = 0, Idle = 1, Drawing = 2, Moving = 3, Dragging = 4, OldPlace = 5 };
constexpr int kDetached = 4; // detachedLevel of a detached area (the brush offset)
constexpr UINT kFrameTimer = 2;
constexpr UINT kFrameTimerMs = 100;

struct AreaState {
    int state = None;
    RECT rect{};     // picture coordinates, inclusive
    POINT anchor{};  // rubber band corner, or the last point of a move or drag
    int detachedLevel = 0;
    int buttonsDown = 0;
    bool frameHidden = false;
    bool frameErasing = false;
    int animPhase = 0;
    HBRUSH brushes[8]{};
    bool brushesLoaded = false;
    int frameWidth = 1;
    bool timerRunning = false;
    bool cropping = false;
};
extern AreaState st;

// The frame's pieces in client coordinates: four edges, and four corner handles for a
// plain area (handleCount 0 for a detached one), each clamped to the visible picture.
struct FramePieces {
    RECT edges[4];   // left, bottom, right, top
    RECT handles[4]; // top-left, bottom-left, bottom-right, top-right
    int handleCount = 0;
};
// The pieces around `area` (inclusive, in view pixels: picture pixels at 1:1), before
// scrolling and clamping.
FramePieces FramePiecesInPicture(const RECT& area, int thickness, bool plain);
// The pieces on screen: moved by the scroll position and clamped to x 0 ... width - posX,
// y 0 ... height - posY (area, width and height in view pixels).
FramePieces FrameGeometry(const RECT& area, int thickness, bool plain, int posX, int posY,
                          int pictureWidth, int pictureHeight);

bool Detached();
void DrawFrame();
void EraseFrame();
void AdvancePhase(); // when AnimateAreaFrame is on
void StartTimer();
void StopTimer();
// The area on screen (client coordinates, exclusive), and repainting it at once.
RECT OnScreen(const RECT& pictureRect);
void RepaintNow(const RECT& pictureRect);
// "%d, %d: %dx%d" in the title while the area is drawn, moved or dragged.
void ShowAreaInTitle();
// Removes the area: frame erased, state none, plain, timer stopped.
void RemoveArea();

// The mouse and timer 2 (selection_mouse.cpp).
LRESULT AreaMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void AreaTimer();
bool Tracking();

} // namespace area
