// What the codecs say, as the desktop shows it: messages and questions in the message
// box, progress through the desktop's busy host, the JPEG library's stages in the title.
#pragma once

// Installs the desktop's codec reporter (start-up); the tests' reset takes it out again.
void InstallDesktopCodecReporter();
void RemoveDesktopCodecReporter();
