// The runs over lists of files in the desktop program: the batch run of a drop or of a
// prepared list (multiple open, the command line), the slideshow, and the commands of
// the batch dialogs.
#pragma once
#include "platform/win_types.h"

#include <string>
#include <vector>

// Installs the contact sheet's label service; called at start-up.
void InstallBatchCommands();

// The batch run: over the names of a drop (drop != 0), else over the pending list.
// The drop is released and the list ended afterwards.
void RunBatch(HDROP drop);

// The slideshow over the names of the run (destination 111).
void RunSlideshow();
// A slide is on screen and the next one has not been asked for yet.
bool SlideWaiting();
// Ends the pause of the slide on screen (timer 3, a right click).
void EndSlideWait();

// During a run: files remain after the current one, or a cycling slideshow runs.
bool RunHasMoreFiles();

// The command-line list: several names as a slideshow list; false when it cannot be
// built (nothing is left behind).
bool PrepareCommandLineList(const std::vector<std::string>& names);

void MultipleOpenCommand();     // 190
void SlideshowOptionsCommand(); // 117
void ContactSheetOptionsCommand(); // 119
