/*
 * Writes a query's events to a CSV file from one consistent read. ExportEventsCsv opens a read
 * transaction through Snapshot, counts the events and reports the count through `counted`, then
 * streams WriteEventsCsv's output through FileBuffer into a QSaveFile. It commits only when both
 * the stream and the file held up. The Snapshot rolls back when the function returns, on every
 * path, so no transaction is left open on the connection.
 */
#include "journal_windows/event_export.h"

#include <sqlite3.h>

#include <QSaveFile>
#include <ostream>
#include <streambuf>

namespace onefortwo {
namespace {

// An output stream's buffer that writes through to a Qt file, 64 KiB at a time.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(QIODevice& file) : file_(file) { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  // Called when the buffer is full: it flushes the buffer, then stores `c` as the first byte of
  // the emptied buffer; an eof argument only flushes.
  int overflow(int c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const qint64 size = pptr() - pbase();
    // A short write makes sync fail, which sets the stream's badbit; the check after flush then
    // refuses to commit.
    if (size > 0 && file_.write(pbase(), size) != size) return -1;
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  QIODevice& file_;
  char buffer_[64 * 1024];
};

// One read transaction: what is counted is what is written, whatever the station writes
// meanwhile.
class Snapshot {
 public:
  explicit Snapshot(const JournalDb& db) : db_(db.handle()) {
    // If BEGIN fails, the count and the write still run, each statement on its own, and the
    // destructor has nothing to roll back.
    begun_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Snapshot() {
    if (begun_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

 private:
  sqlite3* db_;
  bool begun_;
};

}  // namespace

bool ExportEventsCsv(const JournalDb& db, const EventQuery& query, const QString& file,
                     const std::function<void(int64_t events)>& counted, int64_t* written,
                     std::string* why) {
  *written = 0;
  const Snapshot snapshot(db);
  int64_t events = 0;
  if (!CountEvents(db, query, &events, why)) return false;
  counted(events);
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    *why = "cannot write " + file.toStdString() + ": " + out.errorString().toStdString();
    return false;
  }
  FileBuffer buffer(out);
  std::ostream stream(&buffer);
  if (!WriteEventsCsv(db, query, stream, why)) return false;  // the temporary file goes
  // The stream's last partial buffer reaches the file only through this flush, before the commit.
  stream.flush();
  if (!stream || !out.commit()) {
    *why = "cannot write " + file.toStdString() + ": " + out.errorString().toStdString();
    return false;
  }
  *written = events;
  return true;
}

}  // namespace onefortwo
