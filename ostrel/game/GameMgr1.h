#pragma once

#include <functional>
#include <string>

#include "ostrel/game/GameMgr1Report.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/DateTime.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {
class RectTransform;
}

namespace ForAOT {

// The game manager of a run: the start-up order, the game clock with its speed and pause,
// save scheduling, the cloud-save upload, level entry, network time and the date and point
// conversions. A scene object or template outside the system carries it; the play logic
// calls it. Main thread only.
class GameMgr1 : public Ostrel::Component {
    OSTREL_OBJECT(GameMgr1, Ostrel::Component)

public:
    GameMgr1();

    // The game clock: the sum of the game deltas of all unpaused frames, and this frame's.
    float GameTime() const { return gameTime; }
    float DeltaTime() const { return deltaTime; }

    bool isInitFinish = false;
    bool isGamePause = false;
    bool isPlayerAutoMove = true;
    bool isGotNetTimeSucc = false;

    // Reads the player data file "pd.gd"; an error is logged with its full text.
    void InitPlayerData();

    void PauseGame();
    void ResumeGame();
    void ResetSpeedScale();
    int GetSpeedScale() const { return speedScale; }

    // Asks for one save at the end of this frame, however often it is called.
    void SavePlayerDataRequest();
    // Writes the player data; a write that fails leaves the request standing.
    void SavePlayerData();
    // Uploads the cloud-save record; errors reach the awaiting caller.
    Ostrel::Task<> UploadData();
    // Level entry: releases the home music and resets the game speed; lv and
    // autoHideLoading are the play logic's.
    Ostrel::Task<> GameStart(int lv, bool autoHideLoading);
    void SetPlayerAutoMove(bool isAutoM);

    // Network time: a walk over the deployment's time sources, answering the last network
    // date in local time; and device now moved by the offset the last answered walk found.
    // An answer that comes after every walk has ended changes nothing: the date, the flag and
    // the offset move together.
    Ostrel::Task<Ostrel::DateTime> GetNetDateTime();
    Ostrel::DateTime GetFakeNetworkTime() const;

    // The game epoch, 2023-07-20 00:00:00, and whole seconds since it.
    Ostrel::DateTime GetDateTime() const;
    int GetTo20230720TimeSecond() const;
    int GetTo20230720TimeSecond(Ostrel::DateTime dt) const;
    Ostrel::DateTime GetTimeFrom20230720(int sec) const;

    // Points between the UI world, the screen and the game world through the main camera;
    // NullReferenceError without one.
    static Ostrel::Vector2 UI2ScreenPoint(Ostrel::Vector3 UIPos);
    static Ostrel::Vector3 UI2GamePoint(Ostrel::Vector3 UIPos, float gameZ);
    static Ostrel::Vector3 Game2UIPoint(Ostrel::Vector3 gameWorldPoint, float uiZ);
    static Ostrel::Vector3 Screen2GamePoint(Ostrel::Vector3 screenPos, float gameZ);
    static Ostrel::Vector3 Screen2UIPoint(Ostrel::Vector3 screenPos, float uiZ);
    // tar's centre in root's local space and its half extents, each grown by 10.
    static Ostrel::Vector4 GetTarRect(const Ostrel::Ref<Ostrel::RectTransform>& root,
                                      const Ostrel::Ref<Ostrel::RectTransform>& tar);

    // What the start-up and the network time came to (not a reflected field).
    const GameMgr1Report& Report() const { return report_; }

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    // The start-up order, started fire and forget.
    void OnInit1();

    void OnFrame() override;
    void OnFrameEnd() override;

    // The save step's payload, which belongs to the play logic: the text and the save-file
    // name that SavePlayerData writes. Unset, both are empty.
    std::function<std::string()> playerDataText;
    std::string playerDataFileName;

private:
    friend class GameMgr1TestAccess;

    static constexpr int curCode = 1;

    Ostrel::Task<> StartUp();
    Ostrel::Task<> StartUpSteps();
    // The game-platform login of the start-up.
    Ostrel::Task<bool> LogIn();
    Ostrel::Task<bool> GetConfig();
    Ostrel::Task<> LoadRes();
    void CheckToEnterGameOrHome();
    void UpdateTime();
    void BackToHomeFromLevel();
    void OnChangeSpeedScale();
    void OnEnterGameToReleaseHomeRes();
    void OnSelectEnterLastFightOrNot(bool isEnterLastFight);
    Ostrel::Task<> RequestNetTime();
    Ostrel::Task<> GetWebsiteDatetime(std::string webUrl);

    float gameTime = 0;
    float deltaTime = 0;
    int speedScale = 1;
    bool isSavePlayerData = false;
    Ostrel::DateTime nowDateTime;
    double secOffset = 0;
    // Walks begun by GetNetDateTime that have not taken their offset yet.
    int netTimeWalks_ = 0;
    GameMgr1Report report_;
};

}  // namespace ForAOT
