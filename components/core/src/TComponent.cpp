// TComponent: ownership of components.
#include "components/TComponent.h"

#include "PropertyBuilders.h"

#include <algorithm>

// Links each component to its owner on construction and unlinks it on destruction, so deleting an
// owner deletes what it owns, newest first.
TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_ != nullptr) {
        owner_->owned_.push_back(this);
    }
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_ != nullptr) {
        std::erase(owner_->owned_, this);
        // The derived parts are already destroyed here, so the owner can only compare the address.
        owner_->ComponentRemoved(*this);
    }
}

void TComponent::DestroyComponents() {
    while (!owned_.empty()) {
        delete owned_.back(); // its destructor takes it off the list
    }
}

const components::PublishedClass& TComponent::StaticClass() {
    static const components::PublishedClass info{"TComponent", nullptr, {}};
    return info;
}
