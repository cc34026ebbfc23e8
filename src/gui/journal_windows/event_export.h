#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "journal/journal_db.h"
#include "journal/journal_query.h"

namespace onefortwo {

// Writes the events of `query` to `file` as CSV (as WriteEventsCsv writes them), whole or
// not at all: into a temporary file beside it, which becomes `file` once complete, so that
// an export that fails or is stopped leaves `file` as it was. The events are counted and
// written from one snapshot of the journal; `counted` hears how many before they are
// written, `*written` how many were. False, with `*why`, when the journal or the file
// cannot be used, or the read was stopped (JournalDb::StopWhen).
bool ExportEventsCsv(const JournalDb& db, const EventQuery& query, const QString& file,
                     const std::function<void(int64_t events)>& counted, int64_t* written,
                     std::string* why);

}  // namespace onefortwo
