// ModalWatcher: plays the user at the modal windows that the code under test opens.
#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QMessageBox;

namespace qttest {

// Watches for modal windows from the event loop (a chain of RunLater calls, which keeps
// firing inside a dialog's exec()). Each modal window that appears gets the next action
// once it is the active window; a modal window with no action left is rejected and counted
// as unexpected. At the deadline every modal window still open is rejected, so a failing
// test never hangs. Watching stops when the watcher is destroyed.
class ModalWatcher {
public:
    using Action = std::function<void(QWidget& modal)>;

    explicit ModalWatcher(std::vector<Action> actions,
                          std::chrono::milliseconds deadline = std::chrono::seconds(20));
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;
    ModalWatcher(ModalWatcher&&) = delete;
    ModalWatcher& operator=(ModalWatcher&&) = delete;
    ~ModalWatcher();

    [[nodiscard]] int Handled() const;    // modal windows given an action
    [[nodiscard]] int Unexpected() const; // modal windows that came with no action left
    [[nodiscard]] bool TimedOut() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// What an error or question box showed.
struct ShownBox {
    int icon = 0; // QMessageBox::Icon
    QString title;
    QString text;
    int buttons = 0; // QMessageBox::StandardButtons
};

// An action that records the message box and presses one of its buttons.
ModalWatcher::Action AnswerBox(std::vector<ShownBox>& shown, int button /* StandardButton */);

} // namespace qttest
