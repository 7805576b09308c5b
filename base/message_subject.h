// The file that the calling thread's messages are about, while a MessageSubject lives.
// A program that shows messages as lines (tamso-cli) names the file in each; the desktop
// shows the file in its title instead and ignores it.
#pragma once
#include <string>

class MessageSubject {
  public:
    explicit MessageSubject(const std::string& file);
    ~MessageSubject();
    MessageSubject(const MessageSubject&) = delete;
    MessageSubject& operator=(const MessageSubject&) = delete;
    // The innermost subject of the calling thread, or null.
    static const std::string* Current();

  private:
    const std::string file;
    const MessageSubject* previous;
};
