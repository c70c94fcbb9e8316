// Thread wrappers over pthreads. The state a thread shares with its handle
// lives as long as either of them, so a handle may be closed while its
// thread still runs. (A plain count, not std::shared_ptr: its type
// information would leak into the library's exported names.)
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "oswrap_handle.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/winerr.h"

namespace {

using namespace qvx::plat;

// Counted by users: 1 for the handle from the start, and 2 once start() has added the thread.
// Whichever side lets go last deletes it, so neither may touch the state after its own release().
struct ThreadState {
  QVXTHREADPROC routine = nullptr;
  void* parameter = nullptr;
  std::mutex lock;
  bool finished = false;  // ended by returning or by QvxExitThread
  uint32_t exitCode = 1;
  std::atomic<int> users{1};

  void retain() { users.fetch_add(1); }
  void release() {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last user.
    if (users.fetch_sub(1) == 1) delete this;
  }
};

// Drops the thread's own reference however the thread ends (return, exit,
// cancel: each unwinds through this).
struct StateRef {
  ThreadState* state;
  ~StateRef() { state->release(); }
};

// Set by run() for threads made here and null in every other thread, which is how QvxExitThread
// knows whether there is a state to record its code in.
thread_local ThreadState* currentThread = nullptr;

class ThreadHandle : public qvx::cmn::OsHandle {
 public:
  ThreadHandle(QVXTHREADPROC routine, void* parameter) : state_(new ThreadState) {
    state_->routine = routine;
    state_->parameter = parameter;
  }
  ~ThreadHandle() override {
    // A thread that was never joined is detached, so the system frees its resources when it ends.
    // The thread itself runs on.
    if (started_ && !joined_) pthread_detach(thread_);
    state_->release();
  }
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  uint32_t start(uint32_t stackSize);
  uint32_t wait();
  uint32_t kill() {
    if (!started_ || joined_) return kErrInvalidHandle;
    // Only asks for the cancellation; the thread ends later, at a cancellation point. No finish()
    // runs for it, so exitCode() stays 1.
    int rc = pthread_cancel(thread_);
    return rc == 0 ? qvx::cmn::winErr(kErrNone) : qvx::cmn::winErr(winErrorFromErrno(rc));
  }
  uint32_t exitCode() {
    std::lock_guard<std::mutex> guard(state_->lock);
    // 1 stands for a thread that is still running or was cancelled, and cannot be told apart from
    // a routine that returned 1.
    return state_->finished ? state_->exitCode : 1;
  }

 private:
  static void* run(void* arg);
  ThreadState* state_;
  pthread_t thread_{};
  bool started_ = false;
  bool joined_ = false;
  std::mutex joinLock_;
};

void finish(ThreadState& state, uint32_t code) {
  std::lock_guard<std::mutex> guard(state.lock);
  state.finished = true;
  state.exitCode = code;
}

void* ThreadHandle::run(void* arg) {
  StateRef own{static_cast<ThreadState*>(arg)};
  ThreadState& state = *own.state;
  currentThread = &state;
  uint32_t code = state.routine(state.parameter);
  finish(state, code);
  currentThread = nullptr;
  return nullptr;
}

uint32_t ThreadHandle::start(uint32_t stackSize) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stackSize > 0) {
    size_t least = static_cast<size_t>(PTHREAD_STACK_MIN);
    // pthread_attr_setstacksize refuses less than PTHREAD_STACK_MIN, so smaller requests are
    // raised to it. A stackSize of 0 keeps the default.
    pthread_attr_setstacksize(&attr, stackSize < least ? least : stackSize);
  }
  // Has to come before pthread_create, because the new thread may finish and release its reference
  // before that call even returns.
  state_->retain();  // the thread's own reference
  int rc = pthread_create(&thread_, &attr, &ThreadHandle::run, state_);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    state_->release();
    return qvx::cmn::winErr(winErrorFromErrno(rc));
  }
  started_ = true;
  return kErrNone;
}

uint32_t ThreadHandle::wait() {
  // A thread may be joined only once. Under the lock a second waiter blocks until the first has
  // joined, then finds joined_ set and returns kErrNone.
  std::lock_guard<std::mutex> guard(joinLock_);
  if (!started_) return kErrInvalidHandle;
  if (joined_) return kErrNone;
  int rc = pthread_join(thread_, nullptr);
  if (rc != 0) return qvx::cmn::winErr(winErrorFromErrno(rc));
  joined_ = true;
  return kErrNone;
}

}  // namespace

QVX_API uint32_t QvxCreateThread(void** thread, QVXTHREADPROC routine, void* parameter,
                                 uint32_t stackSize) {
  if (!thread) return kErrInvalidParameter;
  *thread = nullptr;
  if (!routine) return kErrInvalidParameter;
  auto handle = std::make_unique<ThreadHandle>(routine, parameter);
  // On failure the unique_ptr deletes the handle; started_ is still false, so nothing is detached.
  if (uint32_t rc = handle->start(stackSize)) return rc;
  *thread = static_cast<qvx::cmn::OsHandle*>(handle.release());
  return kErrNone;
}

QVX_API uint32_t QvxWaitForThread(void* thread) {
  auto* handle = qvx::cmn::handleAs<ThreadHandle>(thread);
  return handle ? handle->wait() : qvx::cmn::winErr(kErrInvalidHandle);
}

QVX_API uint32_t QvxGetThreadRC(void* thread) {
  auto* handle = qvx::cmn::handleAs<ThreadHandle>(thread);
  return handle ? handle->exitCode() : 1;
}

QVX_API void QvxExitThread(uint16_t code) {
  if (ThreadState* state = currentThread) {
    // The code must be stored before pthread_exit, whose unwinding destroys the StateRef in run()
    // and with it the thread's hold on the state.
    finish(*state, code);
    currentThread = nullptr;
  }
  // Unwinds the thread's stack, running its destructors.
  pthread_exit(nullptr);
}

QVX_API uint32_t QvxKillThread(void* thread) {
  auto* handle = qvx::cmn::handleAs<ThreadHandle>(thread);
  return handle ? handle->kill() : qvx::cmn::winErr(kErrInvalidHandle);
}

QVX_API uint32_t QvxGetCurrentThreadID(void) {
  return static_cast<uint32_t>(syscall(SYS_gettid));
}

QVX_API uint32_t QvxGetCurrentProcessID(void) { return static_cast<uint32_t>(getpid()); }
