// A hand-over's events: POSIX named semaphores "/" + the name in the block.
// The filter side creates them new and unlinks them at close; the helper
// program opens them. Every wait is made of short slices, and between two
// slices the caller's test says whether the other side is still there.
#pragma once
#include <semaphore.h>

#include <functional>
#include <string>

namespace qvx::handover {

class NamedEvent {
 public:
  NamedEvent() = default;
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  // Creates the event new (O_EXCL), not signalled; false when the name is taken.
  bool create(const std::string& name);
  bool open(const std::string& name);
  // Closes the event; its creator also removes the name.
  void close();
  // Removes the name now, whoever made it: the side that finds the other
  // gone leaves nothing behind.
  void removeName();

  bool signal();
  // Waits until signalled (true, the signal taken) or until `alive` answers
  // false between two slices (false). A signal given just before the other
  // side went is still taken.
  bool wait(const std::function<bool()>& alive);

  const std::string& name() const { return name_; }

 private:
  sem_t* sem_ = SEM_FAILED;
  std::string name_;
  bool owner_ = false;
};

// The semaphore's system name of an event name.
std::string SemaphoreName(const std::string& name);

}  // namespace qvx::handover
