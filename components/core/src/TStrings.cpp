// TStrings: a list of lines has no properties of its own in a form description.
#include "components/TStrings.h"

const components::ClassInfo& TStrings::StaticClass() {
    static const components::ClassInfo info{"TStrings", nullptr, {}};
    return info;
}
