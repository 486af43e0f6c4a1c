// TComponent: an owner destroys what it owns, the last created first.
#include "components/TComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes destruction visible: every component appends its name to a log shared by reference, and
// the tests compare that log with the expected order. The log is declared before the components
// that write to it, because an owner on the stack still logs as its scope ends.
class Recorded : public TComponent {
public:
    Recorded(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), log_(log) {
        SetName(std::move(name));
    }
    ~Recorded() override { log_.push_back(Name()); }

private:
    std::vector<std::string>& log_;
};

TEST(ComponentTest, OwnerDestroysOwnedInReverseOrder) {
    std::vector<std::string> destroyed;
    {
        Recorded owner(nullptr, "owner", destroyed);
        new Recorded(&owner, "first", destroyed);
        auto* second = new Recorded(&owner, "second", destroyed);
        // Owned by second, not by owner, so the count below stays at 3.
        new Recorded(second, "grandchild", destroyed);
        new Recorded(&owner, "third", destroyed);
        EXPECT_EQ(owner.ComponentCount(), 3);
    }
    // Each destructor logs before its base class destroys what the component owns.
    EXPECT_EQ(destroyed,
              (std::vector<std::string>{"owner", "third", "second", "grandchild", "first"}));
}

TEST(ComponentTest, DestroyingAComponentTakesItFromItsOwner) {
    std::vector<std::string> destroyed;
    Recorded owner(nullptr, "owner", destroyed);
    auto* child = new Recorded(&owner, "child", destroyed);
    // Owner is still alive here, so its count must drop to 0; otherwise it would delete the child
    // again.
    delete child;
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"child"});
}

} // namespace
