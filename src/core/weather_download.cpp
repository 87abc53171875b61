// DownloadText: WinInet on a worker thread that touches nothing but its own job, and
// the GUI thread's message-dispatching wait for it.
#include "core/weather.h"

#include "ui/application.h"
#include "ui/handles.h"
#include "ui/threads.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace core {
namespace {

constexpr DWORD kDeadlineMs = 10000;
constexpr size_t kMaxBody = 256 * 1024;
constexpr DWORD kReadChunk = 1025;

std::optional<DWORD>& DeadlineForTests() {
    static std::optional<DWORD> ms;
    return ms;
}

// The running workers: an abandoned one counts until it has ended, and no second
// one starts before then. Never freed: an abandoned worker may still count itself
// out while the program's statics are being destroyed.
struct WorkerCount {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    // Set while none runs, so that the GUI thread can wait for it dispatching messages.
    ui::UniqueHandle idle{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
};
WorkerCount& Workers() {
    static WorkerCount* count = new WorkerCount;
    return *count;
}

void CountIn() {
    WorkerCount& workers = Workers();
    std::lock_guard<std::mutex> lock(workers.mutex);
    if (workers.running++ == 0) ResetEvent(workers.idle.Get());
}

void CountOut() {
    WorkerCount& workers = Workers();
    std::lock_guard<std::mutex> lock(workers.mutex);
    if (--workers.running == 0) SetEvent(workers.idle.Get());
    workers.changed.notify_all();
}

struct InternetTraits {
    using Handle = HINTERNET;
    static Handle Empty() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { InternetCloseHandle(h); }
};
using UniqueInternet = ui::Unique<InternetTraits>;

// What the worker owns with the GUI thread until the GUI thread lets go of it.
struct DownloadJob {
    std::string url;
    DWORD timeoutMs = kDeadlineMs;
    DownloadStatus status = DownloadStatus::Failed;
    std::string body;
    // When the worker set `done`: an answer that came in time counts even when the
    // GUI thread only looks after the deadline.
    std::atomic<ULONGLONG> finishedAt{0};
    ui::UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

    // The session handle is closed exactly once, under the lock: by the worker when
    // it ends, or by the GUI thread when it abandons the worker. Closing it is
    // WinInet's way to end a call blocked on it, and every later call on the session
    // or its requests fails, so the worker makes no further request.
    std::mutex mutex;
    bool stopped = false;
    HINTERNET session = nullptr;

    // False, with the session closed, when the worker was told to stop already.
    bool Share(HINTERNET opened) {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopped) {
            InternetCloseHandle(opened);
            return false;
        }
        session = opened;
        return true;
    }
    bool Stopped() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopped;
    }
    // `stop` true: the GUI thread abandons the worker; false: the worker is done with it.
    void CloseSession(bool stop) {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = stopped || stop;
        if (session) InternetCloseHandle(std::exchange(session, nullptr));
    }
};

std::optional<DWORD> NumberHeader(HINTERNET request, DWORD query) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (!HttpQueryInfoA(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) return std::nullopt;
    return value;
}

enum class Length { None, Fits, TooLarge };

// The Content-Length read as text: the number form is 32 bits wide, and a value
// beyond it would come back wrapped or clipped to something that fits the cap.
Length DeclaredLength(HINTERNET request, size_t& length) {
    char text[32] = {};
    DWORD size = sizeof(text) - 1;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) {
        // A value longer than the buffer is longer than any length we take.
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? Length::TooLarge : Length::None;
    }
    const std::string_view digits(text, std::min<size_t>(size, sizeof(text) - 1));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return Length::TooLarge;
    length = 0;
    for (const char c : digits) {
        length = length * 10 + static_cast<size_t>(c - '0');
        if (length > kMaxBody) return Length::TooLarge;
    }
    return Length::Fits;
}

// The whole exchange; the job's status stays Failed on every early return. The stop
// flag is looked at before each WinInet call, the session's close ends the one in
// progress.
void Fetch(DownloadJob& job) {
    HINTERNET opened = InternetOpenA("Zarvo", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!opened) {
        job.status = DownloadStatus::NoWininet;
        return;
    }
    if (!job.Share(opened)) return;
    ui::ScopeExit release([&job] { job.CloseSession(false); });
    // Windows honours these; Wine 8 ignores them, which is why the GUI thread never
    // waits past its deadline.
    DWORD timeout = job.timeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT})
        InternetSetOptionA(opened, option, &timeout, sizeof(timeout));
    if (job.Stopped()) return;
    // Followed redirects are requests without end for a server that answers with
    // them, and a growing chain corrupts Wine's WinInet: a redirect is an answer
    // other than 200.
    UniqueInternet request(
        InternetOpenUrlA(opened, job.url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT, 0));
    if (!request || job.Stopped()) return;
    // Wine reports a connection closed without an answer as status 0.
    if (NumberHeader(request.Get(), HTTP_QUERY_STATUS_CODE) != 200u) return;
    size_t length = 0;
    const Length declared = DeclaredLength(request.Get(), length);
    if (declared == Length::TooLarge) return;
    std::string body;
    char buffer[kReadChunk];
    for (;;) {
        if (job.Stopped()) return;
        DWORD got = 0;
        if (!InternetReadFile(request.Get(), buffer, kReadChunk, &got)) return;
        if (got == 0) break;
        if (body.size() + got > kMaxBody) return;
        body.append(buffer, got);
    }
    // Wine ends a body that stops short of its Content-Length like a complete one.
    if (body.empty() || (declared == Length::Fits && body.size() < length)) return;
    job.body = std::move(body);
    job.status = DownloadStatus::Ok;
}

void RunWorker(const std::shared_ptr<DownloadJob>& job) noexcept {
    try {
        Fetch(*job);
    } catch (...) {
        job->status = DownloadStatus::Failed;
    }
    job->finishedAt = GetTickCount64();
    SetEvent(job->done.Get());
    CountOut();
}

enum class WaitEnd { Signalled, Deadline, Ending };

// Dispatches messages until the event is set, the tick count reaches `end` or the
// application ends. A menu or dialog of ours may hold the thread inside the
// dispatch past `end`: the event is looked at once more before the deadline counts.
// A set event is taken before any message is handled: the wait reports waiting
// input first when it has some, and a hold in a handler would otherwise spend the
// deadline of a download that could have started (or ended) already.
WaitEnd WaitDispatching(HANDLE event, ULONGLONG end) {
    auto& app = ui::Application::Instance();
    for (;;) {
        if (app.Terminated()) return WaitEnd::Ending;
        const ULONGLONG now = GetTickCount64();
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return WaitEnd::Signalled;
        if (now >= end) return WaitEnd::Deadline;
        const DWORD woke = MsgWaitForMultipleObjects(1, &event, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) return app.Terminated() ? WaitEnd::Ending : WaitEnd::Signalled;
        if (woke == WAIT_OBJECT_0 + 1) app.ProcessMessages();
        else if (woke != WAIT_TIMEOUT) return WaitEnd::Deadline;  // WAIT_FAILED: nothing to wait on
    }
}

DownloadResult Unfinished(WaitEnd end) {
    return {end == WaitEnd::Ending ? DownloadStatus::Ending : DownloadStatus::Failed, {}};
}

}  // namespace

void SetWeatherDeadlineForTests(std::optional<DWORD> ms) { DeadlineForTests() = ms; }

bool WaitForWeatherWorkers(DWORD timeoutMs) {
    WorkerCount& workers = Workers();
    std::unique_lock<std::mutex> lock(workers.mutex);
    return workers.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return workers.running == 0; });
}

DownloadResult DownloadText(const std::string& url) {
    auto job = std::make_shared<DownloadJob>();
    if (!job->done || !Workers().idle) return {};
    job->url = url;
    job->timeoutMs = DeadlineForTests().value_or(kDeadlineMs);
    const ULONGLONG end = GetTickCount64() + job->timeoutMs;
    // A worker abandoned by an earlier click may still be inside a WinInet call; the
    // new one waits for it within the same deadline, so that never two run.
    const WaitEnd gate = WaitDispatching(Workers().idle.Get(), end);
    if (gate != WaitEnd::Signalled) return Unfinished(gate);
    if (GetTickCount64() >= end) return {};
    CountIn();
    if (!ui::StartDetachedThread([job] { RunWorker(job); })) {
        CountOut();
        return {};
    }
    const WaitEnd answer = WaitDispatching(job->done.Get(), end);
    if (answer != WaitEnd::Signalled || job->finishedAt > end) {
        // The worker keeps its share of the job and frees it when it ends.
        job->CloseSession(true);
        return Unfinished(answer);
    }
    return {job->status, std::move(job->body)};
}

}  // namespace core
