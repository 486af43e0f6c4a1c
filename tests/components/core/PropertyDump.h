// A dump of a component tree: every published property of a component and of the components
// it owns, as the text form description writes values, one "Name.Property = value" a line.
#pragma once

#include "components/PublishedClass.h"
#include "components/TComponent.h"

#include <string>
#include <vector>

namespace testdump {

inline void DumpProperties(TPersistent& object, const std::string& prefix,
                           std::vector<std::string>& lines) {
    std::vector<const components::PublishedClass*> classes; // the class, then its bases
    for (const components::PublishedClass* info = &object.Class(); info != nullptr;
         info = info->base) {
        classes.push_back(info);
    }
    // The base classes' properties first.
    for (auto info = classes.rbegin(); info != classes.rend(); ++info) {
        for (const components::PublishedProperty& property : (*info)->properties) {
            const std::string name = prefix + std::string(property.name);
            if (property.object) {
                DumpProperties(property.object(object), name + ".", lines);
            } else if (property.get) {
                lines.push_back(name + " = " + property.get(object));
            }
        }
    }
}

// "ButtonSave: TButton" for each component, then its properties.
inline std::vector<std::string> DumpTree(TComponent& root, const std::string& rootClass) {
    std::vector<std::string> lines{root.Name() + ": " + rootClass};
    DumpProperties(root, root.Name() + ".", lines);
    for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent& component = *root.Components(i);
        lines.push_back(component.Name() + ": " + std::string(component.Class().name));
        DumpProperties(component, component.Name() + ".", lines);
    }
    return lines;
}

} // namespace testdump
