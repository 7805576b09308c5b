// Opening the help pages: the index (Help > Contents, F1) and a topic by number (the
// Help buttons of the dialogs). Every call marks the help window as used, so that it is
// closed at exit.
#pragma once

void OpenHelpIndex();
void OpenHelpTopic(int topic);
// Closes the help window at exit when it was used.
void CloseHelp();
