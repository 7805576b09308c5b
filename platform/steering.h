// Test steering: what a test needs to drive the platform without a user.
#pragma once
#include "platform/win_types.h"
#include <string>
#include <vector>

namespace steering {

// Message boxes: answers queued here are given, in order, to the next boxes instead of
// showing them. Every box (scripted or not) is recorded.
struct ShownBox {
    std::string text, caption;
    UINT type;
    int answer;
};
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();
const std::vector<ShownBox>& ShownMessageBoxes();
void ClearShownMessageBoxes();
// While set, boxes without a queued answer are answered with the default button and not
// shown (the default in the test programs, so that a forgotten answer never hangs).
void SetMessageBoxesHeadless(bool headless);
bool MessageBoxesHeadless();

// Memory: fail the next n allocations, or every allocation of at least `bytes`.
void FailNextAllocations(int n);
void FailAllocationsFrom(uint64_t bytes); // 0 turns it off
void ResetAllocationFailures();

// File replacement: writes into the temporary file of every target whose path ends in
// `suffix` ("" for every target) fail as on a full disk, until reset.
void FailReplacementWrites(const std::string& suffix);
void ResetReplacementWriteFailures();
bool ReplacementWriteFails(const std::string& target);

} // namespace steering
