#pragma once

namespace Ostrel {

// Base of the annotations that describe how an editable field is shown in the editor.
// The player never reads them.
class PropertyAttribute {
public:
    virtual ~PropertyAttribute() = default;

protected:
    PropertyAttribute() = default;
    PropertyAttribute(const PropertyAttribute&) = default;
    PropertyAttribute& operator=(const PropertyAttribute&) = default;
};

}  // namespace Ostrel
