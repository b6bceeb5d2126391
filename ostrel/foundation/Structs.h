#pragma once

// Holds nothing yet; kept for the play logic.
class Structs {
public:
    Structs() {}
};

// The user and application attributes of a remote-configuration fetch: both sets are empty.
struct userAttributes {};
struct appAttributes {};
