/*
 * Forwards calls and field reads to a GameMgr1 passed in by the test, keeping no state of its own.
 * It compiles only while GameMgr1 grants this class access to its private members.
 */
#pragma once

#include "ostrel/game/GameMgr1.h"

namespace ForAOT {

// Reaches the game manager's private steps and fields for the tests.
class GameMgr1TestAccess {
public:
    static void StartUp(GameMgr1& m) { m.OnInit1(); }
    static void BackToHomeFromLevel(GameMgr1& m) { m.BackToHomeFromLevel(); }
    static void OnChangeSpeedScale(GameMgr1& m) { m.OnChangeSpeedScale(); }
    static void OnSelectEnterLastFightOrNot(GameMgr1& m, bool enter) { m.OnSelectEnterLastFightOrNot(enter); }
    // Sets the text source and the file name together; the text function runs when a save is made,
    // not here.
    static void SetPayload(GameMgr1& m, std::function<std::string()> text, std::string fileName) {
        m.playerDataText = std::move(text);
        m.playerDataFileName = std::move(fileName);
    }
    static Ostrel::DateTime NowDateTime(const GameMgr1& m) { return m.nowDateTime; }
    static double SecOffset(const GameMgr1& m) { return m.secOffset; }
    static void SetSecOffset(GameMgr1& m, double seconds) { m.secOffset = seconds; }
    static bool IsSaveRequested(const GameMgr1& m) { return m.isSavePlayerData; }
};

}  // namespace ForAOT
