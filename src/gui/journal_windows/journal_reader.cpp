/*
 * Runs jobs on one worker thread and keeps only the newest one. Post and Cancel, on the object's
 * thread, raise posted_ and copy it into wanted_. Run takes the waiting job under mutex_, runs it
 * with a Context that carries its generation, and queues the result back to Complete. Complete
 * runs the result only if no newer Post came in the meantime. The connection's stop callback
 * compares running_ with wanted_, so the SQL of a superseded job ends early.
 */
#include "journal_windows/journal_reader.h"

#include <QMetaObject>

namespace onefortwo {

JournalReader::JournalReader(std::string path, QObject* parent)
    : QObject(parent), path_(std::move(path)), thread_([this] { Run(); }) {}

JournalReader::~JournalReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_ = nullptr;
  }
  wake_.notify_all();
  // The read under way sees stopping_ within a few thousand SQLite steps (or between its
  // own rows) and ends; what it would have delivered is not posted, and what it posted
  // before goes with this object.
  thread_.join();
}

void JournalReader::Post(Job job) {
  // wanted_ is updated before the wake, so the running job's stop check sees at once that it has
  // been superseded.
  wanted_ = ++posted_;
  // The replaced job is moved out here and destroyed after the lock is released.
  Job dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped = std::move(waiting_);
    waiting_ = std::move(job);
    waiting_generation_ = posted_;
  }
  wake_.notify_one();
}

void JournalReader::Cancel() {
  wanted_ = ++posted_;
  // The cancelled generation counts as delivered, so busy() turns false at once.
  delivered_ = posted_;
  // `dropped` is declared before the lock, so the dropped job is destroyed after the lock is
  // released.
  Job dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  dropped = std::move(waiting_);
  waiting_ = nullptr;
}

bool JournalReader::Superseded(uint64_t generation) const {
  return stopping_ || wanted_ != generation;
}

void JournalReader::Run() {
  JournalDb db;
  for (;;) {
    Job job;
    uint64_t generation;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || waiting_ != nullptr; });
      if (stopping_) break;
      job = std::move(waiting_);
      waiting_ = nullptr;
      generation = waiting_generation_;
    }
    // The stop callback reads running_, because the connection and its callback outlive any single
    // read.
    running_ = generation;
    Context context(*this, db, generation);
    Delivery delivery = job(context);
    job = nullptr;
    // A superseded or stopping read posts nothing.
    if (context.stopped()) continue;
    QMetaObject::invokeMethod(
        this, [this, generation, delivery = std::move(delivery)] { Complete(generation, delivery); },
        Qt::QueuedConnection);
  }
}

void JournalReader::Complete(uint64_t generation, const Delivery& delivery) {
  if (generation != posted_) return;  // a newer read was asked for since
  delivered_ = generation;
  if (delivery) delivery();
  emit delivered();
}

void JournalReader::Progress(uint64_t generation, const Delivery& delivery) {
  // Progress runs only for the current generation, and only until its final delivery has run.
  if (generation == posted_ && delivered_ != posted_ && delivery) delivery();
}

JournalDb* JournalReader::Context::Open(std::string* why) {
  if (db_.is_open()) return &db_;
  if (!db_.Open(reader_.path_, JournalDb::Mode::reader, 0, why)) return nullptr;
  JournalReader* reader = &reader_;
  // The callback is set once for each opening, so it reads running_ rather than a generation
  // captured here.
  db_.StopWhen([reader] { return reader->Superseded(reader->running_); });
  return &db_;
}

void JournalReader::Context::Failed() {
  // A read that was stopped keeps the connection, because stopping is not a fault of the
  // connection.
  if (!stopped()) db_.Close();
}

void JournalReader::Context::Deliver(Delivery delivery) {
  JournalReader* reader = &reader_;
  const uint64_t generation = generation_;
  QMetaObject::invokeMethod(
      reader, [reader, generation, delivery = std::move(delivery)] { reader->Progress(generation, delivery); },
      Qt::QueuedConnection);
}

}  // namespace onefortwo
