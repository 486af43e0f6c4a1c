// TStrings: a list of lines has no properties of its own in a form description.
#include "components/TStrings.h"

const components::PublishedClass& TStrings::StaticClass() {
    static const components::PublishedClass info{"TStrings", nullptr, {}};
    return info;
}
