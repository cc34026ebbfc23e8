#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "journal/journal_db.h"

namespace onefortwo {

// A thread of its own that reads the journal for one window, through a connection of its
// own, so that no read holds up the user-interface thread and its 56 ms tick. The window
// asks for a read with Post; the read runs there and hands back what the window is to do
// with its result (a delivery), which runs on the window's thread.
//
// The latest read asked for is the only one wanted: Post drops a read still waiting, tells
// one under way to stop (its SQL is interrupted), and neither one's delivery runs. So at
// most one read runs and one waits, and a result never lands over a newer one. Destroying
// the reader stops the read under way, waits for it to end, and runs nothing more.
class JournalReader : public QObject {
  Q_OBJECT

 public:
  class Context;
  using Delivery = std::function<void()>;
  using Job = std::function<Delivery(Context& context)>;

  // `path`: the journal file, opened when a read first needs it.
  explicit JournalReader(std::string path, QObject* parent = nullptr);
  ~JournalReader() override;
  JournalReader(const JournalReader&) = delete;
  JournalReader& operator=(const JournalReader&) = delete;

  // Asks for `job`, which supersedes every read asked for before.
  void Post(Job job);
  // Drops the read waiting and stops the one under way, asking for nothing new.
  void Cancel();
  // Whether the latest read asked for has yet to deliver.
  bool busy() const { return delivered_ != posted_; }

 signals:
  // The latest read asked for has delivered (after its delivery ran).
  void delivered();

 private:
  void Run();
  void Complete(uint64_t generation, const Delivery& delivery);
  void Progress(uint64_t generation, const Delivery& delivery);
  bool Superseded(uint64_t generation) const;

  const std::string path_;
  uint64_t posted_ = 0;     // the generation of the latest Post (this object's thread)
  uint64_t delivered_ = 0;  // the latest generation that delivered, or was cancelled
  std::atomic<uint64_t> wanted_{0};   // posted_, for the reader's thread
  std::atomic<uint64_t> running_{0};  // the generation of the read under way
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  Job waiting_;             // guarded by mutex_
  uint64_t waiting_generation_ = 0;
  std::thread thread_;
};

// What a read has on the reader's thread.
class JournalReader::Context {
 public:
  // The reader's connection, opened on first use and again after a failure; nullptr, with
  // `*why`, when the journal cannot be opened.
  JournalDb* Open(std::string* why);
  // After a read failed: the connection is opened again for the next read (unless the
  // read failed because it was stopped).
  void Failed();
  // Whether the read is no longer wanted: a newer one was asked for, or the reader goes.
  bool stopped() const { return reader_.Superseded(generation_); }
  // Hands `delivery` to the window now, while the read goes on (progress); it runs only
  // if the read is still the one wanted when it arrives.
  void Deliver(Delivery delivery);

 private:
  friend class JournalReader;
  Context(JournalReader& reader, JournalDb& db, uint64_t generation)
      : reader_(reader), db_(db), generation_(generation) {}

  JournalReader& reader_;
  JournalDb& db_;
  const uint64_t generation_;
};

}  // namespace onefortwo
