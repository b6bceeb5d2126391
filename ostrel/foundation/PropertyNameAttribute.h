#pragma once

#include <string>

#include "ostrel/platform/engine/PropertyAttribute.h"

// The display name of an editable field.
class PropertyNameAttribute : public Ostrel::PropertyAttribute {
public:
    explicit PropertyNameAttribute(std::string toShowName) : showName(std::move(toShowName)) {}

    std::string showName;
};
