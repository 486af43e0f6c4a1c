// ModalWatcher: polling for the active modal window from fresh single-shot timers.
#include "ModalWatcher.h"

#include "EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <deque>

namespace qttest {

// Polls for the active modal window and hands each one the next queued action. The constructor
// arms the first poll, and each poll arms the next until the destructor sets the stop flag.
// Watcher and pending timers share this state, so a timer that fires after the watcher is gone
// still finds it.
struct ModalWatcher::State {
    std::deque<Action> actions;
    std::chrono::steady_clock::time_point deadline;
    // QPointer turns null when the widget is deleted, so a new window at the same address is not
    // skipped.
    QPointer<QWidget> lastHandled; // acted on; skipped while it is still the modal window
    int handled = 0;
    int unexpected = 0;
    bool timedOut = false;
    bool stopped = false;
};

namespace {

constexpr auto pollInterval = std::chrono::milliseconds(5);

void Reject(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
        dialog->reject();
    } else {
        modal.close();
    }
}

void Poll(const std::shared_ptr<ModalWatcher::State>& state) {
    // Returning before the next poll is armed is what ends the chain.
    if (state->stopped) {
        return;
    }
    // The next poll is armed first: the action may open a nested event loop.
    RunLater(pollInterval, [state] { Poll(state); });

    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return;
    }
    // Tested before lastHandled, so that a window which stayed open after its action is rejected
    // too.
    if (std::chrono::steady_clock::now() > state->deadline) {
        state->timedOut = true;
        Reject(*modal);
        return;
    }
    if (modal == state->lastHandled) {
        return; // its action is still taking effect
    }
    // Keys and accept() go to the active window only: make sure it is this one.
    if (!modal->isActiveWindow()) {
        // Activation may take effect later, so the window keeps its action for a following poll.
        modal->activateWindow();
        return;
    }
    // Set before the action runs, because polls inside a nested loop already compare against it.
    state->lastHandled = modal;
    if (state->actions.empty()) {
        ++state->unexpected;
        Reject(*modal);
        return;
    }
    // Taken off the queue before the call, as a nested poll may take the next one meanwhile.
    const ModalWatcher::Action action = std::move(state->actions.front());
    state->actions.pop_front();
    ++state->handled;
    action(*modal);
}

} // namespace

ModalWatcher::ModalWatcher(std::vector<Action> actions, std::chrono::milliseconds deadline)
    : state_(std::make_shared<State>()) {
    state_->actions.assign(std::make_move_iterator(actions.begin()),
                           std::make_move_iterator(actions.end()));
    state_->deadline = std::chrono::steady_clock::now() + deadline;
    RunLater(pollInterval, [state = state_] { Poll(state); });
}

ModalWatcher::~ModalWatcher() {
    state_->stopped = true;
}

int ModalWatcher::Handled() const {
    return state_->handled;
}

int ModalWatcher::Unexpected() const {
    return state_->unexpected;
}

bool ModalWatcher::TimedOut() const {
    return state_->timedOut;
}

// The action keeps a reference to the vector, which must outlive it.
ModalWatcher::Action AnswerBox(std::vector<ShownBox>& shown, int button) {
    return [&shown, button](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (box == nullptr) {
            ADD_FAILURE() << "expected a message box, got a " << modal.metaObject()->className();
            // Rejected even on failure, so that the code waiting for the window goes on.
            Reject(modal);
            return;
        }
        // Recorded before the click, which closes the box.
        shown.push_back({box->icon(), box->windowTitle(), box->text(),
                         static_cast<int>(box->standardButtons())});
        QAbstractButton* answer = box->button(static_cast<QMessageBox::StandardButton>(button));
        if (answer == nullptr) {
            ADD_FAILURE() << "the box has no such button";
            Reject(modal);
            return;
        }
        answer->click();
    };
}

} // namespace qttest
