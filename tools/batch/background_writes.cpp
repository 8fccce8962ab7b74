// Writing output files on threads of their own.
#include "batch/background_writes.h"

#include <signal.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace smproc::tools {
namespace {

// Writes the set; "" or why it was not written.
std::string write(const std::vector<OutputFile>& files) {
  std::string err;
  try {
    write_output_files(files, &err);
  } catch (const std::exception& e) {
    // Out of memory on the way: the set counts as not written.
    err = "cannot write " +
          (files.empty() ? std::string("the files") : files[0].path.string()) +
          ": " + e.what();
  }
  return err;
}

}  // namespace

BackgroundWrites::BackgroundWrites(int threads, std::size_t most_waiting)
    : most_waiting_(std::max<std::size_t>(most_waiting, 1)) {
  // A thread starts with the signals its maker holds back: all of them.
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &old);
  for (int t = 0; t < threads; ++t) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // fewer writers: those started do the writing
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

BackgroundWrites::~BackgroundWrites() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  added_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void BackgroundWrites::add(std::size_t key, std::vector<OutputFile> files) {
  if (threads_.empty()) {
    std::string err = write(files);
    std::lock_guard lock(mutex_);
    done_.emplace(key, std::move(err));
    return;
  }
  std::unique_lock lock(mutex_);
  written_.wait(lock,
                [&] { return waiting_.size() + writing_ < most_waiting_; });
  waiting_.emplace_back(key, std::move(files));
  lock.unlock();
  added_.notify_one();
}

std::string BackgroundWrites::wait(std::size_t key) {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [&] { return done_.count(key) != 0; });
  const auto at = done_.find(key);
  std::string err = std::move(at->second);
  done_.erase(at);
  return err;
}

void BackgroundWrites::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    added_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    auto [key, files] = std::move(waiting_.front());
    waiting_.pop_front();
    ++writing_;
    lock.unlock();
    std::string err = write(files);
    files.clear();
    lock.lock();
    --writing_;
    done_.emplace(key, std::move(err));
    written_.notify_all();
  }
}

}  // namespace smproc::tools
