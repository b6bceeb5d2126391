// The game manager's network time: the first readable "date" header of the deployment's
// time sources, asked one after the other, each given a second.

#include <exception>
#include <memory>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/game/GameMgr1.h"
#include "ostrel/game/TimeSources.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/web/WebRequestTask.h"

namespace ForAOT {
namespace {

constexpr const char* UserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/58.0.3029.110 "
    "Safari/537";
constexpr const char* HttpDateForm = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";
constexpr int RaceMilliseconds = 1000;

}  // namespace

Ostrel::Task<Ostrel::DateTime> GameMgr1::GetNetDateTime() {
    ++netTimeWalks_;
    try {
        co_await RequestNetTime();
    } catch (const std::exception& e) {
        Debugger::LogError(e.what());
    }
    if (isGotNetTimeSucc) secOffset = (nowDateTime - Ostrel::DateTime::Now()).TotalSeconds();
    --netTimeWalks_;
    ++report_.networkTimeWalksEnded;
    report_.networkTimeTaken = isGotNetTimeSucc;
    report_.networkTimeOffset = secOffset;
    co_return nowDateTime;
}

Ostrel::DateTime GameMgr1::GetFakeNetworkTime() const { return Ostrel::DateTime::Now().AddSeconds(secOffset); }

Ostrel::Task<> GameMgr1::RequestNetTime() {
    isGotNetTimeSucc = false;
    for (const std::string& source : TimeSources::Configured()) {
        if (isGotNetTimeSucc) co_return;
        try {
            const std::string address = TimeSources::Resolve(source);
            // The loser of the race is not cancelled: a late request runs on by itself.
            const int first =
                co_await Ostrel::Async::WhenAny(GetWebsiteDatetime(address), Ostrel::Async::Delay(RaceMilliseconds));
            if (first == 1) Debugger::Log(address + ": Request timed out");
        } catch (const std::exception& e) {
            Debugger::LogError(e.what());
        }
    }
}

Ostrel::Task<> GameMgr1::GetWebsiteDatetime(std::string webUrl) {
    std::shared_ptr<Ostrel::WebOperation> request;
    std::exception_ptr failure;
    try {
        Ostrel::WebRequest head = Ostrel::WebRequest::Head(webUrl);
        head.AddHeader("User-Agent", UserAgent);
        request = co_await Ostrel::SendAsync(std::move(head));
        if (request->Result() != Ostrel::WebResult::Success || isGotNetTimeSucc || netTimeWalks_ == 0) {
            // Another source answered first, or the walk has taken its offset and ended: a late
            // answer never replaces a date, nor leaves one without its offset.
            Debugger::Log(webUrl + ": " + request->Error());
        } else if (const auto date = request->GetResponseHeader("date")) {
            const Ostrel::DateTime taken =
                Ostrel::DateTime::ParseExact(*date, HttpDateForm, Ostrel::DateTimeStyles::AssumeUniversal)
                    .ToLocalTime();
            nowDateTime = taken;
            isGotNetTimeSucc = true;
            Debugger::Log(webUrl + ": " + nowDateTime.ToString());
        } else {
            Debugger::Log(webUrl + ": No date header found");
        }
    } catch (const Ostrel::WebRequestError& e) {
        request = e.Operation();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (request) request->Dispose();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ForAOT
