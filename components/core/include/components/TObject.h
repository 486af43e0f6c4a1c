// TObject, the root of the component classes, and TPersistent, an object with published
// properties that the form description can set.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace components {
struct PublishedClass;
}

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    TObject(TObject&&) = delete;
    TObject& operator=(TObject&&) = delete;
    virtual ~TObject() = default;
};

class TPersistent : public TObject {
public:
    // The class's published properties, by name, for the form description reader.
    [[nodiscard]] virtual const components::PublishedClass& Class() const = 0;
};

// An event such as OnClick: the handler receives the object that raised it. A handler that
// is a published method of the form keeps the method's name, as the form description gave it.
class TNotifyEvent {
public:
    TNotifyEvent() = default;
    template <class Handler>
    TNotifyEvent(Handler handler, std::string_view methodName = {}) // NOLINT: like a function
        : handler_(std::move(handler)), methodName_(methodName) {}

    explicit operator bool() const noexcept { return static_cast<bool>(handler_); }
    void operator()(TObject* Sender) const { handler_(Sender); }
    [[nodiscard]] std::string_view MethodName() const noexcept { return methodName_; }

private:
    std::function<void(TObject* Sender)> handler_;
    std::string_view methodName_;
};
