/*
 * Draws random values, edits decimal digits, converts between numbers, text, colours and
 * directions, and runs routines to their end, keeping no state of its own. The parsers trim
 * blanks, walk the characters by hand and end in a value or a ConversionError. Rounding and digit
 * replacement work in wider types and narrow through Saturate at the end. The const char*
 * overloads answer nullptr themselves and forward other texts to the string_view versions.
 */
#include "ostrel/foundation/MethodExtensions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ostrel/platform/engine/Random.h"

namespace Game::MethodExtensions {
namespace {

// The blanks that number parsing skips around a value: tab to carriage return and space.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, so the outcome does not depend on the process locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Callers pass the untrimmed text, so the message quotes the input as it came.
[[noreturn]] void BadFormat(std::string_view s) {
    throw ConversionError("The input string '" + std::string(s) + "' was not in a correct format.");
}

// The bounds are tested before the cast because converting a double beyond the int range is
// undefined. The cast drops any fraction, so callers settle the rounding first.
int Saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The whole number r (already rounded) as decimal digits, with ',' between groups of three.
std::string WholeNumberText(double r, bool grouped) {
    if (r == 0) return "0";  // no negative zero
    // The largest double has 309 digits before the point, so the conversion fits.
    char digits[400];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, std::fabs(r), std::chars_format::fixed, 0);
    const std::string_view body(digits, static_cast<std::size_t>(end - digits));
    std::string text = r < 0 ? "-" : "";
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gets them at i = 1
        // (six left) and i = 4 (three left).
        if (grouped && i > 0 && (body.size() - i) % 3 == 0) text += ',';
        text += body[i];
    }
    return text;
}

}  // namespace

// With f at 0 or below this is never true, as the comparison is strict.
bool IsInProperty(float f) { return Ostrel::Random::Value() < f; }

float Rand(float f, float f1) { return Ostrel::Random::Range(std::min(f, f1), std::max(f, f1)); }

int Rand(int i, int i1) { return Ostrel::Random::Range(std::min(i, i1), std::max(i, i1)); }

// The product is kept unsigned because signed overflow is undefined, while unsigned values wrap
// modulo 2^32.
int Pow(int tar, int times) {
    // Squaring gives the same wrapped product as times multiplications, in log(times) steps.
    std::uint32_t result = 1, base = static_cast<std::uint32_t>(tar);
    for (std::uint32_t e = times > 0 ? static_cast<std::uint32_t>(times) : 0; e > 0; e >>= 1) {
        // For 3 to the power 5, e runs 5, 2, 1 and result becomes 3, stays 3, then reaches 243.
        if (e & 1) result *= base;
        base *= base;
    }
    return static_cast<int>(result);
}

namespace {
// 10 to the power index (index below 0 counts as 0); beyond 10^18 every digit of an int is 0.
std::int64_t PowerOfTen(int index) {
    std::int64_t p = 1;
    // 10^19 would overflow 64 bits, hence the cap at 18.
    for (int k = 0; k < std::min(index, 18); ++k) p *= 10;
    return p;
}
}  // namespace

int GetIndexValue(int tar, int index) {
    // An int has at most ten digits, so nothing is lost, and p * 10 below stays within 64 bits.
    if (index >= 10) return 0;
    // Widened first, because the absolute value of -2147483648 does not fit an int.
    const std::int64_t a = std::llabs(static_cast<std::int64_t>(tar));
    const std::int64_t p = PowerOfTen(index);
    // For 5274 and index 2: 5274 % 1000 is 274, and 274 / 100 gives 2.
    return static_cast<int>((a % (p * 10)) / p);
}

int SetIndexValue(int tar, int index, int value) {
    const std::int64_t p = PowerOfTen(index);
    std::int64_t a = std::llabs(static_cast<std::int64_t>(tar));
    // The index test must come first: with p at 10^18, p * 10 would overflow.
    const std::int64_t d = index >= 10 ? 0 : (a % (p * 10)) / p;
    // The remainder keeps the sign of value, so on 5274 at index 1 a value of 13 gives 5274 - 70 +
    // 30 = 5234, and -13 gives 5174.
    const std::int64_t digit = value % 10;
    // Past 10^18 the capped power still lies beyond every 32-bit answer, so saturation
    // gives the same bound as the true power would.
    a = a - d * p + digit * p;
    return Saturate(static_cast<double>(tar < 0 ? -a : a));
}

int Round(float f) {
    const double d = f;
    if (std::isnan(d)) return 0;
    const double low = std::floor(d);
    // For an infinity this is not-a-number, both tests below fail, and Saturate turns r into the
    // nearest bound.
    const double fraction = d - low;  // exact for a float's value
    double r = low;
    // 2.5 stays at 2 and 3.5 goes to 4. For -2.5, low is -3 and fmod gives -1, so the test has to
    // be "not 0" rather than "equals 1"; the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(low, 2.0) != 0)) r = low + 1;
    return Saturate(r);
}

int FromSecondToMillisecond(float sec) {
    // Single precision affects the result: 0.29f is slightly below 0.29, yet the float product
    // rounds to 290, where a double product would truncate to 289.
    const float product = sec * 1000.0f;
    return Saturate(std::trunc(static_cast<double>(product)));
}

Ostrel::Color32 ToColor32(Ostrel::Color color) {
    // Values outside the 32-bit range (and not-a-number) give 0, the low byte of the
    // runtime's out-of-range integer.
    const auto channel = [](float c) -> std::uint8_t {
        const double floored = std::floor(static_cast<double>(c * 255.0f));
        // Written as a negated range test so that not-a-number, which fails every comparison, also
        // lands here.
        if (!(floored >= -2147483648.0 && floored <= 2147483647.0)) return 0;
        // The signed step is needed because casting a negative double straight to unsigned is
        // undefined. -0.5 floors to -128, whose low byte is 128; 1.2 gives 306, and 306 - 256 is
        // 50.
        return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(floored)) & 0xFFu);
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

Ostrel::Color ToColor(Ostrel::Color32 color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

int ToInt(std::string_view s) {
    const std::string_view t = TrimBlanks(s);
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) i = 1;
    // Catches empty or blank text and a lone sign.
    if (i == t.size()) BadFormat(s);
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) BadFormat(s);
        if (!overflow) value = value * 10 + (t[i] - '0');
        // 2147483648 itself must pass, since it is valid after a minus sign; the range check below
        // rejects it without one. After an overflow the loop still runs, so a later bad character
        // is reported as a format error.
        if (value > 2147483648LL) overflow = true;
    }
    if (negative) value = -value;
    if (overflow || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw ConversionError("Value was either too large or too small for an Int32.");
    return static_cast<int>(value);
}

// Only nullptr reads as 0; an empty string throws.
int ToInt(const char* s) { return s == nullptr ? 0 : ToInt(std::string_view(s)); }

float ToFloat(std::string_view s) {
    std::string_view t = TrimBlanks(s);
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading '+'; it is applied
    // again at the end.
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (EqualsIgnoringCase(t, "Infinity"))
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (EqualsIgnoringCase(t, "NaN")) return std::numeric_limits<float>::quiet_NaN();

    // Rebuild the number without group separators for the exact conversion.
    std::string clean;
    clean.reserve(t.size());
    std::size_t i = 0;
    int digits = 0, integerDigits = 0;  // integerDigits: from the first non-zero one on
    if (i < t.size() && IsDigit(t[i])) {
        // Group sizes are not checked: "1,234" reads as 1234 and "12,3" as 123. A comma before the
        // first digit is refused.
        for (; i < t.size() && (IsDigit(t[i]) || t[i] == ','); ++i) {
            if (t[i] == ',') continue;
            clean += t[i];
            ++digits;
            if (integerDigits > 0 || t[i] != '0') ++integerDigits;
        }
    }
    int leadingFractionZeros = 0;
    bool nonZeroSeen = integerDigits > 0;
    if (i < t.size() && t[i] == '.') {
        clean += t[i++];
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            clean += t[i];
            ++digits;
            if (!nonZeroSeen && t[i] == '0') ++leadingFractionZeros;
            if (t[i] != '0') nonZeroSeen = true;
        }
    }
    // At least one digit is needed on either side of the point, so ".5" and "5." pass but "." does
    // not.
    if (digits == 0) BadFormat(s);
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        clean += t[i++];
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) clean += t[i++];
        // Must be read before the exponent digits are appended, while the last character is still
        // the sign or the 'e'.
        const bool negativeExponent = clean.back() == '-';
        const std::size_t first = i;
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            clean += t[i];
            // The cap keeps a very long exponent from overflowing; clean still holds all its
            // digits for from_chars.
            exponent = std::min(exponent * 10 + (t[i] - '0'), 1000000000LL);
        }
        if (i == first) BadFormat(s);
        if (negativeExponent) exponent = -exponent;
    }
    if (i != t.size()) BadFormat(s);

    float value = 0;
    const auto [end, ec] =
        std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    // from_chars reports too large and too small with the same code and leaves value untouched, so
    // the decimal order decides: "1e50" has order 1 + 50 = 51, "0.001e-60" has -2 - 60 = -62.
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        const long long order = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
        value = order > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (ec != std::errc{} || end != clean.data() + clean.size()) {
        BadFormat(s);
    }
    return negative ? -value : value;
}

float ToFloat(const char* s) { return s == nullptr ? 0.0f : ToFloat(std::string_view(s)); }

bool ToBool(std::string_view s) {
    // Compared before trimming, so " 1 " is not accepted although " true " is.
    if (s == "0") return false;
    if (s == "1") return true;
    std::string_view t = s;
    const auto trimmable = [](char c) { return IsBlank(c) || c == '\0'; };
    while (!t.empty() && trimmable(t.front())) t.remove_prefix(1);
    while (!t.empty() && trimmable(t.back())) t.remove_suffix(1);
    if (EqualsIgnoringCase(t, "true")) return true;
    if (EqualsIgnoringCase(t, "false")) return false;
    throw ConversionError("String '" + std::string(s) + "' was not recognized as a valid Boolean.");
}

bool ToBool(const char* s) { return s == nullptr ? false : ToBool(std::string_view(s)); }

std::string ToIma(std::string_view name) { return "<sprite name=" + std::string(name) + ">"; }

std::string SetCol(std::string_view str, Ostrel::Color c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "<color=#";
    for (const float channel : {c.r, c.g, c.b}) {
        // 0.5 gives 127.5, which Round takes to the even 128, written as "80".
        const int v = std::clamp(Round(std::clamp(channel, 0.0f, 1.0f) * 255.0f), 0, 255);
        text += hex[v >> 4];
        text += hex[v & 15];
    }
    text += '>';
    text += str;
    text += "</color>";
    return text;
}

std::string ToPercent(float f, bool withSymbol) {
    // These texts carry no percent sign, even when withSymbol is set.
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // A float times 100 is exact in double; std::round takes halves away from zero.
    const double r = std::round(static_cast<double>(f) * 100.0);
    // 0.125f gives 12.5 and so "13 %", whereas Round would take 12.5 to 12.
    return withSymbol ? WholeNumberText(r, true) + " %" : WholeNumberText(r, false);
}

std::string ToPercent(int i, bool withSymbol) {
    return withSymbol ? ToPercent(static_cast<float>(i) * 0.01f, true) : std::to_string(i);
}

Ostrel::Vector3 MoveDirToV3(MoveDirection dir) {
    const Ostrel::Vector3Int v = MoveDirToV3Int(dir);
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

Ostrel::Vector3Int MoveDirToV3Int(MoveDirection dir) {
    switch (dir) {
        case MoveDirection::Up: return {0, 1, 0};
        case MoveDirection::Down: return {0, -1, 0};
        case MoveDirection::Left: return {-1, 0, 0};
        case MoveDirection::Right: return {1, 0, 0};
        case MoveDirection::Forward: return {0, 0, 1};  // also None
        case MoveDirection::Back: return {0, 0, -1};
    }
    return {0, 0, 0};
}

// Up and Down lie along z here but along y in ToVector3Int, so the two are not interchangeable.
Ostrel::Vector3 ToVector3(Directions dir) {
    switch (dir) {
        case Directions::Up: return {0, 0, 1};
        case Directions::Down: return {0, 0, -1};
        case Directions::Left: return {-1, 0, 0};
        case Directions::Right: return {1, 0, 0};
    }
    return {0, 0, 0};
}

Ostrel::Vector3Int ToVector3Int(Directions dir) {
    switch (dir) {
        case Directions::Up: return {0, 1, 0};
        case Directions::Down: return {0, -1, 0};
        case Directions::Left: return {-1, 0, 0};
        case Directions::Right: return {1, 0, 0};
    }
    // Reached only by a value outside the four cases.
    return {0, 0, 0};
}

// Returns only once MoveNext answers false, so a routine that never finishes blocks the caller.
void ExecuteToEnd(Ostrel::Routine* e) {
    if (e == nullptr) return;
    while (e->MoveNext()) {
    }
}

void ExecuteToEnd(Ostrel::Routine& e) { ExecuteToEnd(&e); }

// e is an lvalue inside the function, so its address can be taken; the temporary outlives the
// call.
void ExecuteToEnd(Ostrel::Routine&& e) { ExecuteToEnd(&e); }

}  // namespace Game::MethodExtensions
