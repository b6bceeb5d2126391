#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ostrel/foundation/ConversionError.h"
#include "ostrel/foundation/Directions.h"
#include "ostrel/foundation/MoveDirection.h"
#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Routine.h"
#include "ostrel/platform/engine/Vector.h"

// Value and text operations shared by the framework and the play logic. A namespace, so
// that other folders add their own operations (scene objects, gray-out) under the same name.
//
// Texts that may be none are taken as `const char*` (nullptr is none) beside a
// std::string_view overload; lists that may be none are taken by pointer (nullptr is none)
// beside a reference overload.
//
// Numbers are read and written in one fixed culture, the invariant one: '.' as decimal
// point, ',' as group separator, "-" and "+" signs, and the percent pattern "n %"
// ("50 %", "-50 %"), as .NET's invariant culture formats "{0:P0}".
namespace Game::MethodExtensions {

// True with probability f: a random float from 0 to 1 (both ends possible) below f.
bool IsInProperty(float f);
// A random float between the two bounds, both ends possible, in either order.
float Rand(float f, float f1);
// A random integer from the smaller bound (included) to the larger (excluded).
int Rand(int i, int i1);

// tar to the power times in 32-bit arithmetic that wraps; times <= 0 gives 1.
int Pow(int tar, int times);
// Decimal digit number index (0 for the units) of |tar|; a negative index counts as 0.
int GetIndexValue(int tar, int index);
// |tar| with digit number index replaced by value % 10 (keeping value's sign), given the
// sign of tar, worked out in wide arithmetic at every index (past 9 digits the old digit
// is 0).
int SetIndexValue(int tar, int index, int value);

// Nearest integer, halves to the even neighbour, computed in double precision;
// not-a-number gives 0.
int Round(float f);
// sec * 1000 in single precision, truncated toward zero; not-a-number gives 0.
int FromSecondToMillisecond(float sec);
// One overflow rule for the three integer results above: an answer beyond the 32-bit range
// saturates to the nearest bound (2147483647 or -2147483648); none of them throws.

// Each channel floor(channel * 255), low 8 bits (no clamping: 1.2 gives 50, -0.5 gives 128).
Ostrel::Color32 ToColor32(Ostrel::Color color);
Ostrel::Color ToColor(Ostrel::Color32 color);

// Invariant-culture readings; a text that does not fit throws ConversionError.
// ToInt: optional blanks, optional sign, decimal digits, optional blanks; 32 bits.
int ToInt(std::string_view s);
int ToInt(const char* s);
// ToFloat: blanks, sign, digits with ',' group separators in the integer part, '.',
// an exponent, or "Infinity"/"NaN"; values too large read as infinity.
float ToFloat(std::string_view s);
float ToFloat(const char* s);
// ToBool: exactly "0" or "1", else "true"/"false" in any letter case with blanks around.
bool ToBool(std::string_view s);
bool ToBool(const char* s);

// "<sprite name=NAME>".
std::string ToIma(std::string_view name);
// "<color=#RRGGBB>str</color>", channels clamped to 0..1 and rounded; alpha ignored.
std::string SetCol(std::string_view str, Ostrel::Color c);

// f * 100 rounded half away from zero; with the symbol in the pattern "n %" and group
// separators ("1,234 %"), without as plain digits ("1234").
std::string ToPercent(float f, bool withSymbol);
// i whole percent: with the symbol ToPercent(i * 0.01f, true), else i in decimal.
std::string ToPercent(int i, bool withSymbol);

Ostrel::Vector3 MoveDirToV3(MoveDirection dir);
Ostrel::Vector3Int MoveDirToV3Int(MoveDirection dir);
Ostrel::Vector3 ToVector3(Directions dir);
Ostrel::Vector3Int ToVector3Int(Directions dir);

// Appends every element of list for which match answers true (all of them when match is
// empty) to result, in list's order; result is never cleared.
template <class T>
void FindAllNonAlloc(const std::vector<T>* list, const std::type_identity_t<std::function<bool(const T&)>>& match,
                     std::vector<T>* result) {
    if (list == nullptr || result == nullptr) return;
    // By index over the size taken first: list may be result itself, and appending to it
    // moves its elements.
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i)
        if (!match || match((*list)[i])) result->push_back((*list)[i]);
}
template <class T>
void FindAllNonAlloc(const std::vector<T>& list, const std::type_identity_t<std::function<bool(const T&)>>& match,
                     std::vector<T>& result) {
    FindAllNonAlloc(&list, match, &result);
}

// Copies targetArray[i] into srcArray[i] for every i below the shorter length.
template <class T>
void CopyFrom(std::vector<T>* srcArray, const std::vector<T>* targetArray) {
    if (srcArray == nullptr || targetArray == nullptr || srcArray == targetArray) return;
    const std::size_t n = std::min(srcArray->size(), targetArray->size());
    for (std::size_t i = 0; i < n; ++i) (*srcArray)[i] = (*targetArray)[i];
}
template <class T>
void CopyFrom(std::vector<T>& srcArray, const std::vector<T>& targetArray) {
    CopyFrom(&srcArray, &targetArray);
}

namespace Detail {

// Merge sort on an integer comparison. It orders positions, not the elements, and moves
// the elements only once the order is known: a comparison that throws leaves the list as it
// was, and one that is no order at all (not-a-number counted as equal) gives some
// permutation of the list, never a crash.
template <class T, class Compare>
void MergeSort(std::vector<T>& list, Compare compare) {
    const std::size_t n = list.size();
    if (n < 2) return;
    std::vector<std::size_t> order(n), buffer(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    for (std::size_t width = 1; width < n; width *= 2) {
        std::size_t out = 0;
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t a = lo, b = mid;
            while (a < mid && b < hi) {
                // The right one goes first only when the left one must come after it.
                buffer[out++] = compare(list[order[a]], list[order[b]]) > 0 ? order[b++] : order[a++];
            }
            while (a < mid) buffer[out++] = order[a++];
            while (b < hi) buffer[out++] = order[b++];
        }
        order.swap(buffer);
    }
    std::vector<T> sorted;
    sorted.reserve(n);
    for (const std::size_t i : order) sorted.push_back(std::move(list[i]));
    for (std::size_t i = 0; i < n; ++i) list[i] = std::move(sorted[i]);
}

inline int SignOf(float value) {
    if (value > 0) return 1;
    if (value < 0) return -1;
    return 0;  // zero and not-a-number
}

}  // namespace Detail

// Sorts list ascending: x after y when comparison(x, y) > 0, before when < 0, equal when 0
// or not a number. An empty comparison uses operator< (values unordered by it count as equal).
template <class T>
void fSort(std::vector<T>* list, const std::type_identity_t<std::function<float(const T&, const T&)>>& comparison) {
    if (list == nullptr) return;
    if (comparison) {
        Detail::MergeSort(*list, [&](const T& x, const T& y) { return Detail::SignOf(comparison(x, y)); });
    } else {
        Detail::MergeSort(*list, [](const T& x, const T& y) { return x < y ? -1 : (y < x ? 1 : 0); });
    }
}
template <class T>
void fSort(std::vector<T>& list, const std::type_identity_t<std::function<float(const T&, const T&)>>& comparison) {
    fSort(&list, comparison);
}

// Runs the routine to its end at once: nested routines run to their end first, waits are
// skipped. What the routine throws passes to the caller.
void ExecuteToEnd(Ostrel::Routine* e);
void ExecuteToEnd(Ostrel::Routine& e);
void ExecuteToEnd(Ostrel::Routine&& e);

}  // namespace Game::MethodExtensions
