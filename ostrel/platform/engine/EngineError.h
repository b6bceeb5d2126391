#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel {

// Base of every error the engine layer raises.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Use of a reference that holds no object (or one that has been destroyed, where the call needs it alive).
class NullReferenceError : public EngineError {
public:
    using EngineError::EngineError;
};

// An unknown type name, or a type that cannot serve where it was asked for.
class TypeError : public EngineError {
public:
    using EngineError::EngineError;
};

// A hierarchy change that would break the tree (a parent cycle, a parent in template space...).
class HierarchyError : public EngineError {
public:
    using EngineError::EngineError;
};

}  // namespace Ostrel
