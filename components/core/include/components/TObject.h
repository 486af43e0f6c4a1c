// TObject, the root of the component classes, and TPersistent, an object with published
// properties that the form description can set.
#pragma once

#include <functional>

namespace components {
struct ClassInfo;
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
    [[nodiscard]] virtual const components::ClassInfo& Class() const = 0;
};

// An event such as OnClick: the handler receives the object that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;
