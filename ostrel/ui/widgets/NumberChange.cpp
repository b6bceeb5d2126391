/*
 * Moves a shown number toward a target by a constant step per frame and can write it as short text
 * such as "12.34k". Setting a target only computes the step; the frame callback applies it until
 * the target is passed, and a step of zero means at rest. The formatter picks a layout by
 * magnitude, and its character writes all go through one helper that notes whether anything
 * differed.
 */
#include "ostrel/ui/widgets/NumberChange.h"

#include <cmath>

#include "ostrel/foundation/Debugger.h"

OSTREL_REGISTER_TYPE(NumberChange);

void NumberChange::SetTargetValue(float f) {
    // Such a target would roll the shown value into a number that no later target mends.
    if (!std::isfinite(f)) {
        Debugger::LogError("NumberChange " + ObjectName() + ": refused a target that is not a finite number");
        return;
    }
    // A target within 0.001 of the shown value starts no new roll.
    const float distance = showingValue - f;
    if (-0.001f < distance && distance < 0.001f) return;
    tarValue = f;
    // From 0 to 90 the step is 90 / 30 = 3. From 0 to 1.5 it would be 0.05, which the minimum
    // below raises to 0.1, so short distances take fewer than 30 frames.
    changePerFrame = (f - showingValue) / arriveFrames;
    // Also for a decrease: its negative step becomes the upward minimum, which passes the
    // lower target at once and lands on it.
    if (changePerFrame < minDis) changePerFrame = minDis;
}

// Zeroing the step also cancels a roll in progress; otherwise the next frame would move the value
// again.
void NumberChange::DirectlySet(float f) {
    showingValue = f;
    tarValue = f;
    changePerFrame = 0;
}

void NumberChange::OnFrame() {
    if (changePerFrame == 0) return;
    const float next = showingValue + changePerFrame;
    // A step that no longer moves the value (too small for its magnitude), or a value that is
    // not a finite number (set directly), would never pass the target: it arrives.
    const bool stuck = next == showingValue || !std::isfinite(next);
    showingValue = next;
    // Reaching the target exactly is not yet arrival, as the comparisons are strict. Rolling from
    // 0 to 90 by 3, frame 30 shows 90 with the step still set; frame 31 computes 93, passes the
    // target and is put back to 90.
    if (stuck || (changePerFrame > 0 && showingValue > tarValue) || (changePerFrame < 0 && showingValue < tarValue)) {
        showingValue = tarValue;
        changePerFrame = 0;
    }
}

void NumberChange::SetText() {}

bool NumberChange::SetCharArray() {
    bool hasChange = false;
    float v = showingValue;
    if (v < 0) {
        // Formatting a negative value also changes the stored one to 0, so this is more than a
        // read.
        showingValue = 0;
        v = 0;
    } else if (v >= 1000) {
        if (v < 1000000.0f) {
            // The first argument is the exclusive upper bound of the suffix's range, a thousand
            // times its unit: 1000000 for 'k', whose unit is 1000.
            SetCharsArray(1000000LL, 'k', hasChange);
        } else if (v < 1000000000.0f) {
            SetCharsArray(1000000000LL, 'm', hasChange);
        } else if (v < static_cast<float>(1000000000000LL)) {
            SetCharsArray(1000000000000LL, 'b', hasChange);
        } else if (v < static_cast<float>(1000000000000000LL)) {
            SetCharsArray(1000000000000000LL, 't', hasChange);
        } else {
            return true;
        }
        return hasChange;
    } else if (v >= 10) {
        const int n = static_cast<int>(v);
        if (n < 100) {
            ChangeCharArray(chars, 0, Digit(static_cast<float>(n / 10)), hasChange);
            ChangeCharArray(chars, 1, Digit(static_cast<float>(n % 10)), hasChange);
            // The terminator cuts off what a longer earlier text left behind: after "120", writing
            // 47 gives '4', '7', '\0'.
            ChangeCharArray(chars, 2, '\0', hasChange);
        } else {
            ChangeCharArray(chars, 0, Digit(static_cast<float>(n / 100)), hasChange);
            ChangeCharArray(chars, 1, Digit(static_cast<float>(n % 100 / 10)), hasChange);
            ChangeCharArray(chars, 2, Digit(static_cast<float>(n % 10)), hasChange);
            ChangeCharArray(chars, 3, '\0', hasChange);
        }
        return hasChange;
    }
    ChangeCharArray(chars, 0, Digit(v), hasChange);
    ChangeCharArray(chars, 1, '\0', hasChange);
    return hasChange;
}

// Derives every divisor from maxInt and cuts digits off instead of rounding. For 12345 with 'k'
// the unit is 1000: 12345 / 10000 gives 1, the rest 2345 / 1000 gives 2, then 345 / 100 gives 3
// and 45 / 10 gives 4, so the text is "12.34k".
void NumberChange::SetCharsArray(long long maxInt, char symbol, bool& hasChange) {
    const float v = showingValue;
    const float tenUnits = static_cast<float>(maxInt / 100);
    const float unit = static_cast<float>(maxInt / 1000);
    const float tenthUnit = static_cast<float>(maxInt / 10000);
    const float hundredthUnit = static_cast<float>(maxInt / 100000);
    const float hundredUnits = static_cast<float>(maxInt / 10);

    int index = 0;
    if (v < tenUnits) {
        ChangeCharArray(chars, index++, Digit(v / unit), hasChange);
    } else if (v < hundredUnits) {
        ChangeCharArray(chars, index++, Digit(v / tenUnits), hasChange);
        ChangeCharArray(chars, index++, Digit(std::fmod(v, tenUnits) / unit), hasChange);
    } else {
        ChangeCharArray(chars, index++, Digit(v / hundredUnits), hasChange);
        ChangeCharArray(chars, index++, Digit(std::fmod(v, hundredUnits) / tenUnits), hasChange);
        ChangeCharArray(chars, index++, Digit(std::fmod(v, tenUnits) / unit), hasChange);
    }

    const float tenths = std::trunc(std::fmod(v, unit) / tenthUnit);
    const float hundredths = std::trunc(std::fmod(v, tenthUnit) / hundredthUnit);
    // Trailing zeros are dropped but an inner one stays: 5000 gives "5k", 1500 gives "1.5k" and
    // 1050 gives "1.05k".
    if (tenths != 0 || hundredths != 0) {
        ChangeCharArray(chars, index++, '.', hasChange);
        ChangeCharArray(chars, index++, Digit(tenths), hasChange);
        if (hundredths != 0) ChangeCharArray(chars, index++, Digit(hundredths), hasChange);
    }

    ChangeCharArray(chars, index++, symbol, hasChange);
    // The longest text, such as "123.45k", fills all 7 places and has no terminator, so a reader
    // must also stop at the buffer's end.
    if (index < static_cast<int>(chars.size())) ChangeCharArray(chars, index, '\0', hasChange);
}

// Sets hasChange but does not clear it, so one flag gathers the result of many writes; the caller
// starts it at false.
void NumberChange::ChangeCharArray(std::array<char, 7>& array, int index, char tarValue, bool& hasChange) {
    if (index < 0 || index >= static_cast<int>(array.size())) return;
    if (array[static_cast<std::size_t>(index)] == tarValue) return;
    array[static_cast<std::size_t>(index)] = tarValue;
    hasChange = true;
}

char NumberChange::GetPoint() const { return '.'; }

// Drops the fraction, which lets callers pass plain quotients: 4.7 gives '4'. Negative values give
// '0'.
char NumberChange::Digit(float n) const {
    // Not-a-number counts as 0; the comparisons keep the conversion inside the int range.
    int digit = 0;
    if (n >= 9) {
        digit = 9;
    } else if (n > 0) {
        digit = static_cast<int>(n);
    }
    return numAndSymbol[static_cast<std::size_t>(digit)];
}
