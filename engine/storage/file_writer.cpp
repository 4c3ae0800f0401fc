/*
 * Runs a queue of file writes on one worker thread. Write puts a job in mJobs and wakes Run, which
 * takes jobs from the front and reports through the state each job shares with its tickets. mMutex
 * guards the queue, mBusy and mStop.
 */
#include "engine/storage/file_writer.h"

#include <algorithm>
#include <atomic>

namespace engine {

struct WriteTicket::State {
  std::atomic<bool> done{false};
  std::mutex mutex;  ///< guards result
  WriteResult result;
};

// Acquire pairs with the release store in Run.
bool WriteTicket::Done() const { return !mState || mState->done.load(std::memory_order_acquire); }

WriteResult WriteTicket::Result() const {
  if (!mState || !Done()) return {};
  std::lock_guard lock(mState->mutex);
  return mState->result;
}

// mThread is declared last, so the mutex, queue and flags exist before Run uses them.
FileWriter::FileWriter(App&) : mThread([this] { Run(); }) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard lock(mMutex);
    mStop = true;
  }
  mWake.notify_one();
  mThread.join();
}

WriteTicket FileWriter::Write(std::filesystem::path path, std::string bytes) {
  return Queue(std::move(path), std::move(bytes), nullptr);
}

WriteTicket FileWriter::Write(std::filesystem::path path, std::function<std::string()> make) {
  return Queue(std::move(path), {}, std::move(make));
}

WriteTicket FileWriter::Queue(std::filesystem::path path, std::string bytes, std::function<std::string()> make) {
  WriteTicket ticket;
  {
    std::lock_guard lock(mMutex);
    // A job being written has already left the queue, so a new write for its path gets a job of
    // its own.
    auto waiting = std::find_if(mJobs.begin(), mJobs.end(), [&](const Job& job) { return job.path == path; });
    if (waiting != mJobs.end()) {
      waiting->bytes = std::move(bytes);
      // Replaced even when null, or an old `make` would overwrite the new bytes.
      waiting->make = std::move(make);
      ticket.mState = waiting->state;
      return ticket;
    }
    ticket.mState = std::make_shared<WriteTicket::State>();
    mJobs.push_back({std::move(path), std::move(bytes), std::move(make), ticket.mState});
  }
  mWake.notify_one();
  return ticket;
}

void FileWriter::Flush() {
  std::unique_lock lock(mMutex);
  // mBusy covers the job that is off the queue but still being written.
  mIdle.wait(lock, [this] { return mJobs.empty() && !mBusy; });
}

void FileWriter::Run() {
  std::unique_lock lock(mMutex);
  for (;;) {
    mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
    if (mJobs.empty()) return;  // stopping, and everything asked is written
    Job job = std::move(mJobs.front());
    mJobs.pop_front();
    mBusy = true;
    lock.unlock();
    if (job.make) job.bytes = job.make();
    WriteResult result = WriteFileAtomically(job.path, job.bytes);
    {
      std::lock_guard resultLock(job.state->mutex);
      job.state->result = result;
    }
    // Set before mBusy clears, so after Flush the tickets of finished jobs read as done.
    job.state->done.store(true, std::memory_order_release);
    lock.lock();
    mBusy = false;
    if (mJobs.empty()) mIdle.notify_all();
  }
}

}  // namespace engine
