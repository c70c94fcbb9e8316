// Named events as POSIX named semaphores, with waits in bounded slices.
#include "qvx/handover/events.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>

namespace qvx::handover {
namespace {

constexpr long kSliceNanos = 50'000'000;  // how often a wait looks at the other side

// sem_timedwait takes an absolute CLOCK_REALTIME time, not a duration, so each slice needs a fresh
// deadline from here.
timespec SliceEnd() {
  timespec end{};
  ::clock_gettime(CLOCK_REALTIME, &end);
  end.tv_nsec += kSliceNanos;
  // sem_timedwait rejects a nanosecond part of a billion or more: 980,000,000 plus the slice gives
  // 1,030,000,000, carried into one second and 30,000,000.
  if (end.tv_nsec >= 1'000'000'000) {
    end.tv_sec += 1;
    end.tv_nsec -= 1'000'000'000;
  }
  return end;
}

}  // namespace

std::string SemaphoreName(const std::string& name) { return "/" + name; }

NamedEvent::~NamedEvent() { close(); }

bool NamedEvent::create(const std::string& name) {
  close();
  sem_ = ::sem_open(SemaphoreName(name).c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (sem_ == SEM_FAILED) return false;
  name_ = name;
  owner_ = true;
  return true;
}

bool NamedEvent::open(const std::string& name) {
  close();
  sem_ = ::sem_open(SemaphoreName(name).c_str(), 0);
  if (sem_ == SEM_FAILED) return false;
  name_ = name;
  owner_ = false;
  return true;
}

void NamedEvent::close() {
  if (sem_ != SEM_FAILED) ::sem_close(sem_);
  if (owner_) ::sem_unlink(SemaphoreName(name_).c_str());
  sem_ = SEM_FAILED;
  owner_ = false;
  name_.clear();
}

void NamedEvent::removeName() {
  if (!name_.empty()) ::sem_unlink(SemaphoreName(name_).c_str());
  // Without ownership, a later close() can't unlink a name that someone has created anew
  // meanwhile.
  owner_ = false;
}

bool NamedEvent::signal() { return sem_ != SEM_FAILED && ::sem_post(sem_) == 0; }

bool NamedEvent::wait(const std::function<bool()>& alive) {
  if (sem_ == SEM_FAILED) return false;
  for (;;) {
    timespec end = SliceEnd();
    if (::sem_timedwait(sem_, &end) == 0) return true;
    // An interrupted slice counts like an elapsed one, so `alive` is asked after both; other
    // errors end the wait.
    if (errno != ETIMEDOUT && errno != EINTR) return false;
    // A post can land after the slice ran out but before `alive` answered; this last try takes it
    // without blocking.
    if (!alive()) return ::sem_trywait(sem_) == 0;
  }
}

}  // namespace qvx::handover
