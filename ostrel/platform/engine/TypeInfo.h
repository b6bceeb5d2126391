#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Ostrel {

class Object;

// What the engine knows of one type: names, base and how to make one.
struct TypeInfo {
    std::string shortName;  // class name without namespaces or template arguments
    std::string fullName;   // namespaces and class name joined by full stops
    const TypeInfo* base = nullptr;
    std::shared_ptr<Object> (*factory)() = nullptr;  // none for abstract types
    bool abstract = false;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t != nullptr; t = t->base) {
            if (t == &other) return true;
        }
        return false;
    }
    bool CanCreate() const { return factory != nullptr; }
    // Why CanCreate() answers false, for error texts.
    const char* WhyNotCreatable() const {
        return abstract ? "it is abstract: a pure virtual method of it or of a base class is not overridden"
                        : "it has no default constructor";
    }
};

class Component;

// Bits of FrameCallbacks(): which per-frame callbacks a component type overrides.
inline constexpr unsigned UpdateCallback = 1;
inline constexpr unsigned FrameEndCallback = 2;

namespace Detail {
std::string FullTypeName(const std::type_info& info);

// A callback the type does not override still names the engine's own, empty one.
template <class UpdateMember, class FrameEndMember>
constexpr unsigned FrameCallbackBits() {
    using Empty = void (Component::*)();
    return (std::is_same_v<UpdateMember, Empty> ? 0u : UpdateCallback) |
           (std::is_same_v<FrameEndMember, Empty> ? 0u : FrameEndCallback);
}
std::string ShortTypeName(const std::string& fullName);

template <class T>
std::shared_ptr<Object> MakeObject() {
    return std::make_shared<T>();
}

template <class T>
TypeInfo BuildTypeInfo();
}  // namespace Detail

// The type record of T; T declares its base with OSTREL_OBJECT.
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = Detail::BuildTypeInfo<T>();
    return info;
}

// Types by name, for templates, the window registries and code modules.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    void Register(const TypeInfo& type);
    // A full name, or a short name when exactly one registered type carries it.
    const TypeInfo* Find(std::string_view name) const;
    // Like Find, but throws TypeError naming the type when it is unknown.
    const TypeInfo& Get(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::unordered_map<std::string, const TypeInfo*> byFullName_;
    std::unordered_multimap<std::string, const TypeInfo*> byShortName_;
};

namespace Detail {
template <class T>
TypeInfo BuildTypeInfo() {
    TypeInfo info;
    info.fullName = FullTypeName(typeid(T));
    info.shortName = ShortTypeName(info.fullName);
    if constexpr (!std::is_same_v<T, Object>) {
        static_assert(std::is_same_v<typename T::DeclaredType, T>, "declare OSTREL_OBJECT(T, Base) in T's body");
        info.base = &TypeOf<typename T::Base>();
    }
    info.abstract = std::is_abstract_v<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.factory = &MakeObject<T>;
    }
    return info;
}

struct TypeRegistrar {
    explicit TypeRegistrar(const TypeInfo& type) { TypeRegistry::Instance().Register(type); }
};
}  // namespace Detail

}  // namespace Ostrel

// Declares an engine type's base and its dynamic type record; put it first in the class body.
// It also tells the engine which per-frame callbacks the type overrides, so that components
// without them cost nothing per frame.
#define OSTREL_OBJECT(Self, BaseType)                                                                  \
public:                                                                                                \
    using Base [[maybe_unused]] = BaseType;                                                            \
    using DeclaredType [[maybe_unused]] = Self;                                                        \
    const ::Ostrel::TypeInfo& GetType() const override { return ::Ostrel::TypeOf<Self>(); }            \
    unsigned FrameCallbacks() const override {                                                         \
        /* A generic lambda gives the dependent context that the test needs, also in local classes. */ \
        return [](auto* self) -> unsigned {                                                            \
            using OstrelType = std::remove_pointer_t<decltype(self)>;                                  \
            if constexpr (requires {                                                                   \
                              &OstrelType::OnFrame;                                                    \
                              &OstrelType::OnFrameEnd;                                                 \
                          }) {                                                                         \
                return ::Ostrel::Detail::FrameCallbackBits<decltype(&OstrelType::OnFrame),             \
                                                           decltype(&OstrelType::OnFrameEnd)>();       \
            } else {                                                                                   \
                return 0;                                                                              \
            }                                                                                          \
        }(static_cast<Self*>(nullptr));                                                                \
    }                                                                                                  \
                                                                                                       \
private:

#define OSTREL_CONCAT_INNER(a, b) a##b
#define OSTREL_CONCAT(a, b) OSTREL_CONCAT_INNER(a, b)

// Makes a type findable by name (templates, class objects, code modules); use once in a source file.
#define OSTREL_REGISTER_TYPE(...)                                                                   \
    static const ::Ostrel::Detail::TypeRegistrar OSTREL_CONCAT(ostrelTypeRegistrar_, __COUNTER__) { \
        ::Ostrel::TypeOf<__VA_ARGS__>()                                                             \
    }
