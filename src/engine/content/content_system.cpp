/*
 * Loads content by address and shares one operation among all callers asking for the same address.
 * A load pairs an operation, which belongs to the main thread, with a job that does the file read
 * and, if the loader allows it, the parsing on a worker thread. The job's stage decides which
 * thread runs it; the operation then takes the result, names the asset and finishes its awaiters
 * on the main thread. Operations refer to the content state weakly, so one that completes after
 * the system is gone fails instead of using freed data.
 */
#include "engine/content/content_system.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/content/template_asset.hpp"
#include "engine/core/bounded_json.hpp"
#include "engine/scene/parse_messages.hpp"
#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::engine::content {
namespace fs = std::filesystem;

namespace detail {

void OperationBase::Execute() noexcept {
    if (done) return;
    try {
        if (work) work();
    } catch (...) {
        // No error escapes from here. It is stored before the task finishes, and the task itself
        // succeeds either way, so awaiters have to look at the error themselves.
        error = std::current_exception();
    }
    // Dropping the work frees what it captured, such as the load job with its bytes.
    work = nullptr;
    done = true;
    finished.TrySetResult();
}

namespace {

// Makes content from the bytes at an address; throws to fail the load.
using Parse = std::function<AssetPtr(const std::string& address, const ResourceLocation&, std::vector<std::uint8_t>)>;

struct LoaderEntry {
    Parse parse;
    bool anyThread = false;
};

// The file read of one load and, when its loader may run on any thread, the loader's work. Runs once: on the
// worker, or on the main thread when the worker has not started it yet (no frame loop, WaitForCompletion, the
// loop or the content system shutting down). Inputs are set before the job is queued; results are written before
// it becomes ready and read after.
struct LoadJob {
    // The stage only moves forward. Whoever moves it from Queued to Running owns the job's results
    // until it is Ready.
    enum Stage : int { Queued, Running, Ready };

    std::string address;
    ResourceLocation location;
    fs::path path;
    Parse parse;                  // null: the loader runs on the main thread, over `bytes`
    std::function<void()> ready;  // posted to the main thread by the worker when done

    std::vector<std::uint8_t> bytes;
    AssetPtr asset;
    std::exception_ptr error;
    std::vector<scene::ParseMessage> messages;

    bool IsReady() const { return stage.load() == Ready; }
    bool TryStart() {
        int queued = Queued;
        // The exchange succeeds for one caller only, so the worker and the main thread can both
        // try without running the job twice.
        return stage.compare_exchange_strong(queued, Running);
    }
    void Run() noexcept;
    void MarkReady() {
        {
            // The store is made under the mutex so that a waiter that has just found the job
            // unfinished, but is not asleep yet, cannot miss the notification.
            std::lock_guard lock(mutex);
            stage.store(Ready);
        }
        changed.notify_all();
    }
    // Fails a job nothing has started.
    void Fail(std::exception_ptr e) {
        if (!TryStart()) return;
        error = std::move(e);
        MarkReady();
    }
    // Main thread: runs the job here when nothing has started it, else waits until the worker finished it.
    void Finish() {
        if (TryStart()) {
            Run();
            MarkReady();
            return;
        }
        // Here the job is either running on the worker or already ready; in the second case the
        // wait returns at once.
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return IsReady(); });
    }

    std::atomic<int> stage{Queued};
    std::mutex mutex;
    std::condition_variable changed;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw KeyNotFoundException("Content file not found: " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void LoadJob::Run() noexcept {
    try {
        bytes = ReadBytes(path);
        if (parse) {
            scene::ParseMessages collect;  // logged on the main thread when the load completes
            // The bytes are moved out here. Without a parse function they stay in the job for the
            // main thread to parse. If parse throws, the messages are not taken and only the error
            // is passed on.
            asset = parse(address, location, std::move(bytes));
            messages = collect.Take();
        }
    } catch (...) {
        error = std::current_exception();
    }
}

// One thread that runs queued load jobs in order and hands each back to the main thread. Started by the first job.
class LoadWorker {
public:
    LoadWorker() = default;
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;
    // The job being run finishes; queued ones fail without a read and are handed back.
    ~LoadWorker() {
        std::deque<std::shared_ptr<LoadJob>> left;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            // The queue is emptied under the lock together with setting the stop flag, so the
            // worker cannot pick up another job.
            left.swap(queue_);
        }
        wake_.notify_all();
        // The join happens outside the lock because the worker needs the mutex to finish its
        // current round.
        if (thread_.joinable()) thread_.join();
        for (auto& job : left) {
            // A job the main thread has already run is left as it is; posting it again does no
            // harm, since an operation executes once.
            job->Fail(std::make_exception_ptr(InvalidOperationException("The content system is gone")));
            tasks::MainThread::Post(job->ready);
        }
    }

    // True once no job is queued or running; false when `timeout` passed first.
    bool WaitIdle(std::chrono::nanoseconds timeout) {
        std::unique_lock lock(mutex_);
        // The busy flag covers the job that has left the queue but is not finished; an empty queue
        // alone would report idle too early.
        return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
    }

    void Push(std::shared_ptr<LoadJob> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            // The thread is created under the lock, after the job was queued, so its first look at
            // the queue finds work.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<LoadJob> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // Stopping goes before queued jobs.
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
                busy_ = true;
            }
            if (job->TryStart()) {  // else the main thread took it
                job->Run();
                // The job must be ready before the post: the posted function executes the
                // operation, which would otherwise block the main thread waiting for it.
                job->MarkReady();
                tasks::MainThread::Post(job->ready);
            }
            {
                std::lock_guard lock(mutex_);
                // The flag is cleared only after the post, so a successful WaitIdle means that the
                // completions are already queued for the main thread.
                busy_ = false;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<LoadJob>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

// Owned by the system through a shared pointer. Pending operations hold it weakly and lock it only
// while they work.
struct ContentState {
    fs::path root;
    ContentCatalog catalog;
    std::map<std::string, LoaderEntry> loaders;
    std::map<std::string, std::shared_ptr<AssetOperation>> loads;  // live loads by address
    std::set<std::string> cachedBundles;
    std::size_t fileReads = 0;
    ContentSystem::Reads reads = ContentSystem::Reads::Worker;
    LoadWorker worker;  // last member: stopped first, while the rest is still there

    bool BundleInUse(const std::string& bundle) const {
        for (const auto& [address, op] : loads) {
            // Only finished loads without an error count. An operation's bundle list is filled
            // when its load completes, so a load still under way does not hold a bundle.
            if (op->done && !op->error &&
                std::find(op->bundles.begin(), op->bundles.end(), bundle) != op->bundles.end())
                return true;
        }
        return false;
    }
};

}  // namespace detail

namespace {

ContentSystem* g_current = nullptr;

// Runs the operation at the next frame's task phase, or now when no frame loop runs.
tasks::Task<void> ExecuteNextFrame(std::shared_ptr<detail::OperationBase> op) {
    try {
        co_await tasks::NextFrame();
    } catch (...) {
        // The loop is shutting down: finish now rather than leave awaiters hanging.
    }
    // Placed after the catch so that it runs whether the wait ended normally or was cancelled.
    op->Execute();
}

void Schedule(const std::shared_ptr<detail::OperationBase>& op) {
    if (tasks::Scheduler::Current()) {
        ExecuteNextFrame(op).Forget();
    } else {
        op->Execute();
    }
}

// Completes a load at the first task phase that finds its job ready. The worker's post normally completes it
// first; this wait is what completes it when the loop ends or cancels its waits meanwhile.
tasks::Task<void> CompleteWhenReady(std::shared_ptr<detail::AssetOperation> op, std::shared_ptr<detail::LoadJob> job) {
    try {
        // The wait also ends when the operation is already done, for example through
        // WaitForCompletion.
        tasks::Task<void> ready = tasks::WaitUntil([op, job] { return op->done || job->IsReady(); });
        co_await ready;
    } catch (...) {
        // The loop is shutting down: finish now (waiting for the read in progress, if any).
    }
    // When the worker's post got here first, this call does nothing.
    op->Execute();
}

void RegisterBuiltInLoaders(detail::ContentState& s) {
    // The final true allows the worker thread. These built-in loaders work only from their
    // arguments and touch no content state.
    s.loaders["bytes"] = {[](const std::string&, const ResourceLocation&, std::vector<std::uint8_t> bytes) -> AssetPtr {
                              return std::make_shared<BytesAsset>(std::move(bytes));
                          },
                          true};
    s.loaders["text"] = {[](const std::string&, const ResourceLocation&, std::vector<std::uint8_t> bytes) -> AssetPtr {
                             return std::make_shared<TextAsset>(std::string(bytes.begin(), bytes.end()));
                         },
                         true};
    s.loaders["json"] = {
        [](const std::string&, const ResourceLocation& loc, std::vector<std::uint8_t> bytes) -> AssetPtr {
            std::string text(bytes.begin(), bytes.end());
            // Bad text comes back as a discarded value, not an exception, and is turned here into
            // a failed load.
            auto json = ParseJson<nlohmann::ordered_json>(text);
            if (json.is_discarded()) throw FormatException("Content at \"" + loc.primaryKey + "\" is not valid JSON");
            return std::make_shared<JsonAsset>(std::move(text), std::move(json));
        },
        true};
    s.loaders["template"] = {
        [](const std::string& address, const ResourceLocation& loc, std::vector<std::uint8_t> bytes) -> AssetPtr {
            std::string text(bytes.begin(), bytes.end());
            auto json = ParseJson(text);
            if (json.is_discarded()) throw FormatException("Content at \"" + loc.primaryKey + "\" is not valid JSON");
            // Named after its root object, else after the address it was loaded by.
            auto prototype = scene::ObjectTemplate::Parse(json, scene::ObjectTemplate::NameOf(json, address));
            return std::make_shared<TemplateAsset>(std::move(text), std::move(prototype));
        },
        true};
}

}  // namespace

tasks::Task<void> OperationHandle::Completion() const {
    if (!op_) {
        // A handle without an operation gives a task that has already finished, so awaiting it
        // does not hang.
        tasks::TaskCompletionSource<void> none;
        none.TrySetResult();
        return none.GetTask();
    }
    return op_->Finished();
}

void OperationHandle::Release() {
    if (!IsValid()) {
        spdlog::warn("Content: release of an invalid operation handle ({})", Key());
        op_.reset();
        return;
    }
    // Moving the operation out makes this handle invalid at once, while the local copy keeps the
    // operation alive during the release.
    auto op = std::move(op_);
    if (op->release) {
        op->release();
    } else {
        // Operations with a plain result have no reference count, so one release makes every copy
        // of the handle invalid.
        op->released = true;
    }
}

ContentSystem::ContentSystem(fs::path contentRoot, Reads reads)
    : ContentSystem(contentRoot, ContentCatalog::LoadFile(contentRoot, contentRoot / "catalog.json"), reads) {}

ContentSystem::ContentSystem(fs::path contentRoot, ContentCatalog catalog, Reads reads)
    : state_(std::make_shared<detail::ContentState>()) {
    state_->root = std::move(contentRoot);
    state_->catalog = std::move(catalog);
    state_->reads = reads;
    RegisterBuiltInLoaders(*state_);
}

ContentSystem::~ContentSystem() {
    // Another system may have become current meanwhile; that one stays.
    if (g_current == this) g_current = nullptr;
}

void ContentSystem::RegisterLoader(const std::string& type, Loader loader, LoaderThreads threads) {
    detail::LoaderEntry entry;
    // An empty loader still replaces the entry for its type, but without a parse function, so
    // later loads of that type fail as having no loader.
    if (loader) {
        entry.parse = [loader = std::move(loader)](const std::string&, const ResourceLocation& loc,
                                                   std::vector<std::uint8_t> bytes) {
            return loader(loc, std::move(bytes));
        };
    }
    entry.anyThread = threads == LoaderThreads::Any;
    state_->loaders[type] = std::move(entry);
}

std::shared_ptr<detail::AssetOperation> ContentSystem::StartLoad(const std::string& address) {
    auto& s = *state_;
    // A second load of a live address only adds a reference. Loads that were released or failed
    // are no longer listed, so asking again starts a new one.
    if (auto it = s.loads.find(address); it != s.loads.end() && !it->second->released) {
        ++it->second->refCount;
        return it->second;
    }
    auto op = std::make_shared<detail::AssetOperation>();
    op->key = address;
    auto job = std::make_shared<detail::LoadJob>();
    job->address = address;
    // The operation owns its work, the work owns the job and the job owns this callback; a strong
    // reference here would close a cycle and keep all of them alive.
    std::weak_ptr<detail::AssetOperation> weakOp = op;
    job->ready = [weakOp] {
        if (auto self = weakOp.lock()) self->Execute();
    };

    detail::Parse mainThreadParse;
    const ResourceLocation* loc = s.catalog.Find(address);
    const auto loader = loc ? s.loaders.find(loc->type) : s.loaders.end();
    if (!loc) {
        // A lookup failure is stored in the job, so the caller still gets a handle and sees the
        // error there, just as for a failed read.
        job->Fail(
            std::make_exception_ptr(KeyNotFoundException("No catalog entry for the address \"" + address + "\"")));
    } else if (loader == s.loaders.end() || !loader->second.parse) {
        job->Fail(std::make_exception_ptr(
            InvalidOperationException("No loader for content type \"" + loc->type + "\" (" + address + ")")));
    } else {
        job->location = *loc;
        job->path = s.root / loc->file;
        (loader->second.anyThread ? job->parse : mainThreadParse) = loader->second.parse;
        // Counted when the read is planned, so a file that turns out to be missing counts too.
        ++s.fileReads;
    }

    std::weak_ptr<detail::ContentState> weakState = state_;
    op->work = [weakState, weakOp, job, mainThreadParse] {
        // This must come first. It runs the job here or waits for the worker, and only then may
        // the job's fields be read.
        job->Finish();
        // Logged before any error is thrown again.
        scene::ParseMessages::Log(job->messages);
        auto s = weakState.lock();
        auto self = weakOp.lock();
        if (!s || !self) throw InvalidOperationException("The content system is gone");
        const auto forget = [&] {
            // The operation is compared as well as the address, because after a release the
            // address may already belong to a newer load.
            if (auto it = s->loads.find(job->address); it != s->loads.end() && it->second == self) s->loads.erase(it);
        };
        try {
            if (job->error) std::rethrow_exception(job->error);
            AssetPtr asset = mainThreadParse ? mainThreadParse(job->address, job->location, std::move(job->bytes))
                                             : std::move(job->asset);
            if (!asset) throw InvalidOperationException("The loader gave no content for \"" + job->address + "\"");
            asset->SetName(job->address);
            self->bundles = job->location.dependencies;
            // The bundles are marked as cached even if the load was released meanwhile; only the
            // asset is dropped.
            for (const auto& b : job->location.dependencies) s->cachedBundles.insert(b);
            if (!self->released) self->asset = std::move(asset);  // released while loading: not kept
        } catch (...) {
            forget();  // a failed load is not kept
            throw;
        }
    };
    op->release = [weakState, weakOp, address] {
        auto self = weakOp.lock();
        if (!self || self->released) return;
        // Two loads of one address give a count of 2: the first release leaves 1 and the asset
        // stays, the second reaches 0 and lets it go.
        if (--self->refCount > 0) return;
        self->released = true;
        // Only the operation's reference ends here; a caller still holding the result keeps its
        // asset.
        self->asset.reset();
        if (auto s = weakState.lock()) {
            if (auto it = s->loads.find(address); it != s->loads.end() && it->second == self) s->loads.erase(it);
        }
    };
    // The load is listed before it can execute. Otherwise a load failing at once would find
    // nothing to remove and would be listed afterwards as if it were live.
    s.loads[address] = op;

    // Without a frame loop the read and the parsing happen inside this call. In NextFrame mode
    // they happen on the main thread at the next task phase, as nothing is given to the worker.
    if (!tasks::Scheduler::Current()) {
        op->Execute();
    } else if (s.reads == Reads::NextFrame) {
        ExecuteNextFrame(op).Forget();
    } else {
        // A job that failed at lookup is ready already and skips the worker, yet its error still
        // arrives through the frame loop.
        if (!job->IsReady()) s.worker.Push(job);
        CompleteWhenReady(op, job).Forget();
    }
    return op;
}

template <class R>
AsyncOperationHandle<R> ContentSystem::StartValue(const std::string& key, std::function<R()> work) {
    auto op = std::make_shared<detail::ValueOperation<R>>();
    op->key = key;
    std::weak_ptr<detail::ValueOperation<R>> weakOp = op;
    // The work holds its own operation weakly, since the operation owns the work.
    op->work = [weakOp, work = std::move(work)] {
        if (auto self = weakOp.lock()) self->value = work();
    };
    Schedule(op);
    return AsyncOperationHandle<R>(op);
}
AsyncOperationHandle<std::vector<ResourceLocation>> ContentSystem::LoadResourceLocationsAsync(const std::string& key) {
    std::weak_ptr<detail::ContentState> weakState = state_;
    return StartValue<std::vector<ResourceLocation>>(key, [weakState, key] {
        auto s = weakState.lock();
        if (!s) throw InvalidOperationException("The content system is gone");
        // The catalog is searched when the operation runs. A key that matches nothing gives an
        // empty list, not an error.
        return s->catalog.Locate(key);
    });
}

AsyncOperationHandle<bool> ContentSystem::ClearDependencyCacheAsync(const ResourceLocation& location) {
    std::weak_ptr<detail::ContentState> weakState = state_;
    return StartValue<bool>(location.primaryKey, [weakState, location] {
        auto s = weakState.lock();
        if (!s) throw InvalidOperationException("The content system is gone");
        // All bundles are checked before one is removed, so a refused call leaves the cache
        // unchanged.
        for (const auto& bundle : location.dependencies) {
            if (s->BundleInUse(bundle)) throw InvalidOperationException("The bundle \"" + bundle + "\" is in use");
        }
        for (const auto& bundle : location.dependencies) s->cachedBundles.erase(bundle);
        return true;
    });
}

AsyncOperationHandle<bool> ContentSystem::ClearDependencyCacheAsync(const std::string& key) {
    std::weak_ptr<detail::ContentState> weakState = state_;
    return StartValue<bool>(key, [weakState, key] {
        auto s = weakState.lock();
        if (!s) throw InvalidOperationException("The content system is gone");
        const auto locations = s->catalog.Locate(key);
        // Unlike the overload taking a location, a key that matches nothing fails here.
        if (locations.empty()) throw KeyNotFoundException("No locations for \"" + key + "\"");
        // The check covers every location first: if a label matches three entries and the last
        // one's bundle is in use, the bundles of the first two stay cached as well.
        for (const auto& loc : locations) {
            for (const auto& bundle : loc.dependencies) {
                if (s->BundleInUse(bundle)) throw InvalidOperationException("The bundle \"" + bundle + "\" is in use");
            }
        }
        for (const auto& loc : locations) {
            for (const auto& bundle : loc.dependencies) s->cachedBundles.erase(bundle);
        }
        return true;
    });
}

AsyncOperationHandle<std::vector<std::string>> ContentSystem::CheckForCatalogUpdates() {
    return StartValue<std::vector<std::string>>("CheckForCatalogUpdates", [] { return std::vector<std::string>{}; });
}

AsyncOperationHandle<std::vector<std::string>> ContentSystem::UpdateCatalogs(std::vector<std::string> catalogs) {
    return StartValue<std::vector<std::string>>("UpdateCatalogs",
                                                [catalogs = std::move(catalogs)] { return catalogs; });
}

// Success means that the reads have ended, not that their operations are done; those still
// complete on the main thread.
bool ContentSystem::WaitForReads(std::chrono::nanoseconds timeout) { return state_->worker.WaitIdle(timeout); }

const ContentCatalog& ContentSystem::Catalog() const { return state_->catalog; }
const fs::path& ContentSystem::Root() const { return state_->root; }

int ContentSystem::ReferenceCount(const std::string& address) const {
    const auto it = state_->loads.find(address);
    // Unknown, failed and released addresses all give 0.
    return it == state_->loads.end() || it->second->released ? 0 : it->second->refCount;
}

std::size_t ContentSystem::FileReads() const { return state_->fileReads; }

bool ContentSystem::IsBundleCached(const std::string& bundle) const { return state_->cachedBundles.count(bundle) > 0; }

ContentSystem* ContentSystem::Current() { return g_current; }
// The pointer is not owned; a system that is current when destroyed clears it itself.
void ContentSystem::SetCurrent(ContentSystem* system) { g_current = system; }

}  // namespace tessaline::engine::content
