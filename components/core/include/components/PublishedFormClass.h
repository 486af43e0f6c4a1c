// PublishedFormClass: what a form class publishes to the form description, its component
// fields and event handlers. One line per member, e.g. {"ButtonSave", &TForm1::ButtonSave}.
#pragma once

#include "components/TComponent.h"
#include "components/TObject.h"

#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

class TForm;

namespace components {

class PublishedMember {
public:
    // A field that receives the component of that name.
    template <class TFormClass, class TComponentClass>
    PublishedMember(const char* name, TComponentClass* TFormClass::*field)
        : name_(name), store_([field](TForm& form, TComponent& component) {
              auto* typed = dynamic_cast<TComponentClass*>(&component);
              if (typed != nullptr) {
                  static_cast<TFormClass&>(form).*field = typed;
              }
              return typed != nullptr;
          }) {
        static_assert(std::is_base_of_v<TComponent, TComponentClass>);
    }

    // An event handler, such as ButtonSaveClick.
    template <class TFormClass>
    PublishedMember(const char* name, void (TFormClass::*method)(TObject* Sender))
        : name_(name), bind_([method, name](TForm& form) -> TNotifyEvent {
              auto* typed = &static_cast<TFormClass&>(form);
              return {[typed, method](TObject* Sender) { (typed->*method)(Sender); }, name};
          }) {}

    [[nodiscard]] std::string_view Name() const noexcept { return name_; }
    [[nodiscard]] bool IsField() const noexcept { return static_cast<bool>(store_); }
    [[nodiscard]] bool IsMethod() const noexcept { return static_cast<bool>(bind_); }

    // Stores the component into the field; false when the field has another class.
    bool Store(TForm& form, TComponent& component) const { return store_(form, component); }
    [[nodiscard]] TNotifyEvent Bind(TForm& form) const { return bind_(form); }

private:
    std::string_view name_;
    std::function<bool(TForm&, TComponent&)> store_;
    std::function<TNotifyEvent(TForm&)> bind_;
};

struct PublishedFormClass {
    std::string_view name; // the class name, as the form description names it
    std::vector<PublishedMember> members;

    [[nodiscard]] const PublishedMember* Find(std::string_view memberName) const;
};

} // namespace components
