// One subject per thread: worker threads report about their own files.
#include "base/message_subject.h"

namespace {
thread_local const MessageSubject* current = nullptr;
}

MessageSubject::MessageSubject(const std::string& name) : file(name), previous(current) {
    current = this;
}

MessageSubject::~MessageSubject() {
    current = previous;
}

const std::string* MessageSubject::Current() {
    return current ? &current->file : nullptr;
}
