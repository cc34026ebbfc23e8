/*
 * Turns event and reading queries on the journal into SQL, runs them on the connection a JournalDb
 * holds, and hands back rows one by one or as CSV. Event queries are built from two shared pieces,
 * EventConditions for the WHERE text and BindEventQuery for its values, so ForEachEvent and
 * CountEvents always select the same rows. WriteEventsCsv streams through ForEachEvent, while both
 * readings exports share WriteReadingRows and differ only in the table they name.
 */
#include "journal/journal_query.h"

#include <algorithm>
#include <vector>

#include "journal/csv.h"
#include "journal/sqlite_statement.h"
#include "journal/time_text.h"

namespace onefortwo {
namespace {

// The text with LIKE's wildcards and its escape character escaped.
std::string LikePattern(const std::string& text) {
  // Wrapped in % on both sides so the text may stand anywhere; "50%" becomes "%50\%%", which the
  // query's ESCAPE '\' reads as a literal percent sign.
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

constexpr const char* kReadingHeader[] = {"attenuation_db", "helix_current_ma",
                                          "helix_voltage_kv", "temperature_c",
                                          "forward_dbm", "reverse_dbm"};

bool WriteReadingRows(const JournalDb& db, const char* table, int amp, int64_t since_ms,
                      int64_t until_ms, std::ostream& out, std::string* why) {
  // The minute table has a samples count and three columns per reading, so its header and its
  // column 2 are handled apart.
  const bool minutes = std::string(table) == "readings_minute";
  std::vector<std::string> header = {"time", "amp"};
  if (minutes) header.push_back("samples");
  for (const char* reading : kReadingHeader) {
    if (minutes) {
      for (const char* part : {"_min", "_mean", "_max"}) header.push_back(reading + std::string(part));
    } else {
      header.push_back(reading);
    }
  }
  // SELECT * relies on the table's column order: amp in column 0, t_ms in column 1, then the
  // readings in header order, so that from column 2 on the column index is the field index.
  std::string sql = std::string("SELECT * FROM ") + table +
                    " WHERE t_ms >= ? AND t_ms < ?" + (amp >= 0 ? " AND amp = ?" : "") +
                    " ORDER BY t_ms, amp";
  Statement select(db.handle(), sql.c_str());
  if (!select.ok()) {
    *why = SqliteError(db.handle());
    return false;
  }
  select.Bind(1, since_ms);
  select.Bind(2, until_ms);
  // The amp condition is ?3 only when it was added to the SQL above; with amp -1 nothing is bound
  // there and every amplifier is listed.
  if (amp >= 0) select.Bind(3, std::string(AmpLetter(amp)));
  WriteCsvLine(out, header);
  const int columns = sqlite3_column_count(select.get());
  std::vector<std::string> fields(header.size());
  int step;
  while ((step = select.Step()) == SQLITE_ROW) {
    // The header puts time before amp, the table the other way round, hence the swapped columns.
    fields[0] = FormatUtcMs(select.Int(1));
    fields[1] = select.Text(0);
    for (int c = 2; c < columns; ++c) {
      // Samples is a count and printed as an integer; every reading goes through CsvNumber.
      fields[c] = minutes && c == 2 ? std::to_string(select.Int(c)) : CsvNumber(select.Number(c));
    }
    WriteCsvLine(out, fields);
  }
  // The loop stops on anything but a row; only SQLITE_DONE means the read ran to its end, anything
  // else is an error.
  if (step != SQLITE_DONE) {
    *why = SqliteError(db.handle());
    return false;
  }
  return true;
}

// The conditions of `query` on the events table, with ?1.. ?7 for BindEventQuery.
std::string EventConditions(const EventQuery& query) {
  // Numbered parameters keep each value at a fixed index whichever conditions are present, and let
  // ?5 serve both the text and the user match.
  std::string sql = " WHERE t_ms >= ?1 AND t_ms < ?2";
  const EventFilter& f = query.filter;
  if (!f.device.empty()) sql += " AND device = ?3";
  if (!f.kind.empty()) sql += " AND kind = ?4";
  // SQLite's LIKE ignores the case of ASCII letters by default, which gives the case-blind search.
  if (!f.search.empty()) sql += " AND (text LIKE ?5 ESCAPE '\\' OR user LIKE ?5 ESCAPE '\\')";
  // Continues a list from a known event: the row-value comparison on (t_ms, id) orders the same
  // way as ORDER BY, so events sharing a millisecond are neither repeated nor skipped across
  // pages.
  if (query.before != 0)
    sql += " AND (t_ms, id) < (SELECT t_ms, id FROM events WHERE id = ?6)";
  if (query.after != 0)
    sql += " AND (t_ms, id) > (SELECT t_ms, id FROM events WHERE id = ?7)";
  return sql;
}

void BindEventQuery(Statement& select, const EventQuery& query) {
  const EventFilter& f = query.filter;
  select.Bind(1, f.since_ms);
  select.Bind(2, f.until_ms);
  if (!f.device.empty()) select.Bind(3, f.device);
  if (!f.kind.empty()) select.Bind(4, f.kind);
  if (!f.search.empty()) select.Bind(5, LikePattern(f.search));
  if (query.before != 0) select.Bind(6, query.before);
  if (query.after != 0) select.Bind(7, query.after);
}

}  // namespace

bool ForEachEvent(const JournalDb& db, const EventQuery& query,
                  const std::function<bool(const EventRow&)>& row, std::string* why) {
  std::string sql = "SELECT id, t_ms, device, kind, text, user FROM events" + EventConditions(query);
  // Ties on t_ms are broken by id, matching the before/after comparisons.
  sql += query.oldest_first ? " ORDER BY t_ms, id" : " ORDER BY t_ms DESC, id DESC";
  if (query.limit > 0) sql += " LIMIT " + std::to_string(query.limit);

  Statement select(db.handle(), sql.c_str());
  if (!select.ok()) {
    *why = SqliteError(db.handle());
    return false;
  }
  BindEventQuery(select, query);
  int step;
  EventRow event;
  while ((step = select.Step()) == SQLITE_ROW) {
    event.id = select.Int(0);
    event.entry.t_ms = select.Int(1);
    event.entry.device = select.Text(2);
    event.entry.kind = select.Text(3);
    event.entry.text = select.Text(4);
    event.entry.user = select.Text(5);
    // A callback that returns false ends the read early, and this still counts as success.
    if (!row(event)) return true;
  }
  if (step != SQLITE_DONE) {
    *why = SqliteError(db.handle());
    return false;
  }
  return true;
}

bool CountEvents(const JournalDb& db, const EventQuery& query, int64_t* count, std::string* why) {
  const std::string sql = "SELECT COUNT(*) FROM events" + EventConditions(query);
  Statement select(db.handle(), sql.c_str());
  if (!select.ok()) {
    *why = SqliteError(db.handle());
    return false;
  }
  BindEventQuery(select, query);
  if (select.Step() != SQLITE_ROW) {
    *why = SqliteError(db.handle());
    return false;
  }
  *count = select.Int(0);
  // LIMIT would cap only the single COUNT row, not the count, so the limit is applied here
  // instead.
  if (query.limit > 0) *count = std::min<int64_t>(*count, query.limit);
  return true;
}

bool WriteEventsCsv(const JournalDb& db, const EventQuery& query, std::ostream& out,
                    std::string* why) {
  // The header is written before the query runs, so a failed read leaves at least the header in
  // `out`.
  WriteCsvLine(out, {"time", "device", "kind", "text", "user"});
  return ForEachEvent(
      db, query,
      [&](const EventRow& row) {
        const EventEntry& e = row.entry;
        WriteCsvLine(out, {FormatUtcMs(e.t_ms), e.device, e.kind, e.text, e.user});
        return true;
      },
      why);
}

bool WriteReadingsCsv(const JournalDb& db, int amp, int64_t since_ms, int64_t until_ms,
                      std::ostream& out, std::string* why) {
  return WriteReadingRows(db, "readings", amp, since_ms, until_ms, out, why);
}

bool WriteMinutesCsv(const JournalDb& db, int amp, int64_t since_ms, int64_t until_ms,
                     std::ostream& out, std::string* why) {
  return WriteReadingRows(db, "readings_minute", amp, since_ms, until_ms, out, why);
}

}  // namespace onefortwo
