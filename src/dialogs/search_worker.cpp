#include "dialogs/search_worker.h"

#include "ui/sessions.h"
#include "ui/threads.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace dialogs {

struct SearchWorker::State {
    HWND target = nullptr;
    std::wstring indexPath;
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex.
    std::optional<std::pair<std::uint64_t, std::wstring>> search;
    std::deque<std::pair<std::uint64_t, std::uint32_t>> icons;
    // Read by the scan without the lock, as its cancel test.
    std::atomic<std::uint64_t> latest{0};
    std::atomic<bool> stopped{false};
};

namespace {

using Clock = std::chrono::steady_clock;
// The first screenful goes out when the whole list is not ready this long after the scan.
constexpr auto kFirstRowsAfter = std::chrono::milliseconds(5);
// The attribute calls between two cancel tests.
constexpr size_t kAttributeBlock = 256;

std::mutex g_loaderMutex;
IndexLoader g_loaderForTests;

std::mutex g_workersMutex;
std::condition_variable g_workersDone;
int g_running = 0;
std::atomic<int> g_started{0};

template <class Payload> void Post(const SearchWorker::State& state, UINT message, std::unique_ptr<Payload> payload) {
    if (state.stopped) return;
    if (PostMessageW(state.target, message, 0, reinterpret_cast<LPARAM>(payload.get())))
        static_cast<void>(payload.release());  // the box frees it
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void PostRows(const SearchWorker::State& state, std::uint64_t generation, bool complete,
              const std::shared_ptr<const SearchIndex>& index, std::vector<SearchRow> rows) {
    auto payload = std::make_unique<SearchRows>();
    payload->generation = generation;
    payload->complete = complete;
    payload->index = index;
    payload->rows = std::move(rows);
    Post(state, WM_SEARCH_ROWS, std::move(payload));
}

// An empty whole answer, which the box shows as its failure row.
void PostFailure(const SearchWorker::State& state, std::uint64_t generation) noexcept {
    try {
        PostRows(state, generation, true, nullptr, {});
    } catch (...) {
        // Not even the row could be had.
    }
}

void RunSearch(SearchWorker::State& state, const std::shared_ptr<const SearchIndex>& index,
               std::uint64_t generation, const std::wstring& text) {
    auto cancelled = [&] { return state.stopped || state.latest != generation; };
    if (!index) {
        // The load failed: every text answers with the box's failure row.
        if (!cancelled()) PostFailure(state, generation);
        return;
    }
    const std::optional<std::vector<std::uint32_t>> matches = FindInIndex(*index, text, cancelled);
    if (!matches) return;
    const Clock::time_point scanned = Clock::now();
    std::vector<SearchRow> rows;
    rows.reserve(matches->size());
    bool firstPosted = false;
    std::wstring path;
    for (const std::uint32_t line : *matches) {
        if (rows.size() % kAttributeBlock == 0 && cancelled()) return;
        index->Line(line, path);
        rows.push_back({line, IsFolder(path)});
        if (!firstPosted && rows.size() >= kFirstScreenful && Clock::now() - scanned > kFirstRowsAfter) {
            std::vector<SearchRow> first = rows;
            SortFoldersFirst(first);
            PostRows(state, generation, false, index, std::move(first));
            firstPosted = true;
        }
    }
    if (cancelled()) return;
    SortFoldersFirst(rows);
    PostRows(state, generation, true, index, std::move(rows));
}

void LookUpIcon(SearchWorker::State& state, const SearchIndex* index, std::uint64_t generation,
                std::uint32_t line) {
    if (!index || state.latest != generation || line >= index->size()) return;
    const std::wstring path = index->Line(line);
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return;
    auto payload = std::make_unique<SearchIcon>();
    payload->generation = generation;
    payload->line = line;
    payload->image = info.iIcon;
    Post(state, WM_SEARCH_ICON, std::move(payload));
}

// The index, or null when it could not be had (unreadable, out of memory): the
// searches then answer with the failure row instead of nothing. Null as well when the
// worker was stopped during the load, which it notices between two blocks read.
std::shared_ptr<const SearchIndex> LoadIndex(const SearchWorker::State& state, bool& failed) {
    failed = false;
    const std::function<bool()> stopped = [&state] { return state.stopped.load(); };
    try {
        IndexLoader loader;
        {
            std::lock_guard lock(g_loaderMutex);
            loader = g_loaderForTests;
        }
        std::optional<SearchIndex> index =
            loader ? loader(state.indexPath, stopped) : SearchIndex::Load(state.indexPath, stopped);
        if (index && !state.stopped) return std::make_shared<const SearchIndex>(std::move(*index));
    } catch (...) {
        // A huge index on a 32-bit system: the box says it found nothing.
    }
    failed = !state.stopped;
    return nullptr;
}

}  // namespace

void SetIndexLoaderForTests(IndexLoader loader) {
    std::lock_guard lock(g_loaderMutex);
    g_loaderForTests = std::move(loader);
}

void SortFoldersFirst(std::vector<SearchRow>& rows) {
    std::stable_partition(rows.begin(), rows.end(), [](const SearchRow& row) { return row.folder; });
}

void SearchThreadProc(const std::shared_ptr<SearchWorker::State>& state) noexcept {
    try {
        // The shell's icon look-ups want an apartment.
        ui::ComSession com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        bool failed = false;
        const std::shared_ptr<const SearchIndex> index = LoadIndex(*state, failed);
        if (!index && !failed) return;  // stopped while loading
        for (;;) {
            std::optional<std::pair<std::uint64_t, std::wstring>> search;
            std::deque<std::pair<std::uint64_t, std::uint32_t>> icons;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stopped || state->search || !state->icons.empty(); });
                if (state->stopped) return;
                search.swap(state->search);
                icons.swap(state->icons);
            }
            if (search) {
                try {
                    RunSearch(*state, index, search->first, search->second);
                } catch (...) {
                    // Out of memory for the rows of a huge answer.
                    PostFailure(*state, search->first);
                }
            }
            for (const auto& [generation, line] : icons) LookUpIcon(*state, index.get(), generation, line);
        }
    } catch (...) {
        // Out of memory for the worker's own bookkeeping: the box shows what it has.
    }
}

SearchWorker::SearchWorker(HWND target, std::wstring indexPath) : state_(std::make_shared<State>()) {
    state_->target = target;
    state_->indexPath = std::move(indexPath);
    {
        std::lock_guard lock(g_workersMutex);
        ++g_running;
    }
    const bool started = ui::StartDetachedThread([state = state_] {
        SearchThreadProc(state);
        std::lock_guard lock(g_workersMutex);
        --g_running;
        g_workersDone.notify_all();
    });
    if (started) {
        ++g_started;
    } else {
        std::lock_guard lock(g_workersMutex);
        --g_running;
    }
}

SearchWorker::~SearchWorker() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    state_->wake.notify_all();
}

void SearchWorker::Search(std::uint64_t generation, std::wstring text) {
    {
        std::lock_guard lock(state_->mutex);
        state_->latest = generation;
        state_->search.emplace(generation, std::move(text));
    }
    state_->wake.notify_all();
}

void SearchWorker::Cancel(std::uint64_t generation) {
    std::lock_guard lock(state_->mutex);
    state_->latest = generation;
    state_->search.reset();
}

void SearchWorker::RequestIcon(std::uint64_t generation, std::uint32_t line) {
    {
        std::lock_guard lock(state_->mutex);
        state_->icons.emplace_back(generation, line);
    }
    state_->wake.notify_all();
}

bool WaitForSearchWorkers(DWORD timeoutMs) {
    std::unique_lock lock(g_workersMutex);
    return g_workersDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_running == 0; });
}

int SearchWorkersStarted() { return g_started; }

}  // namespace dialogs
