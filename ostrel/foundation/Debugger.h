#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

// The framework's log facade over the engine log: plain and error lines, unchanged.
class Debugger {
public:
    // One element of a logged sequence, held as its text form.
    class Item {
    public:
        Item(std::string text) : text_(std::move(text)) {}
        Item(std::string_view text) : text_(text) {}
        Item(const char* text) : text_(text != nullptr ? text : "null") {}
        Item(char c) : text_(1, c) {}
        Item(bool value) : text_(value ? "True" : "False") {}
        Item(std::nullptr_t) : text_("null") {}
        template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>) Item(N value)
            : text_(NumberText(value)) {}
        Item(const Ostrel::Object& object) : text_(object.ToString()) {}
        template <class T>
        Item(const Ostrel::Ref<T>& ref) : text_(ref ? ref->ToString() : "null") {}

        const std::string& Text() const { return text_; }

    private:
        static std::string NumberText(long long value);
        static std::string NumberText(unsigned long long value);
        static std::string NumberText(float value);
        static std::string NumberText(double value);
        template <class N>
        static std::string NumberText(N value) {
            if constexpr (std::is_same_v<N, float>) {
                return NumberText(static_cast<float>(value));
            } else if constexpr (std::is_floating_point_v<N>) {
                return NumberText(static_cast<double>(value));
            } else if constexpr (std::is_signed_v<N>) {
                return NumberText(static_cast<long long>(value));
            } else {
                return NumberText(static_cast<unsigned long long>(value));
            }
        }

        std::string text_;
    };

    Debugger() = delete;

    // One plain line, no prefix or time stamp.
    static void Log(const std::string& s);
    // Each element's text followed by one blank, as one plain line.
    static void Log(std::initializer_list<Item> items);
    static void Log(const std::vector<Item>& items);
    // One error line, unchanged.
    static void LogError(const std::string& s);

private:
    static std::string Join(const Item* first, const Item* last);
};
