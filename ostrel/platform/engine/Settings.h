#pragma once

// The deployment's settings: one JSON settings file whose names the layers that read them
// register. A layer adds a setting with one line in one of its sources, a Setting object:
//
//     const Ostrel::Setting<std::string> BootSettings::testDeviceId{
//         "testDeviceId", "0123456789abcdef0123456789abcdef", Ostrel::SettingRules::LowerHex(32)};
//
// (declared in the layer's header so its readers see it) and reads it with Value(). The
// name is the JSON name; the default holds when the file leaves the setting out; the rule
// says what a value must be; a secret setting is never written to a log or an error text and
// shows as "<redacted>". A name that no loaded layer registered makes the file fail, as does
// a value of the wrong type or against its rule. Two registrations of one name end the
// process at start-up.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/JsonInteger.h"

namespace Ostrel {

// A settings file that cannot be used; the message names the file and the bad setting.
class SettingsError : public EngineError {
public:
    using EngineError::EngineError;
};

// What a setting's value must be: the test, and the words errors use for it. A list's rule
// is its elements' rule.
template <class T>
struct SettingRule {
    std::function<bool(const T&)> accepts;
    std::string expected;
};

enum class SettingSecrecy { Plain, Secret };

// Values of the registered settings: those a file (or a test) set, checked against their
// rules; every other setting is at its default.
class SettingValues {
public:
    SettingValues() = default;

    // What a name that no loaded layer registered does: fail the file, or, for a program that
    // reads only part of the shared file (the standalone backend), pass unread.
    enum class Unknown { Refused, Skipped };

    // Checks values (a JSON object) against the registered settings; source names them in errors.
    static SettingValues Parse(const nlohmann::json& values, const std::string& source,
                               Unknown unknown = Unknown::Refused);
    // Throws SettingsError when the file is missing, malformed or holds a bad setting.
    static SettingValues Load(const std::filesystem::path& path, Unknown unknown = Unknown::Refused);

    // The process-wide values: every default until the player sets its own at start-up.
    static SettingValues Current();
    static void SetCurrent(SettingValues values);

    // The value set for name, or the registered default.
    nlohmann::json ValueOf(const std::string& name) const;
    // Every registered setting as JSON text, secrets replaced by "<redacted>".
    std::string RedactedText() const;

    bool operator==(const SettingValues&) const = default;

private:
    explicit SettingValues(nlohmann::json set) : set_(std::move(set)) {}
    nlohmann::json set_ = nlohmann::json::object();
};

// Printing (test failures included) goes through the redacted form.
std::ostream& operator<<(std::ostream& out, const SettingValues& values);
void PrintTo(const SettingValues& values, std::ostream* out);

namespace Detail {
// Throws the SettingsError for a value against its rule; secret values are not shown.
using SettingComplaint =
    std::function<void(const std::string& name, const nlohmann::json& value, const std::string& expected)>;
// Checks a value and answers it as the setting's type writes it (5 for a number reads as 5.0).
using SettingCheck = std::function<nlohmann::json(const std::string& name, const nlohmann::json& value,
                                                  const SettingComplaint& complain)>;
void RegisterSetting(std::string name, nlohmann::json defaultValue, SettingCheck check, SettingSecrecy secrecy);

template <class T>
void CheckSettingValue(const std::string& name, const nlohmann::json& value, const SettingRule<T>& rule,
                       const SettingComplaint& complain) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string() || (rule.accepts && !rule.accepts(value.get<std::string>())))
            complain(name, value, rule.expected);
    } else if constexpr (std::is_integral_v<T>) {
        const std::optional<T> integer = IntegerOf<T>(value);
        if (!integer || (rule.accepts && !rule.accepts(*integer))) complain(name, value, rule.expected);
    } else {
        static_assert(std::is_floating_point_v<T>, "a setting is a text, a list of texts or a number");
        if (!value.is_number() || (rule.accepts && !rule.accepts(value.get<T>()))) complain(name, value, rule.expected);
    }
}

template <class T>
struct SettingRuleOf {
    using Type = SettingRule<T>;
};
template <>
struct SettingRuleOf<std::vector<std::string>> {
    using Type = SettingRule<std::string>;
};

inline void CheckSettingValue(const std::string& name, const nlohmann::json& value,
                              const SettingRule<std::string>& each, const SettingComplaint& complain,
                              std::vector<std::string>*) {
    if (!value.is_array()) complain(name, value, "a list of " + each.expected);
    for (std::size_t i = 0; i < value.size(); ++i)
        CheckSettingValue<std::string>(name + "[" + std::to_string(i) + "]", value[i], each, complain);
}
}  // namespace Detail

// One registered setting of type T (a text, a list of texts, an integer or a number).
template <class T>
class Setting {
public:
    using Rule = typename Detail::SettingRuleOf<T>::Type;

    Setting(std::string name, T defaultValue, Rule rule = {}, SettingSecrecy secrecy = SettingSecrecy::Plain)
        : name_(std::move(name)), default_(std::move(defaultValue)) {
        Detail::RegisterSetting(
            name_, nlohmann::json(default_),
            [rule = std::move(rule)](const std::string& name, const nlohmann::json& value,
                                     const Detail::SettingComplaint& complain) {
                if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                    Detail::CheckSettingValue(name, value, rule, complain, static_cast<T*>(nullptr));
                } else {
                    Detail::CheckSettingValue<T>(name, value, rule, complain);
                }
                return nlohmann::json(value.template get<T>());
            },
            secrecy);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

    const std::string& Name() const { return name_; }
    const T& Default() const { return default_; }
    // The value in the current settings.
    T Value() const { return SettingValues::Current().ValueOf(name_).template get<T>(); }
    // The value in values.
    T ValueIn(const SettingValues& values) const { return values.ValueOf(name_).template get<T>(); }

private:
    std::string name_;
    T default_;
};

}  // namespace Ostrel
