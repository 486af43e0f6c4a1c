// FileSaver: the order of a save (a plan, the contents written, then finished or abandoned),
// over the calls of SystemFile.h.
#include "files/FileSaver.h"
#include "files/SavePlan.h"
#include "files/SystemFile.h"

#include <utility>

namespace files {

FileSaver::FileSaver() : plan_(std::make_unique<SavePlan>()) {}

FileSaver::~FileSaver() {
    if (saving_) {
        close();
    }
}

bool FileSaver::open(const std::filesystem::path& name) {
    if (saving_) {
        close();
    }
    *plan_ = system::planSave(name);
    writeFailed_ = false;
    if (plan_->way == SaveWay::Refuse) {
        return false;
    }
    saving_ = true;
    // Truncated: from here on, a save that fails has changed the file.
    if (plan_->way == SaveWay::InPlace) {
        plan_->left = SaveLeft::PartOfNew;
    }
    return true;
}

bool FileSaver::isOpen() const {
    return saving_;
}

const SaveOutcome& FileSaver::outcome() const {
    return *plan_;
}

bool FileSaver::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        std::error_code error;
        const std::ptrdiff_t written = system::write(plan_->written, data, size, error);
        if (written <= 0) {
            // A write that takes nothing would take nothing again: end here instead of looping.
            if (!plan_->error) {
                plan_->error = written < 0 ? error : system::writeTookNothing();
            }
            writeFailed_ = true;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FileSaver::commit() {
    // After a failed write the contents are not complete: they never take the old file's place.
    return saving_ && end(!writeFailed_);
}

bool FileSaver::close() {
    if (saving_) {
        end(false);
    }
    return !plan_->error;
}

bool FileSaver::end(bool finish) {
    saving_ = false;
    const SaveEnd ended = finish ? system::finishSave(*plan_) : system::abandonSave(*plan_);
    SavePlan& plan = *plan_;
    if (!plan.error) {
        plan.error = ended.error;
    }
    plan.left = ended.left;
    if (!ended.stray.empty()) {
        plan.stray = ended.stray;
    }
    return ended.done;
}

} // namespace files
