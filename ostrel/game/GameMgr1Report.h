#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ForAOT {

// What the game manager's start-up and network time came to, kept for the program that hosts
// the play logic: the start-up switches the engine log off first, so none of its steps reach
// the log. Each step's fact is set when the step has run; a step that did not run stays unset.
struct GameMgr1Report {
    int startUpsBegun = 0;
    std::optional<bool> loggedIn;
    std::optional<bool> versionGateOpen;
    std::optional<long long> minVersion;          // the remote minimum the gate compared, once read
    int versionCode = 0;                          // this build's, which the gate compared with it
    std::string versionGateError;                 // the error that closed the gate, if one did
    std::optional<std::size_t> playerDataLength;  // characters read from the player data file
    std::string playerDataError;                  // the error the read raised, if it raised one
    bool startUpEnded = false;                    // finished, or stopped at a step that answered false or raised
    std::string startUpError;                     // the error that ended the start-up, if one did

    int networkTimeWalksEnded = 0;
    bool networkTimeTaken = false;  // the last ended walk took a date
    double networkTimeOffset = 0;   // seconds from device now to the network date
};

}  // namespace ForAOT
