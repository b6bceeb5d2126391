#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Quaternion.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

class FieldVisitor;

// An enumeration field, read and written as its underlying integer; isValue says whether an
// integer is one of the enumeration's values.
struct EnumField {
    void* target;
    std::int64_t (*get)(const void*);
    void (*set)(void*, std::int64_t);
    bool (*isValue)(std::int64_t);
};

// An enumeration that a reflected field holds names its values with a function declared
// beside it and found by argument lookup: `constexpr bool IsEnumValue(Ease ease)`.
template <class T>
concept ListedEnum = std::is_enum_v<T> && requires(T value) {
    { IsEnumValue(value) } -> std::convertible_to<bool>;
};

namespace Detail {
template <ListedEnum T>
bool IsEnumInteger(std::int64_t v) {
    using Underlying = std::underlying_type_t<T>;
    if (!std::in_range<Underlying>(v)) return false;
    return IsEnumValue(static_cast<T>(static_cast<Underlying>(v)));
}
}  // namespace Detail

// A plain value field.
using ValueField = std::variant<bool*, int*, float*, double*, std::string*, Vector2*, Vector3*, Vector4*, Quaternion*,
                                Color*, Rect*, EnumField>;

// A reference field of some Ref<T>; Set refuses objects that are not a T.
struct ReferenceField {
    void* target;
    const TypeInfo* type;
    std::shared_ptr<Object> (*get)(const void*);
    bool (*set)(void*, const std::shared_ptr<Object>&);
};

// A list field: a std::vector of values or references.
struct ListField {
    void* target;
    std::size_t (*size)(const void*);
    void (*resize)(void*, std::size_t);
    void (*visitElement)(void*, std::size_t, FieldVisitor&);
};

// Walks the public fields that a type lists in Reflect. Template loading, instantiation
// and teardown all use the same list.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void VisitValue(const char* name, ValueField field) = 0;
    virtual void VisitReference(const char* name, ReferenceField field) = 0;
    virtual void VisitList(const char* name, ListField field) = 0;

    template <class T>
    void Field(const char* name, T& value);
};

namespace Detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
ReferenceField MakeReferenceField(Ref<T>& ref) {
    return ReferenceField{
        &ref, &TypeOf<T>(),
        [](const void* p) -> std::shared_ptr<Object> { return static_cast<const Ref<T>*>(p)->Shared(); },
        [](void* p, const std::shared_ptr<Object>& o) {
            auto typed = std::dynamic_pointer_cast<T>(o);
            if (o && !typed) return false;
            *static_cast<Ref<T>*>(p) = Ref<T>(std::move(typed));
            return true;
        }};
}

template <class V>
ListField MakeListField(V& list) {
    return ListField{&list, [](const void* p) { return static_cast<const V*>(p)->size(); },
                     [](void* p, std::size_t n) { static_cast<V*>(p)->resize(n); },
                     [](void* p, std::size_t i, FieldVisitor& v) { v.Field("", (*static_cast<V*>(p))[i]); }};
}
}  // namespace Detail

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
    if constexpr (Detail::IsRef<T>::value) {
        VisitReference(name, Detail::MakeReferenceField(value));
    } else if constexpr (Detail::IsVector<T>::value) {
        VisitList(name, Detail::MakeListField(value));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(ListedEnum<T>, "an enumeration field needs IsEnumValue(T) beside its enumeration");
        VisitValue(name,
                   EnumField{&value, [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); },
                             [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); },
                             &Detail::IsEnumInteger<T>});
    } else {
        VisitValue(name, ValueField{&value});
    }
}

}  // namespace Ostrel
