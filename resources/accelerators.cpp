// The accelerator table "TamsoMainAccel". Character entries match the character
// message, so Enter and Ctrl+M are both 13 and Ctrl+C is 3 (the centre position mode,
// not copying); virtual-key entries need their modifiers exactly.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

void RegisterTamsoAccelerators() {
    constexpr BYTE V = FVIRTKEY;
    std::vector<AccelEntry> table = {
        {V, VK_PRIOR, 131},
        {V, VK_NEXT, 205},
        {V, VK_HOME, 133},
        {V, VK_END, 134},
        {V, VK_UP, 135},
        {V, VK_DOWN, 136},
        {V, VK_LEFT, 137},
        {V, VK_RIGHT, 138},
        {BYTE(V | FALT), VK_BACK, 159},
        {V, VK_F1, 998},
        {BYTE(V | FCONTROL), VK_DELETE, 163},
        {BYTE(V | FCONTROL), VK_INSERT, 161},
        {BYTE(V | FSHIFT), VK_INSERT, 162},
        {BYTE(V | FSHIFT), VK_DELETE, 160},
        {0, 18, 164}, // Ctrl+R
        {0, 6, 144},  // Ctrl+F
        {0, 3, 110},  // Ctrl+C
        {0, 19, 105}, // Ctrl+S
        {0, 13, 200}, // Ctrl+M and Enter
        {0, 11, 201}, // Ctrl+K
        {BYTE(V | FCONTROL), VK_HOME, 106},
        {BYTE(V | FCONTROL), VK_END, 107},
        {BYTE(V | FCONTROL), VK_PRIOR, 108},
        {BYTE(V | FCONTROL), VK_NEXT, 109},
        // The keys every desktop program has, on the commands of their menu items.
        {0, 15, 152}, // Ctrl+O: Open
        {0, 26, 159}, // Ctrl+Z: Undo
        {0, 22, 162}, // Ctrl+V: Paste
        {0, 24, 160}, // Ctrl+X: Cut
        {0, 14, 151}, // Ctrl+N: New
        {0, 16, 156}, // Ctrl+P: Print
        {0, 17, 158}, // Ctrl+Q: Exit
        // The pictures of the document's folder, one after another.
        {V, VK_SPACE, 230}, // Space: next picture
        {V, VK_BACK, 231},  // Backspace: previous picture
        // The view's zoom. Characters, so that the keypad's keys are the same entries.
        {0, '+', 232},
        {0, '=', 232}, // + without Shift
        {0, '-', 233},
        {BYTE(V | FCONTROL), '0', 234},
        {0, '/', 235},
        {BYTE(V | FCONTROL), '9', 235},
    };
    RegisterAcceleratorResource(kMainAccelName, std::move(table));
}
