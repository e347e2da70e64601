#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace quillon {

// Makes the items 0 .. count-1 in order on a thread of its own, at most `depth` ahead of the
// reader, so that reading files overlaps with what the caller does with each. next() hands them
// out in order and rethrows what making one threw. The destructor stops the thread (items not
// taken are dropped), so a caller may stop early.
template <typename T>
class ReadAhead {
 public:
  ReadAhead(std::size_t count, std::size_t depth, std::function<T(std::size_t)> make)
      : count_(count), depth_(depth == 0 ? 1 : depth), make_(std::move(make)) {
    worker_ = std::thread([this] { work(); });
  }
  ~ReadAhead() {
    {
      std::lock_guard guard(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next item; call it at most count times.
  T next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || failure_; });
    if (ready_.empty()) std::rethrow_exception(failure_);
    T item = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return item;
  }

 private:
  void work() {
    for (std::size_t i = 0; i < count_; ++i) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || ready_.size() < depth_; });
        if (stopping_) return;
      }
      try {
        T item = make_(i);
        std::lock_guard guard(mutex_);
        ready_.push_back(std::move(item));
      } catch (...) {
        std::lock_guard guard(mutex_);
        failure_ = std::current_exception();
      }
      changed_.notify_all();
      if (failure_) return;  // only this thread sets it
    }
  }

  const std::size_t count_;
  const std::size_t depth_;
  std::function<T(std::size_t)> make_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<T> ready_;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace quillon
