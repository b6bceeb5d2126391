#pragma once

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Text.h"

// Shows an integer in a text that follows a new target over 0.4 s of scaled time; a rise
// by exactly one shows at once.
class NumberChangeInt : public Ostrel::Component {
    OSTREL_OBJECT(NumberChangeInt, Ostrel::Component)

public:
    NumberChangeInt() = default;

    void SetTarInt(int tarInt);
    void DirectlySetValue(int tarValue);

    // Required: the text that shows the integer.
    Ostrel::Ref<Ostrel::Text> tarText;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnFrame() override;

private:
    friend struct NumberChangeIntTestAccess;

    void ShowCurInt();

    int curInt = 0;
    int tarInt = 0;
    float arriveTime = 0.4f;
    float changeIntTimer = 0.4f;
};
