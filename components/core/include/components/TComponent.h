// TComponent: a named object owned by another; an owner destroys what it owns.
#pragma once

#include "components/PublishedClass.h"
#include "components/TObject.h"

#include <string>
#include <vector>

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;

    [[nodiscard]] TComponent* Owner() const noexcept { return owner_; }
    [[nodiscard]] const std::string& Name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    [[nodiscard]] int ComponentCount() const noexcept { return static_cast<int>(owned_.size()); }
    [[nodiscard]] TComponent* Components(int index) const {
        return owned_.at(static_cast<std::size_t>(index));
    }
    // Destroys the owned components, the last created first.
    void DestroyComponents();

    [[nodiscard]] static const components::PublishedClass& StaticClass();
    [[nodiscard]] const components::PublishedClass& Class() const override { return StaticClass(); }

protected:
    // Called when a component this one owns is destroyed or handed over.
    virtual void ComponentRemoved(TComponent& /*component*/) {}

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> owned_;
};
