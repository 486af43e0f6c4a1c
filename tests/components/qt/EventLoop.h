// Helpers that act from the event loop: run something on a later turn, or wait for a
// condition while the loop runs.
#pragma once

#include <chrono>
#include <functional>

namespace qttest {

// Runs the action once, after the delay, from whatever event loop is running then (a
// dialog's exec() included). Each call arms a timer of its own, so an action may call
// RunLater again before it opens a nested loop.
void RunLater(std::chrono::milliseconds delay, std::function<void()> action);

// Runs the event loop until the condition holds or the time is up; true if it holds.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace qttest
