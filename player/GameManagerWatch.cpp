/*
 * Tells the progress of the game manager's start-up on the player's console. Look is meant to be
 * called repeatedly: it finds the manager when the engine log goes off, then hands its current
 * report to Tell. Tell compares that report with told_, the record of what has been said, and
 * prints only what is new. Steps that happen between two looks are told together, in the fixed
 * order of the checks.
 */
#include "player/GameManagerWatch.h"

#include <cstdio>
#include <string>

#include "ostrel/foundation/GameInfo.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Scene.h"

namespace PlayerProgram {
namespace {

std::string Seconds(double seconds) {
    char text[64];
    // The plus flag prints the sign of positive values too: 1.5 becomes "+1.500 s".
    std::snprintf(text, sizeof text, "%+.3f s", seconds);
    return text;
}

}  // namespace

void GameManagerWatch::Look() {
    const bool logOn = Ostrel::Log::Enabled();
    // True only on the look that sees the log change from on to off, so the scene is not searched
    // on each call. If no manager is found, the next search waits for another such change.
    if (!manager_ && logWasOn_ && !logOn) {
        manager_ = Ostrel::SceneManager::FindFirstComponent<ForAOT::GameMgr1>();
        if (!manager_) console_.Own("the engine log was switched off: the system's log lines end here");
    }
    logWasOn_ = logOn;
    if (manager_) Tell(manager_->Report());
}

void GameManagerWatch::Tell(const ForAOT::GameMgr1Report& report) {
    if (report.startUpsBegun > told_.startUpsBegun) {
        // A new start-up may tell all its steps again. Both counters are carried over; otherwise
        // the same start-up would be announced at each look, and an earlier network time result
        // would be repeated.
        told_ = {};
        told_.startUpsBegun = report.startUpsBegun;
        told_.networkTimeWalksEnded = report.networkTimeWalksEnded;
        console_.Own(
            "game manager: start-up began; it switches the engine log off, so the system's log lines end here "
            "and the player tells how it goes");
    }
    // An empty optional means there is no answer yet; false is an answer and is told as well.
    if (report.loggedIn && !told_.loggedIn) {
        told_.loggedIn = report.loggedIn;
        console_.Own(*report.loggedIn ? "game manager: logged in with the game platform"
                                      : "game manager: the login answered false; the start-up ends there");
    }
    if (report.versionGateOpen && !told_.versionGateOpen) {
        told_.versionGateOpen = report.versionGateOpen;
        // Without a minimum version the text stays empty, so the optional is not read when it
        // holds nothing.
        const std::string compared = report.minVersion
                                         ? "MinVersion_CNTapTap " + std::to_string(*report.minVersion) +
                                               ", this build's version code " + std::to_string(report.versionCode)
                                         : std::string();
        if (*report.versionGateOpen) {
            console_.Own("game manager: version gate open (" + compared + ")");
        } else if (!report.versionGateError.empty()) {
            console_.Own("game manager: version gate closed, the remote configuration failed: " +
                         report.versionGateError + "; the start-up ends there");
        } else {
            console_.Own("game manager: version gate closed (" + compared +
                         "; a remote configuration without the key reads 111); the start-up ends there");
        }
    }
    // An error counts as an outcome just like a length, so a failed read is also told once.
    const bool playerDataRead = report.playerDataLength || !report.playerDataError.empty();
    const bool playerDataTold = told_.playerDataLength || !told_.playerDataError.empty();
    if (playerDataRead && !playerDataTold) {
        told_.playerDataLength = report.playerDataLength;
        told_.playerDataError = report.playerDataError;
        const std::string file = GameInfo::playerDataFName;
        // The error is tested first because the length may be absent in that case.
        if (!report.playerDataError.empty()) {
            console_.Own("game manager: the player data " + file + " could not be read: " + report.playerDataError);
        } else if (*report.playerDataLength == 0) {
            console_.Own("game manager: no player data yet (" + file + " is missing or empty)");
        } else {
            console_.Own("game manager: player data read (" + file + ", " + std::to_string(*report.playerDataLength) +
                         " characters)");
        }
    }
    if (report.startUpEnded && !told_.startUpEnded) {
        told_.startUpEnded = true;
        // An end with neither an error nor player data prints nothing here; the login and version
        // gate lines above already say when the start-up ends with them.
        if (!report.startUpError.empty()) {
            console_.Own("game manager: the start-up failed: " + report.startUpError);
        } else if (playerDataRead) {
            console_.Own("game manager: start-up finished");
        }
    }
    // A count rather than a flag, as walks can end repeatedly. If two end between looks, one line
    // gives the latest result.
    if (report.networkTimeWalksEnded > told_.networkTimeWalksEnded) {
        told_.networkTimeWalksEnded = report.networkTimeWalksEnded;
        console_.Own(report.networkTimeTaken ? "game manager: network time taken, " +
                                                   Seconds(report.networkTimeOffset) + " from the device clock"
                                             : "game manager: no network time source answered; the offset stays " +
                                                   Seconds(report.networkTimeOffset));
    }
}

}  // namespace PlayerProgram
