#pragma once

#include <array>

#include "ostrel/platform/engine/Component.h"

// Rolls a shown value toward a target by a fixed step per frame, and formats it into a
// 7-character buffer with a magnitude suffix (k, m, b, t). Nothing displays the buffer yet.
// A target that is not a finite number is refused with an error line; a step too small to move
// the shown value (at large magnitudes) arrives on the target at once.
class NumberChange : public Ostrel::Component {
    OSTREL_OBJECT(NumberChange, Ostrel::Component)

public:
    NumberChange() = default;

    void SetTargetValue(float f);
    void DirectlySet(float f);

    static constexpr int arriveFrames = 30;

protected:
    void OnFrame() override;

private:
    friend struct NumberChangeTestAccess;

    void SetText();
    // Formats showingValue into chars; answers whether any character changed.
    bool SetCharArray();
    // The formatter for values of 1000 and above.
    void SetCharsArray(long long maxInt, char symbol, bool& hasChange);
    void ChangeCharArray(std::array<char, 7>& array, int index, char tarValue, bool& hasChange);
    char GetPoint() const;
    // The character of digit n; n is bounded to 0..9 so that no value reads outside the table.
    char Digit(float n) const;

    const std::array<char, 10> numAndSymbol{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    std::array<char, 7> chars{};
    float showingValue = 0;
    float tarValue = 0;
    const float minDis = 0.1f;
    float changePerFrame = 0;
};
